#ifndef UI_WIDGETS_H
#define UI_WIDGETS_H

// The widget library set-up of the menus.

void InitGuichan();

#endif
