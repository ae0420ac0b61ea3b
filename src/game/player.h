#ifndef GAME_PLAYER_H
#define GAME_PLAYER_H

// Players.

class CPlayer;

extern CPlayer *ThisPlayer; // the local player, or none
extern int NumPlayers;      // player slots in use

void PlayerCclRegister();

#endif
