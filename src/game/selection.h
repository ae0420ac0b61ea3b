#ifndef GAME_SELECTION_H
#define GAME_SELECTION_H

// The selection of units.

class CUnit;

// Takes the unit out of the selection. Until the selection is built it only clears the
// unit's selection marks.
void UnSelectUnit(CUnit &unit);

void SelectionCclRegister();

class CPlayer;

// Changes a team mate's selection: mode 0 sets it to the units, 1 removes them, 2 adds
// them. Placeholder: team selections come with the selection issue; it does nothing yet.
void ChangeTeamSelectedUnits(CPlayer &player, CUnit *const *units, int mode, int count);

// The selected units of the local player. Placeholder until the selection is built: it
// stays empty.
extern int NumSelected;
extern CUnit *Selected[];

// Per-game selection state (placeholders until the selection is built).
void InitSelections();
void CleanSelections();

#endif
