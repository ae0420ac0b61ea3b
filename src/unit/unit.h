#ifndef UNIT_UNIT_H
#define UNIT_UNIT_H

// Units: the unit record, the tables of live units and slots, reference counting, the
// creation and the final release of units, and the unit headings.

#include <cstdint>
#include <deque>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "orders/order.h"

class CUnitType;
class CUnitStats;
class CUnitVariable;
class CUnitAnimationOp;
class CConstructionFrame;

// Slot numbers run 0 .. UnitSlotMax - 1 (save games write them as four hex digits).
constexpr int UnitSlotMax = 65535;
// Cycles a released record waits before it is reused for another unit.
constexpr unsigned UnitReleaseDelay = 500;

class CUnit
{
public:
	CUnit()
		: Burning(0), Destroyed(0), Removed(0), Selected(0), Constructed(0), Boarded(0),
		  Blink(0), Moving(0), ReCast(0)
	{
	}
	~CUnit();
	CUnit(const CUnit &) = delete;
	CUnit &operator=(const CUnit &) = delete;

	uint32_t Refs = 0;            // references; the FreeCycle while released
	int32_t Slot = 0;             // index into UnitSlots, fixed for the record's life
	CUnit **UnitSlot = nullptr;   // the unit's entry in Units
	CUnit **PlayerSlot = nullptr; // the unit's entry in its owner's Units list
	CUnit *Next = nullptr;        // only the save format uses it

	int32_t InsideCount = 0;      // units inside this one
	int32_t BoardCount = 0;       // units on board
	CUnit *UnitInside = nullptr;  // the unit added last to the ring of units inside
	CUnit *Container = nullptr;   // the unit this one is inside (not a reference)
	CUnit *NextContained = nullptr;
	CUnit *PrevContained = nullptr;

	int32_t X = 0;                // top-left field of the footprint
	int32_t Y = 0;

	CUnitType *Type = nullptr;    // null once released
	CPlayer *Player = nullptr;    // owner
	CUnitStats *Stats = nullptr;  // the owner's stats of the type
	int32_t CurrentSightRange = 0;
	const std::vector<SDL_Color> *Colors = nullptr; // the owner's colour table

	int8_t IX = 0;                // pixel offset while moving between fields
	int8_t IY = 0;
	int32_t Frame = 0;            // sprite frame; -f-1 is frame f mirrored
	uint8_t Direction = 0;        // heading: 0 north, 64 east, 128 south, 192 west
	uint32_t Attacked = 0;        // cycle of the last hit (1 for cycle 0), 0 never

	unsigned Burning : 1;
	unsigned Destroyed : 1;
	unsigned Removed : 1;         // not on the map
	unsigned Selected : 1;
	unsigned Constructed : 1;     // under construction
	unsigned Boarded : 1;

	uint32_t TeamSelected = 0;    // bit per player that has it in its selection
	CPlayer *RescuedFrom = nullptr;

	int32_t VisCount[PlayerMax] = {}; // per player: footprint fields it sees

	struct {
		unsigned ByPlayer : 9;        // players that have seen the unit
		int32_t Frame;                // remembered frame; 0x7FFFFFFF never seen
		CUnitType *Type;
		int32_t X;
		int32_t Y;
		int8_t IX;
		int8_t IY;
		unsigned Constructed : 1;
		unsigned State : 3;           // 0 normal, 1 under construction, 3 dying
		unsigned Destroyed : 9;       // players that saw it destroyed under fog
		CConstructionFrame *CFrame;
		unsigned Held : 9;            // person players holding a fog-memory reference
	} Seen = {};

	CUnitVariable *Variable = nullptr; // one entry per unit variable (owned)

	uint32_t TTL = 0;             // cycle of death by old age, 0 none
	int32_t GroupId = 0;          // bit per unit group
	int32_t LastGroup = 0;
	int32_t ResourcesHeld[MaxCosts] = {}; // energy, magma held (30 per shown unit)
	uint8_t ProductionEfficiency = 100;

	uint8_t SubAction = 0;
	int32_t Wait = 0;
	uint8_t State = 0;
	unsigned Blink : 3;
	unsigned Moving : 1;
	unsigned ReCast : 1;

