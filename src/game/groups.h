#ifndef GAME_GROUPS_H
#define GAME_GROUPS_H

// Unit groups.

void GroupCclRegister();

class CUnit;
// Takes the unit out of every unit group. Placeholder until the groups are built.
void RemoveUnitFromGroups(CUnit &unit);

// Per-game unit groups (placeholders until the groups are built).
void InitGroups();
void CleanGroups();

#endif
