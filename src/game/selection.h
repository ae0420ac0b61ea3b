#ifndef GAME_SELECTION_H
#define GAME_SELECTION_H

// The local player's selection: the units the player's commands apply to, the rules of who
// may be selected with whom, the team mates' selections as their messages tell them, and
// the selection group numbers that let the player re-select units chosen together. All of
// it is local state: it never reaches the game cycle, so it changes no unit reference and
// draws no random number.

#include "unit/unit.h"

class CFile;
class CPlayer;

// The local selection in selection order; entries from NumSelected on are null.
extern int NumSelected;
extern CUnit *Selected[UnitMax];
// Each player's selection as its team mate's messages tell it.
extern int TeamNumSelected[PlayerMax];
extern CUnit *TeamSelected[PlayerMax][UnitMax];
// The current selection group number; 0 means none.
extern int SelectionGroupId;
// The capacity the selections took from MaxSelectable when the game set them up (0 while
// they are not set up); a larger MaxSelectable set later counts from the next game on.
extern int SelectionCapacity;

// Sets the selections up for a game with the capacity MaxSelectable gives (at most UnitMax)
// unless they are set up already.
void InitSelections();
// Empties every selection and forgets the group number and the capacity.
void CleanSelections();

// Clears the local selection under a new group number; team mates are not told.
void UnSelectAll();
// Adds one unit; false when it may not be selected or the selection is full. Team mates are
// not told.
bool SelectUnit(CUnit &unit);
// Takes the unit out of the local selection and of every team selection.
void UnSelectUnit(CUnit &unit);
// 0 after unselecting a selected unit, else 1 (also when SelectUnit refused).
int ToggleSelectUnit(CUnit &unit);
// Replaces the selection by the usable ones of the units and tells team mates.
void ChangeSelectedUnits(CUnit **units, int count);
void SelectSingleUnit(CUnit &unit);
// Replaces the selection by unit group n (0 to 9): 0 when the group is empty, else the
// number selected.
int SelectGroup(int group);
// Adds the units last selected together with the unit; the number now selected, 0 when it
// has no selection group.
int AddGroupFromUnitToSelection(CUnit &unit);
int SelectGroupFromUnit(CUnit &unit);
// The unit and the own visible units of its type in the selected viewport: the number now
// selected, 0 when nothing could be selected.
int SelectUnitsByType(CUnit &unit);
int AddSelectedUnitsByType(CUnit &unit);
// Rectangle selections over map pixels (x0, y0) .. (x1, y1), corners sorted: the number
// of units now selected, 0 when the selection stayed as it was.
int SelectUnitsInRectangle(int x0, int y0, int x1, int y1);
int AddSelectedUnitsInRectangle(int x0, int y0, int x1, int y1);
int SelectAirUnitsInRectangle(int x0, int y0, int x1, int y1);
int AddSelectedAirUnitsInRectangle(int x0, int y0, int x1, int y1);
int SelectGroundUnitsInRectangle(int x0, int y0, int x1, int y1);
int AddSelectedGroundUnitsInRectangle(int x0, int y0, int x1, int y1);

// Changes a team mate's selection: mode 0 sets it to the units, 1 removes them, 2 adds
// them; another mode changes nothing. The list comes from the network: a unit already in
// the player's selection is not added twice and the selection never grows past capacity.
void ChangeTeamSelectedUnits(CPlayer &player, CUnit *const *units, int mode, int count);

// Whether the unit belongs to the local player or to a team mate of it.
bool IsOwnOrTeamed(const CUnit &unit);

// Writes the selection section of a save game.
void SaveSelections(CFile &file);
// The unit that a save game's reference "U" followed by the slot in hexadecimal names, or
// null when the text names no live unit.
CUnit *UnitFromReference(const char *ref);

// Registers SetGroupId and Selection.
void SelectionCclRegister();

#endif
