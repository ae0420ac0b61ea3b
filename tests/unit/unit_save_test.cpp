// The units section of save games: the text that SaveUnits writes for a small world (a
// walker on its way, a transporter with passengers, a building under construction, a
// destroyed unit that an order still names, a released slot, a dying unit), the readers
// that build the same world from it again, and the files they refuse.

#include <gtest/gtest.h>

#include <string>

#include "game/construct.h"
#include "game/game.h"
#include "game/world_digest.h"
#include "orders/order.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "unit/animation.h"
#include "unit/cache_world_fixture.h"
#include "unit/unit_save.h"

namespace {

class UnitSaveTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		Eval("DefineAnimations('anim-walker', {Still = {'frame 0', 'wait 4', 'frame 1', 'wait 4'},"
		     " Death = {'unbreakable begin', 'frame 2', 'wait 9', 'unbreakable end'}})");
		Eval("DefineConstruction('construction-frame', {Files = {File = 'none.png', Size = {64, 64}},"
		     " Constructions = {{Percent = 0, File = 'construction', Frame = 0},"
		     " {Percent = 50, File = 'construction', Frame = 1}}})");
		walker = &Type("unit-walker");
		walker->Animations = AnimationSetByIdent("anim-walker");
		walker->Organic = true;
		walker->FieldFlags = MapFieldGroundUnit;
		ferry = &Type("unit-ferry", 2, 2);
		ferry->CanTransport = true;
		ferry->MaxOnBoard = 4;
		ferry->FieldFlags = MapFieldGroundUnit;
		hall = &Type("unit-hall", 2, 2, 200);
		hall->Building = true;
		hall->FieldFlags = MapFieldBuilding;
		hall->Construction = ConstructionByIdent("construction-frame");
		// Without a death animation or a corpse: it leaves the map at once when it dies.
		target = &Type("unit-target");
		target->FieldFlags = MapFieldGroundUnit;
		Ready();
	}

	void TearDown() override
	{
		SaveGameLoading = false;
		ForgetLoadedUnits();
		FreeUnfilledUnitSlots();
		CacheWorldTest::TearDown();
	}

	// The world: slots 0 walker, 1 ferry, 2..4 passengers, 5 hall, 6 dead (released),
	// 7 destroyed but named by the walker's order, 8 dying.
	void MakeWorld()
	{
		CUnit &w = Make(*walker, 0, 2, 2);
		CUnit &f = Make(*ferry, 0, 5, 5);
		for (int i = 0; i < 3; ++i) {
			CUnit &p = Make(*walker, 0, 10 + i, 1);
			RemoveUnit(p, &f);
		}
		f.BoardCount = 3;
		CUnit &h = Make(*hall, 1, 20, 20);
		h.Orders[0]->Action = UnitActionBuilt;
		h.SubAction = 1;
		h.Data.Built.Progress = 30;
		h.Data.Built.Frame = hall->Construction->Frames->Next;
		h.Constructed = 1;
		// A building under construction is not counted among its owner's units yet.
		--Players[1].UnitTypesCount[hall->Slot];
		const int rates[MaxCosts] = {3, 2};
		Players[1].AddToUnitsConsumingResources(&h, rates);
		Players[1].UpdateActualConsumption(&h, rates);
		CUnit &gone = Make(*target, 1, 25, 25);
		LetUnitDie(gone);
		ReleaseUnit(gone);
		CUnit &named = Make(*target, 1, 9, 9);
		COrder &move = *w.Orders[0];
		move.Action = UnitActionMove;
		move.Goal = AddUnitReference(named);
		move.X = 9;
		move.Y = 9;
		w.SubAction = 1;
		w.Data.Move.Fast = 7;
		w.Data.Move.Length = 3;
		w.Data.Move.Path[0] = 3;
		w.Data.Move.Path[1] = 3;
		w.Data.Move.Path[2] = 4;
		w.Anim.CurrAnim = walker->Animations->Still;
		w.Anim.Anim = w.Anim.CurrAnim + 2;
		w.Anim.Wait = 3;
		LetUnitDie(named);
		ReleaseUnit(named); // gone from the map, but the order still names it
		CUnit &dying = Make(*walker, 0, 14, 14);
		LetUnitDie(dying);
		Check();
	}

	std::string Section()
	{
		const std::string path = user / "section.lua";
		CFile file;
		EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
		SaveUnits(file);
		file.close();
		return testing_support::ReadFile(path);
	}

	// What the game's clean-up and the map section leave for the units section: no units,
	// the players without them, the terrain of the fields.
	void ClearUnits()
	{
		CleanUnits();
		for (CPlayer &p : Players) {
			std::fill(std::begin(p.Units), std::end(p.Units), nullptr);
			p.TotalNumUnits = 0;
			p.NumBuildings = 0;
			std::fill(std::begin(p.UnitTypesCount), std::end(p.UnitTypesCount), 0);
			p.UnitsConsumingResourcesActual.clear();
			p.UnitsConsumingResourcesRequested.clear();
		}
		// The map section keeps the terrain and what each player has explored (sight and
		// radar come back with the units).
		for (int i = 0; i < MapSide * MapSide; ++i) {
			CMapField &f = Map.Fields[i];
			f.Flags &= ~(MapFieldGroundUnit | MapFieldAirUnit | MapFieldSeaUnit | MapFieldBuilding);
			for (int p = 0; p < PlayerMax; ++p) {
				f.Visible[p] = f.Visible[p] == 1 ? 1 : 0;
				f.Radar[p] = 0;
				f.RadarJammer[p] = 0;
			}
		}
		UnitCache.Init(MapSide, MapSide);
	}

	// Runs a units section as a save game's script does; the error, or "" when it read.
	std::string Read(const std::string &text)
	{
		ClearUnits();
		SaveGameLoading = true;
		testing::internal::CaptureStdout();
		std::string error = Fail(text);
		testing::internal::GetCapturedStdout();
		if (error == "<no error>") {
			error = FinishLoadedUnits();
		}
		SaveGameLoading = false;
		if (!error.empty()) {
			ForgetLoadedUnits();
			FreeUnfilledUnitSlots();
			CleanUnits();
		}
		return error;
	}

	CUnitType *walker = nullptr;
	CUnitType *ferry = nullptr;
	CUnitType *hall = nullptr;
	CUnitType *target = nullptr;
};

