#ifndef UI_ICONS_H
#define UI_ICONS_H

// Icons.

void IconCclRegister();

#endif