	struct {
		CUnitAnimationOp *Anim;     // current op
		CUnitAnimationOp *CurrAnim; // current op array
		int32_t Wait;
		int32_t Unbreakable;
	} Anim = {};

	int8_t OrderCount = 0;
	uint8_t OrderFlush = 0;
	std::vector<COrder *> Orders; // owned; entry 0 is the current order
	COrder SavedOrder;
	COrder NewOrder;
	unsigned char *AutoCastSpell = nullptr; // owned, one flag per spell type
	uint8_t AutoRepair = 0;

	UnitOrderData Data = {};
	CUnit *Goal = nullptr;        // not a reference

	// The current order's action (the queue is never empty while the unit lives).
	uint8_t CurrentAction() const { return Orders.empty() ? UnitActionNone : Orders[0]->Action; }

	bool IsEnemy(const CPlayer &player) const;
	bool IsEnemy(const CUnit &unit) const;
	bool IsAllied(const CPlayer &player) const;
	bool IsAllied(const CUnit &unit) const;
	bool IsSharedVision(const CPlayer &player) const;
	bool IsSharedVision(const CUnit &unit) const;
	bool IsBothSharedVision(const CPlayer &player) const;
	bool IsBothSharedVision(const CUnit &unit) const;
	bool IsTeamed(const CPlayer &player) const;
	bool IsTeamed(const CUnit &unit) const;

	// The current order becomes still, SubAction 0.
	void ClearAction();
};

// Live units, the first NumUnits entries (NumUnits is declared with the players).
extern CUnit *Units[UnitSlotMax];
// Slot number to record (live or released).
extern CUnit *UnitSlots[UnitSlotMax];
extern int UnitSlotFree;                 // next never-used slot
extern std::deque<CUnit *> ReleasedUnits; // released records, oldest first

CUnit *AllocUnitSlot();
void InitUnit(CUnit &unit, CUnitType &type);
void AssignUnitToPlayer(CUnit &unit, CPlayer &player);
// A new removed unit (owned by the player when one is given), or null when UnitMax
// units live or no slot can be had.
CUnit *MakeUnit(CUnitType &type, CPlayer *player);
CUnit *MakeUnitAndPlace(int x, int y, CUnitType &type, CPlayer *player);
void ReleaseUnit(CUnit &unit);
void ReleaseUnitSlot(CUnit &unit);
CUnit *AddUnitReference(CUnit &unit);
CUnit *DropUnitReference(CUnit &unit);

// Unlinks the unit from its container's ring (Container becomes null).
void RemoveUnitFromContainer(CUnit &unit);

// Clears every pointer that does not count as a reference and points at the unit: the
// Goal of every live unit, the worker of a unit under construction, the container link
// of units inside it, the unit under the cursor, the selection, and whatever the
// registered hooks hold (viewports, later modules). Called by ReleaseUnit; the death
// code calls it when a unit dies.
void ClearUnitPointers(CUnit &unit);
// Adds a function that ClearUnitPointers calls for a unit that died or was released.
void AddUnitPointerHook(void (*hook)(CUnit &unit));

// Remembered VisibleUnderFog units destroyed while under some person player's fog; they
// are let go when their field is seen again.
extern std::vector<CUnit *> FogGhosts;

void InitUnits();
void CleanUnits();
// Releases the slots of units that were freed and are no longer referenced.
void CleanUnitSlots();

bool IsUnitAliveOnMap(const CUnit &unit);
bool IsUnitUnusable(const CUnit &unit);
bool UnitHoldsResources(const CUnit &unit);

// The heading table: atan(i / 64) * 128 / pi, truncated; lookups above 2607 give 63.
constexpr int HeadingTableSize = 2608;
extern const uint8_t HeadingTable[HeadingTableSize];
int DirectionFromDelta(int dx, int dy);
void UnitHeadingFromDeltaXY(CUnit &unit, int dx, int dy);
void UpdateUnitHeadingFrame(CUnit &unit);
// The heading a new unit of the slot gets in the cycle (a fixed mix of both numbers, so
// that every peer agrees and SyncRand is not drawn).
uint8_t InitialUnitDirection(int slot, uint32_t cycle);

void UnitCclRegister();

#endif