// The text holds the piece; on failure, only the unit line around the first words of it.
void ExpectPiece(const std::string &text, const std::string &piece)
{
	if (text.find(piece) != std::string::npos) {
		return;
	}
	const size_t near = text.find(piece.substr(0, 24));
	ADD_FAILURE() << "missing:\n" << piece << "\nnear:\n"
	              << (near == std::string::npos ? std::string("(nothing like it)") : text.substr(near, piece.size() + 80));
}

TEST_F(UnitSaveTest, TheSectionReadsBackIntoTheSameWorld)
{
	MakeWorld();
	const std::string before = world_digest::Digest();
	const std::string text = Section();
	ASSERT_EQ("", Read(text));
	world_digest::ExpectSameDigest(before, world_digest::Digest(), "the world read back");
	EXPECT_EQ(text, Section());
	Check();
	// The dying unit is shown but blocks nobody; the others stand where they stood.
	EXPECT_FALSE(Map.Field(14, 14)->Flags & MapFieldGroundUnit);
	EXPECT_TRUE(Map.Field(2, 2)->Flags & MapFieldGroundUnit);
	EXPECT_TRUE(Map.Field(21, 21)->Flags & MapFieldBuilding);
}

TEST_F(UnitSaveTest, TheTextFollowsTheFormat)
{
	MakeWorld();
	const std::string text = Section();
	EXPECT_EQ(0u, text.find("SlotUsage(9, {Slot = 6, FreeCycle = 600})\n")) << text.substr(0, 80);
	// The walker, slot 0, from its first line to its first variable, and from its group
	// to the end of its call.
	ExpectPiece(text, "\nUnit(0, \"type\", \"unit-walker\", \"player\", 0,\n"
	                  "  \"tile\", {2, 2}, \"seen-tile\", {0, 0}, \"refs\", 1, \"stats\", 0,\n"
	                  "  \"pixel\", {0, 0}, \"seen-pixel\", {0, 0}, \"frame\", -2, \"not-seen\", \"direction\", 224,\n"
	                  "  \"attacked\", 0,\n"
	                  "  \"current-sight-range\", 8, \"seen-by-player\", \"_________\",\n"
	                  "  \"seen-destroyed\", \"_________\",\n"
	                  "  \"seen-state\", 0, \"ttl\", 0, \"HitPoints\", {Value = 50, Max = 50, Increase = 0, Enable = true},\n"
	                  "  \"Build\", {Value = 0, Max = 0, Increase = 0, Enable = false},\n");
	ExpectPiece(text, "  \"Slot\", {Value = 0, Max = 0, Increase = 0, Enable = false},\n"
	                  "  \"group-id\", 0,\n  \"last-group\", 0,\n  \"resources-held\", {0, 0},\n"
	                  "  \"production-efficiency\", 100, \"sub-action\", 1, \"wait\", 0, \"state\", 0,"
	                  "\"anim-wait\", 3,\"curr-anim\", 0,\"anim\", 2,\n"
	                  "  \"blink\", 0, \"units-boarded-count\", 0,\"order-count\", 1,\n"
	                  "  \"order-flush\", 0,\n"
	                  "  \"orders\", {\n {\"action-move\", \"range\", 0, \"width\", 0, \"height\", 0, \"min-range\", 0,"
	                  " \"goal\", \"U0007\", \"tile\", {9, 9},},},\n"
	                  "  \"saved-order\", {\"action-still\", \"range\", 0, \"width\", 0, \"height\", 0, \"min-range\", 0,"
	                  " \"tile\", {-1, -1},},\n"
	                  "  \"new-order\", {\"action-still\", \"range\", 0, \"width\", 0, \"height\", 0, \"min-range\", 0,"
	                  " \"tile\", {-1, -1},},\n"
	                  "  \"data-move\", {\"fast\", \"fast-value\", 7, \"path\", {3, 3, 4, },},\n"
	                  "  \"vis-count\", {1, 0, 0, 0, 0, 0, 0, 0, 0}, \"cache-order\", 0, \"owner-position\", 0)\n");
	// The passengers oldest first, each with where its host stands.
	ExpectPiece(text, " \"units-boarded-count\", 3,\n  \"units-contained\", {\"U0002\", \"U0003\", \"U0004\"},\n  \"order-count\"");
	ExpectPiece(text, "\"current-sight-range\", 8, \"removed\", \"host-info\", {5, 5, 2, 2},  \"seen-by-player\"");
	// The building under construction, its stage and its claim on its owner's stock.
	ExpectPiece(text, "\"seen-destroyed\", \"_________\",\n  \"constructed\", \"seen-state\", 0, ");
	ExpectPiece(text, ",\n  \"data-built\", {\"progress\", 30, \"frame\", 1,},\n"
	                  "  \"vis-count\", {1, 4, 0, 0, 0, 0, 0, 0, 0}, \"cache-order\", 2, \"owner-position\", 0,"
	                  " \"resource-claims\", {3, 2, 3, 2})\n");
	// The destroyed goal is written as a unit of its own.
	ExpectPiece(text, "\nUnit(7, \"type\", \"unit-target\", \"player\", 1,");
	ExpectPiece(text, " \"current-sight-range\", 0, \"destroyed\", \"removed\", \"seen-by-player\"");
	// The dying unit writes its death and no order data.
	ExpectPiece(text, "  \"orders\", {\n {\"action-die\", \"range\", 0, \"width\", 0, \"height\", 0, \"min-range\", 0,"
	                  " \"tile\", {-1, -1},},},\n");
	CUnit far;
	far.Slot = 26;
	EXPECT_EQ("U001A", UnitReference(far));
	far.Slot = 0;
	EXPECT_EQ("U0000", UnitReference(far));
}

