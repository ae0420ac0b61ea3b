// Unit records: slots, creation limits, references, release and reuse of records, the
// pointers cleared when a unit goes, and the headings.

#include <gtest/gtest.h>

#include <set>

#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit_invariants.h"

namespace {

// The tests follow a unit record through its life: MakeUnit fills it and enters it in the lists,
// references keep it readable after its release, and after a delay in game cycles it is handed out
// again in its old slot. They set GameCycle by hand to control that delay and read the counts,
// lists and pointers directly. The last tests cover headings, the frames chosen from them, and the
// unit cache after a clean-up.
class UnitRecordTest : public UnitWorldTest
{
};

TEST_F(UnitRecordTest, NewUnitIsRemovedWithOneStillOrderAndOwnerTables)
{
	CUnitType &type = MakeType({});
	// The cost has to be set before the unit is made, because a new unit starts with this amount
	// of the resource, as checked below.
	type.Costs[EnergyCost] = 60;
	CUnit *unit = MakeUnit(type, &Players[1]);
	ASSERT_NE(unit, nullptr);
	// A new unit counts for its owner at once but is not on the map until it is placed.
	EXPECT_TRUE(unit->Removed);
	EXPECT_EQ(unit->Refs, 1u);
	EXPECT_EQ(unit->OrderCount, 1);
	EXPECT_EQ(unit->CurrentAction(), UnitActionStill);
	EXPECT_EQ(unit->Orders[0]->X, -1);
	EXPECT_EQ(unit->SavedOrder.Action, UnitActionStill);
	EXPECT_EQ(unit->NewOrder.Y, -1);
	EXPECT_EQ(unit->Seen.Frame, 0x7FFFFFFF);
	EXPECT_EQ(unit->ResourcesHeld[EnergyCost], 60);
	EXPECT_EQ(unit->ProductionEfficiency, 100);
	EXPECT_EQ(Players[1].TotalNumUnits, 1);
	EXPECT_EQ(Players[1].Units[0], unit);
	// PlayerSlot points back at the unit's own entry in the owner's table.
	EXPECT_EQ(unit->PlayerSlot, &Players[1].Units[0]);
	EXPECT_EQ(Players[1].UnitTypesCount[type.Slot], 1);
	EXPECT_EQ(Players[1].TotalUnits, 1);
	EXPECT_EQ(unit->Stats, &type.Stats[1]);
	ExpectUnitInvariants();
}

TEST_F(UnitRecordTest, TheUnitBeyondTheLimitIsRefusedUntilOneIsReleased)
{
	CUnitType &type = MakeType({});
	std::vector<CUnit *> made;
	for (int i = 0; i < UnitMax; ++i) {
		// A unit may be made without an owner.
		CUnit *unit = MakeUnit(type, nullptr);
		ASSERT_NE(unit, nullptr) << i;
		made.push_back(unit);
	}
	// At the limit MakeUnit returns null, so callers have to check its result.
	EXPECT_EQ(MakeUnit(type, nullptr), nullptr);
	ReleaseUnit(*made[5]);
	EXPECT_EQ(NumUnits, UnitMax - 1);
	// The limit applies to live units, not to slots. With one of them released there is room
	// again, but its record has to wait, so slot numbers can reach UnitMax and the slot table must
	// have room for that.
	CUnit *again = MakeUnit(type, nullptr);
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->Slot, UnitMax) << "a fresh slot, the released record is too young";
	ExpectUnitInvariants();
}

