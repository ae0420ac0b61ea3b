#ifndef GAME_GROUPS_H
#define GAME_GROUPS_H

// The ten unit groups that the player stores under the group keys and recalls later. Bit n
// of a unit's GroupId is set exactly while the unit is in group n; a unit may be in several
// groups. Local state like the selection: nothing here reaches the game cycle.

class CFile;
class CUnit;

constexpr int NumUnitGroups = 10;

// Sets the groups up for a game with the selection capacity (InitSelections first).
void InitGroups();
// Empties every group and forgets the capacity.
void CleanGroups();

// The number of units in group n and the units themselves; 0 and null for a number
// outside 0 to 9.
int GroupUnitCount(int group);
CUnit **GroupUnits(int group);
// Empties group n, clearing bit n of its members.
void ClearGroup(int group);
// Adds the units of the local player's team to group n while it has room. A unit that may
// not be selected by rectangle (a building) only forms a group alone; a unit already in
// the group is not added again.
void AddToGroup(CUnit **units, int count, int group);
// Group n becomes the units.
void SetGroup(CUnit **units, int count, int group);
// Takes the unit out of every group it is in.
void RemoveUnitFromGroups(CUnit &unit);

// Writes the groups section of a save game.
void SaveGroups(CFile &file);

// Registers Group.
void GroupCclRegister();

#endif
