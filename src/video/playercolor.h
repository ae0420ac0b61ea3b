#ifndef VIDEO_PLAYERCOLOR_H
#define VIDEO_PLAYERCOLOR_H

// The player colours that player-colour graphics are drawn in. They belong to the players
// module; until it exists, graphics keep the few items they read here (defined in
// graphic_draw.cpp), and the players module takes them over.

#include <vector>

#include <SDL.h>

class CPlayerColorGraphic;

// First palette index and number of palette entries that player-colour graphics recolour.
extern int PlayerColorIndexStart;
extern int PlayerColorIndexCount;

// Each player slot's colours (CPlayer::UnitColors): PlayerColorIndexCount entries.
extern std::vector<SDL_Color> PlayerUnitColors[9];

// Writes the player's colours into the graphic's palette entries from
// PlayerColorIndexStart on (software drawing; both the plain and the mirrored surface).
// Nothing happens unless the surface has a palette with room for them.
void ApplyPlayerColors(int player, CPlayerColorGraphic *g);

#endif
