#ifndef UI_WIDGETS_H
#define UI_WIDGETS_H

// The widget library set-up of the menus.

union SDL_Event;

void InitGuichan();
// Hands an event to the widget library, or with null runs its logic once.
void HandleGuichanInput(const SDL_Event *event);

// Draws the GUI widgets over the game screen (placeholder until in-game widgets are
// built).
void DrawGuichanWidgets();

#endif
