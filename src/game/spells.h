#ifndef GAME_SPELLS_H
#define GAME_SPELLS_H

// Spells.

void SpellCclRegister();

#endif