TEST_F(UnitSaveTest, APathOfTwentyNineStepsIsRefused)
{
	MakeWorld();
	std::string text = Section();
	const std::string path = "\"path\", {3, 3, 4, }";
	text.replace(text.find(path), path.size(),
	             "\"path\", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}");
	EXPECT_EQ("path data is too long", Read(text));
	EXPECT_EQ(0, NumUnits);
}

// Files the readers refuse: each is the walker's world with one change.
struct BrokenCase
{
	const char *Find;    // text of the good file
	const char *Replace; // what it becomes
	const char *Message; // the start of the error
};

std::ostream &operator<<(std::ostream &os, const BrokenCase &c)
{
	return os << c.Find << " -> " << c.Replace;
}

const BrokenCase BrokenCases[] = {
	{"Unit(0, ", "Unit(99, ", "Unit: no unit slot 99"},
	{"Unit(0, ", "Unit(6, ", "Unit: unit slot 6 is released"},
	{"Unit(0, ", "Unit(-1, ", "Unit: -1 is out of range"},
	{"Unit(5, \"type\", \"unit-hall\", \"player\", 1,", "Unit(5, \"type\", \"unit-hall\", \"player\", 9,",
	 "player: 9 is out of range"},
	{"\"stats\", 0,", "\"stats\", 12,", "stats: 12 is out of range"},
	{"Unit(0, \"type\", \"unit-walker\"", "Unit(0, \"type\", \"unit-nothing\"", "type: unknown unit type: unit-nothing"},
	{"\"curr-anim\", 0,\"anim\", 2,", "\"curr-anim\", 99,\"anim\", 2,", "Unit: there is no animation script 99"},
	{"\"curr-anim\", 0,\"anim\", 2,", "\"curr-anim\", 0,\"anim\", 5,", "Unit: the animation script has no op 5"},
	{"\"progress\", 30, \"frame\", 1,", "\"progress\", 30, \"frame\", 2,",
	 "data-built frame: construction construction-frame has no frame 2"},
	{"Unit(0, \"type\", \"unit-walker\", \"player\", 0,", "Unit(0, \"type\", \"unit-walker\", \"player\", 0, \"player\", 0,",
	 "Unit: a second \"player\""},
	{"\"units-contained\", {\"U0002\", \"U0003\", \"U0004\"}", "\"units-contained\", {\"U0002\", \"U0003\", \"U0002\"}",
	 "Unit: U0002 is already inside U0001"},
	{"\"units-contained\", {\"U0002\", \"U0003\", \"U0004\"}", "\"units-contained\", {\"U0002\", \"U0003\", \"U0001\"}",
	 "Unit: slot 1 contains itself"},
	{"\"order-count\", 1,\n  \"order-flush\", 0,\n  \"orders\", {\n {\"action-move\"",
	 "\"order-count\", 2,\n  \"order-flush\", 0,\n  \"orders\", {\n {\"action-move\"",
	 "Unit: \"order-count\" is 2 but 1 orders follow"},
	{"\"order-count\", 1,", "\"order-count\", 0,", "order-count: 0 is out of range"},
	{"\"goal\", \"U0007\"", "\"goal\", \"U0006\"", "order goal: unit slot 6 is released"},
	{"\"goal\", \"U0007\"", "\"goal\", \"7\"", "order goal: not a unit reference: 7"},
	{"\"goal\", \"U0007\"", "\"goal\", \"U00zz\"", "order goal: not a unit reference: U00zz"},
	{"{\"action-move\",", "{\"action-wander\",", "Unsupported tag: action-wander"},
	{"\"tile\", {2, 2}, \"seen-tile\"", "\"tile\", {32, 2}, \"seen-tile\"", "Unit: tile (32, 2) is off the map"},
	{"SlotUsage(9, {Slot = 6, FreeCycle = 600})", "SlotUsage(9, {Slot = 6, FreeCycle = 600}, {Slot = 6})",
	 "SlotUsage: slot 6 is released twice"},
	{"SlotUsage(9, {Slot = 6, FreeCycle = 600})", "SlotUsage(9, {Slot = 6, Cycle = 600})", "Wrong key Cycle"},
	{"SlotUsage(9, {Slot = 6, FreeCycle = 600})", "SlotUsage(9, {Slot = 12, FreeCycle = 600})",
	 "Slot: 12 is out of range"},
	{"SlotUsage(9, ", "SlotUsage(70000, ", "SlotUsage: 70000 is out of range"},
	// A slot that no line fills.
	{"SlotUsage(9, ", "SlotUsage(10, ", "unit slot 9 is neither a unit nor released"},
	{"\"type\", \"unit-walker\", \"player\", 0,\n  \"tile\", {2, 2}", "\"player\", 0, \"type\", \"unit-walker\",\n  \"tile\", {2, 2}",
	 "Unit: \"player\" before \"type\""},
	{"Unit(0, \"type\", \"unit-walker\", \"player\", 0,\n  \"tile\"", "Unit(0, \"tile\", {2, 2}, \"type\", \"unit-walker\", \"player\", 0,\n  \"tile\"",
	 "Unit: \"tile\" before \"player\""},
	{"\"resources-held\", {0, 0}", "\"resources-held\", {0}", "incorrect argument"},
	{"\"refs\", 1,", "\"refs\", 0,", "Unit: a live unit without references"},
	{"SlotUsage(9, {Slot = 6, FreeCycle = 600})\n", "SlotUsage(9, {Slot = 6, FreeCycle = 600})\nSlotUsage(10)\n",
	 "SlotUsage: the unit slots are already in use"},
};