TEST_F(UnitRecordTest, ReleasedRecordIsReusedOnlyAfterTheDelay)
{
	CUnitType &type = MakeType({});
	CUnit *first = MakeUnit(type, nullptr);
	CUnit *second = MakeUnit(type, nullptr);
	GameCycle = 100;
	// In a released record Refs no longer counts references but holds the cycle of its reuse: 100
	// plus the delay of 500 gives 600.
	ReleaseUnit(*first);
	GameCycle = 101;
	ReleaseUnit(*second);
	EXPECT_EQ(first->Type, nullptr);
	EXPECT_EQ(first->Refs, 600u);

	GameCycle = 600;
	CUnit *u = MakeUnit(type, nullptr);
	EXPECT_NE(u, first) << "FreeCycle 600 is not below cycle 600";
	// Slots 0 and 1 belong to records that still wait, so this unit gets the next fresh one.
	EXPECT_EQ(u->Slot, 2);

	GameCycle = 601;
	CUnit *reused = MakeUnit(type, nullptr);
	// 600 is below 601, so the record is handed out again. It keeps slot 0, while its count, type
	// and state start anew.
	EXPECT_EQ(reused, first);
	EXPECT_EQ(reused->Slot, 0);
	EXPECT_EQ(UnitSlots[0], reused);
	EXPECT_EQ(reused->Refs, 1u);
	EXPECT_FALSE(reused->Destroyed);
	EXPECT_EQ(reused->Type, &type);

	// Only the oldest released record is looked at: second is old enough at 602 but
	// was queued behind first, which is in use now, so it comes next.
	GameCycle = 602;
	EXPECT_EQ(MakeUnit(type, nullptr), second);
	ExpectUnitInvariants();
}

TEST_F(UnitRecordTest, ReleaseWaitsForTheLastReference)
{
	CUnitType &type = MakeType({});
	CUnit *unit = MakeUnit(type, &Players[0]);
	CUnit *other = MakeUnit(type, &Players[0]);
	AddUnitReference(*unit);
	ReleaseUnit(*unit);
	EXPECT_TRUE(unit->Destroyed);
	EXPECT_EQ(unit->Type, &type) << "still readable while referenced";
	// A destroyed unit stays in the unit list until its last reference is gone.
	EXPECT_EQ(NumUnits, 2);
	AddUnitReference(*other);
	DropUnitReference(*other); // a live unit is never released by a drop
	// The count goes from 1 to 2, back to 1 and then to 0. Even at zero the unit lives on, because
	// only a unit marked as destroyed is released by a drop.
	DropUnitReference(*other);
	EXPECT_EQ(other->Type, &type);
	EXPECT_FALSE(other->Destroyed);
	// The count is put right by hand, so that the unit is in order for the invariants at the end.
	other->Refs = 1;
	DropUnitReference(*unit);
	EXPECT_EQ(unit->Type, nullptr);
	EXPECT_EQ(NumUnits, 1);
	// The list has no gaps: the remaining unit has moved into the first place.
	EXPECT_EQ(Units[0], other);
	// A stray drop on a released record changes nothing.
	const uint32_t freeCycle = unit->Refs;
	DropUnitReference(*unit);
	// Refs is the reuse cycle by now, so counting it down would make the record available too
	// early.
	EXPECT_EQ(unit->Refs, freeCycle);
	ExpectUnitInvariants();
}

TEST_F(UnitRecordTest, ReferenceCountsAreLeftAloneWhileLoading)
{
	CUnitType &type = MakeType({});
	CUnit *unit = MakeUnit(type, &Players[0]);
	// One add and two drops would leave 0; while the flag is set the count must stay at 1. The
	// flag is global, so it is taken back before the test ends.
	SaveGameLoading = true;
	AddUnitReference(*unit);
	DropUnitReference(*unit);
	DropUnitReference(*unit);
	SaveGameLoading = false;
	EXPECT_EQ(unit->Refs, 1u);
}

TEST_F(UnitRecordTest, UncountedPointersAreClearedWhenTheUnitIsReleased)
{
	CUnitType &type = MakeType({});
	CUnit *victim = MakeUnit(type, &Players[1]);
	CUnit *hunter = MakeUnit(type, &Players[0]);
	CUnit *site = MakeUnit(type, &Players[0]);
	// None of these pointers takes a reference, so nothing delays the release and each of them has
	// to be cleared by it.
	hunter->Goal = victim;
	site->Orders[0]->Action = UnitActionBuilt;
	site->Data.Built.Worker = victim;
	UnitUnderCursor = victim;
	victim->Selected = 1;
	// The hook is a lambda without captures, which can still reach a static variable. That
	// variable also stays valid for as long as the hook might be called.
	static CUnit *hooked = nullptr;
	AddUnitPointerHook([](CUnit &unit) { hooked = &unit; });

	ReleaseUnit(*victim);
	EXPECT_EQ(hunter->Goal, nullptr);
	EXPECT_EQ(site->Data.Built.Worker, nullptr);
	EXPECT_EQ(UnitUnderCursor, nullptr);
	EXPECT_FALSE(victim->Selected);
	EXPECT_EQ(hooked, victim);

	// A unit made later in the same slot is not mistaken for the old one.
	GameCycle = UnitReleaseDelay + 1;
	CUnit *newcomer = MakeUnit(type, &Players[1]);
	// The delay is over, so the same record now holds another unit. Had the hunter's goal not been
	// cleared, it would now point at the newcomer.
	EXPECT_EQ(newcomer, victim);
	EXPECT_EQ(hunter->Goal, nullptr);
}

