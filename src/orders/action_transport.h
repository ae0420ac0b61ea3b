#ifndef ORDERS_ACTION_TRANSPORT_H
#define ORDERS_ACTION_TRANSPORT_H

// Transport: units walk to a transporter and board it; a transporter takes its passengers
// to a drop point (a coast for land units carried by sea) and puts them out on free fields.

class CUnit;

// Movement masks of a field where a land unit may stand and where a naval unit may float
// (building, ground unit and block flags, and water and coast, or coast and land).
constexpr int LandDropMask = 0x9160;
constexpr int NavalDropMask = 0x9130;
// Rings around the drop point searched for a coast.
constexpr int CoastSearchRings = 20;

// The first field of the two rings around (x, y) that the mask lets a unit onto, in ring
// order: west and then counter-clockwise round the first ring, then the second ring from
// (x - 2, y - 1) down its west side the same way round. The centre is never taken. False
// when none is free.
bool FindFreeFieldAround(int x, int y, int mask, int *rx, int *ry);
// A coast field without units from which a land unit can step ashore: (x, y) itself, or
// the first of the rings 1 to 20 around it in the same order. False when there is none.
bool FindCoastDropField(int x, int y, int *rx, int *ry);
// Puts a passenger (at its transporter's field) out on a free field around it; false when
// none takes it.
bool DropPassenger(CUnit &unit);

void HandleActionBoard(CUnit &unit);
void HandleActionUnload(CUnit &transporter);

#endif