class BrokenSectionTest : public UnitSaveTest, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenSectionTest, IsALuaErrorAndLeavesNoUnits)
{
	MakeWorld();
	std::string text = Section();
	const BrokenCase &c = GetParam();
	const size_t at = text.find(c.Find);
	ASSERT_NE(std::string::npos, at) << c.Find;
	text.replace(at, strlen(c.Find), c.Replace);
	const std::string error = Read(text);
	EXPECT_EQ(0u, error.find(c.Message)) << error;
	EXPECT_EQ(0, NumUnits);
	// The same world reads again from a good file afterwards.
	ClearUnits();
	CleanUnits();
	MakeWorld();
	EXPECT_EQ("", Read(Section()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSectionTest, ::testing::ValuesIn(BrokenCases));

TEST_F(UnitSaveTest, ARingOfContainersIsRefused)
{
	MakeWorld();
	std::string text = Section();
	// The walker (slot 0) now holds the ferry that holds it.
	const std::string ferryLine = "\"units-contained\", {\"U0002\", \"U0003\", \"U0004\"}";
	text.replace(text.find(ferryLine), ferryLine.size(), "\"units-contained\", {\"U0002\", \"U0003\", \"U0004\", \"U0000\"}");
	const std::string walkerCount = "\"units-boarded-count\", 0,\"order-count\", 1,\n  \"order-flush\", 0,\n  \"orders\", {\n {\"action-move\"";
	text.replace(text.find(walkerCount), walkerCount.size(),
	             "\"units-boarded-count\", 0,\n  \"units-contained\", {\"U0001\"},\n  \"order-count\", 1,\n  \"order-flush\", 0,\n  \"orders\", {\n {\"action-move\"");
	const std::string error = Read(text);
	EXPECT_NE(std::string::npos, error.find("inside")) << error;
	EXPECT_EQ(0, NumUnits);
}

} // namespace