TEST_F(UnitRecordTest, ReleasingGivesBackTheReferencesOfQueuedGoals)
{
	CUnitType &type = MakeType({});
	CUnit *target = MakeUnit(type, &Players[1]);
	CUnit *attacker = MakeUnit(type, &Players[0]);
	// Goals in queued and saved orders are counted, unlike the unit's own Goal above: 1 + 2 = 3.
	// Releasing the attacker must give both back, or the target's record could never be released.
	attacker->Orders[0]->Goal = AddUnitReference(*target);
	attacker->SavedOrder.Goal = AddUnitReference(*target);
	EXPECT_EQ(target->Refs, 3u);
	ReleaseUnit(*attacker);
	EXPECT_EQ(target->Refs, 1u);
}

TEST_F(UnitRecordTest, ReleasingAUnitInsideAContainerUnlinksItAndTakesItsSight)
{
	CUnitType &hostType = MakeType({2, 2, 3, 0, 0, false, false, true});
	CUnitType &passengerType = MakeType({1, 1, 5});
	CUnit &host = Place(hostType, 0, 5, 5);
	CUnit &a = Place(passengerType, 0, 1, 1);
	CUnit &b = Place(passengerType, 0, 2, 1);
	RemoveUnit(a, &host);
	RemoveUnit(b, &host);
	ExpectUnitInvariants("boarded");
	// The released unit was never put back on the map, so the release itself must take it out of
	// the ring and withdraw its sight. The newer passenger then remains as the only one.
	ReleaseUnit(a);
	EXPECT_EQ(host.InsideCount, 1);
	EXPECT_EQ(host.UnitInside, &b);
	ExpectUnitInvariants("released inside");
}

TEST(UnitHeadingTest, HeadingTableEntries)
{
	struct Case {
		int Index;
		int Value;
	} cases[] = {{0, 0}, {1, 0}, {2, 1}, {64, 32}, {128, 45}, {640, 59}, {2607, 62}};
	for (const Case &c : cases) {
		EXPECT_EQ(HeadingTable[c.Index], c.Value) << c.Index;
	}
}

TEST(UnitHeadingTest, DirectionFromDelta)
{
	// Headings run clockwise with 256 to the full circle, and y grows downwards: up is 0, right
	// 64, down 128, left 192. No movement at all gives 0. (100, -1) is so flat that it gets the
	// last value before 64, while an exactly level delta gives 64 itself.
	struct Case {
		int Dx, Dy, Heading;
	} cases[] = {
		{0, 0, 0}, {1, 0, 64}, {0, 1, 128}, {-1, 0, 192}, {0, -1, 0},
		{1, -1, 32}, {1, 1, 96}, {-1, 1, 160}, {-1, -1, 224},
		{1000, 0, 64}, {1, -100, 0}, {100, -1, 63}, // beyond the table: 63
	};
	for (const Case &c : cases) {
		EXPECT_EQ(DirectionFromDelta(c.Dx, c.Dy), c.Heading) << c.Dx << "," << c.Dy;
	}
}

