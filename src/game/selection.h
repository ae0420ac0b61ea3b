#ifndef GAME_SELECTION_H
#define GAME_SELECTION_H

// The selection of units.

void SelectionCclRegister();

#endif
