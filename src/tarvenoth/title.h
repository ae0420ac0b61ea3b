#ifndef TARVENOTH_TITLE_H
#define TARVENOTH_TITLE_H

// Title screens shown once at start-up.

void ShowTitleScreens();

#endif