TEST_F(UnitRecordTest, HeadingFramesWithEightDirections)
{
	CUnitType &type = MakeType({});
	type.NumDirections = 8;
	CUnit *unit = MakeUnit(type, nullptr);
	// Eight directions are 32 headings apart and share groups of 8 / 2 + 1 = 5 frames. Directions
	// on the left use the mirrored right side, written as -frame - 1. Heading 200 is direction 6,
	// mirrored 8 - 6 = 2: from frame 7 the group starts at 5, so 5 + 2 = 7 becomes -8. Heading 255
	// rounds to direction 0, and frame 12 goes to the start of its group, 10.
	struct Case {
		int Direction, StartFrame, Frame;
	} cases[] = {
		{0, 0, 0}, {64, 0, 2}, {128, 0, 4}, {200, 0, -3}, {200, 7, -8}, {224, -6, -7}, {255, 12, 10},
	};
	for (const Case &c : cases) {
		unit->Direction = static_cast<uint8_t>(c.Direction);
		unit->Frame = c.StartFrame;
		UpdateUnitHeadingFrame(*unit);
		EXPECT_EQ(unit->Frame, c.Frame) << "direction " << c.Direction << " from frame " << c.StartFrame;
	}
	// A type without directions keeps its frame instead of dividing by zero.
	type.NumDirections = 0;
	unit->Frame = 3;
	UpdateUnitHeadingFrame(*unit);
	EXPECT_EQ(unit->Frame, 3);
}

// The heading of a new unit depends on its slot and the cycle only: the same scenario
// gives the same headings, and the synchronised generator is not drawn.
TEST_F(UnitRecordTest, NewUnitHeadingsAreTheSameInTwoRuns)
{
	CUnitType &type = MakeType({});
	type.NumDirections = 8;
	auto run = [&]() {
		std::vector<int> state;
		InitSyncRand();
		const unsigned seed = SyncRandSeed;
		for (int i = 0; i < 40; ++i) {
			// Three units share each cycle, so within a cycle only the slot can tell their
			// headings apart.
			GameCycle = static_cast<uint32_t>(i / 3);
			CUnit *unit = MakeUnit(type, &Players[0]);
			state.push_back(unit->Direction);
			state.push_back(unit->Frame);
		}
		EXPECT_EQ(SyncRandSeed, seed);
		// Slots have to start from the beginning again, because the heading depends on them.
		CleanUnits();
		InitUnits();
		return state;
	};
	const std::vector<int> first = run();
	const std::vector<int> second = run();
	EXPECT_EQ(first, second);
	// The headings are spread, not one fixed value.
	std::set<int> headings;
	// Direction and frame alternate in the list, so every second entry is a heading.
	for (size_t i = 0; i < first.size(); i += 2) {
		headings.insert(first[i]);
	}
	EXPECT_GT(headings.size(), 10u);
}

TEST_F(UnitRecordTest, CleanedUnitsLeaveTheCacheWithTheirRecords)
{
	CUnitType &worker = MakeType({});
	CUnitType &hall = MakeType({2, 2, 0, 0, 0, true});
	Place(worker, 0, 3, 3);
	Place(worker, 1, 3, 3);
	Place(hall, 1, 6, 6);
	CleanUnits();
	InitUnits();
	// Without this check an empty cache would pass the loops below without a single comparison.
	ASSERT_EQ(UnitCache.Width, 32);
	for (int y = 0; y < UnitCache.Height; ++y) {
		for (int x = 0; x < UnitCache.Width; ++x) {
			EXPECT_TRUE(UnitCache.FieldList(x, y).empty()) << x << "," << y;
		}
	}
	// The next world on the same map: taking its units off those fields looks at the units
	// still listed there, which must be this world's own.
	for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
		// The flags of the earlier units are cleared by hand, so that those seen below come from
		// the new units alone.
		Map.Fields[i].Flags &= ~(MapFieldGroundUnit | MapFieldBuilding);
	}
	CUnit &next = Place(worker, 0, 3, 3);
	CUnit &site = Place(worker, 0, 6, 6);
	RemoveUnit(next, nullptr);
	RemoveUnit(site, nullptr);
	// An old entry left in the cache would count as a unit still standing here, and the flag would
	// stay set.
	EXPECT_FALSE(Map.Field(3, 3)->Flags & MapFieldGroundUnit);
	EXPECT_FALSE(Map.Field(6, 6)->Flags & (MapFieldGroundUnit | MapFieldBuilding));
	ExpectUnitInvariants();
}

} // namespace
