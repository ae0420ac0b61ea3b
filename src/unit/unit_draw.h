#ifndef UNIT_UNIT_DRAW_H
#define UNIT_UNIT_DRAW_H

// Unit drawing and decorations.

void DecorationCclRegister();

#endif
