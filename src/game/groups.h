#ifndef GAME_GROUPS_H
#define GAME_GROUPS_H

// Unit groups.

void GroupCclRegister();

#endif
