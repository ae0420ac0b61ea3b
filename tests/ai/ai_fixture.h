#ifndef TESTS_AI_AI_FIXTURE_H
#define TESTS_AI_AI_FIXTURE_H

// The world of the computer-player tests: the walking test map (32 x 32 open land unless a
// test draws its own), a person player 0 and a computer player 1 at war with each other,
// and unit types for forces and an economy: two equivalent fighters, an archer, a worker
// that harvests, builds and repairs, a hall that trains them, a resource site and a farm.
// Player 1's computer player runs the AI type "ai-test", whose strategy does nothing.

#include <gtest/gtest.h>

#include <string>

#include "ai/ai.h"
#include "ai/ai_local.h"
#include "game/missile.h"
#include "game/player.h"
#include "pathfinder/pathfinder_fixture.h"
#include "ui/button_action.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

const char *const AiWorldTypes =
	"DefineMissileType('missile-blow', {Class = 'missile-class-none'})"
	"DefineAnimations('anim-ai', {Still = {'frame 0', 'wait 5'},"
	"  Move = {'unbreakable begin', 'move 8', 'wait 1', 'move 8', 'wait 1', 'move 8', 'wait 1',"
	"          'move 8', 'unbreakable end', 'wait 1'},"
	"  Attack = {'unbreakable begin', 'frame 0', 'wait 2', 'attack', 'wait 3', 'unbreakable end', 'wait 1'}})"
	"DefineUnitType('unit-grunt', {Animations = 'anim-ai', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 1, BasicDamage = 8,"
	"  Missile = 'missile-blow', Priority = 10, PersonReactionRange = 4, ComputerReactionRange = 4,"
	"  SightRange = 6, EnergyValue = 20})"
	"DefineUnitType('unit-veteran', {Animations = 'anim-ai', HitPoints = 60, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 1, BasicDamage = 10,"
	"  Missile = 'missile-blow', Priority = 30, PersonReactionRange = 4, ComputerReactionRange = 4,"
	"  SightRange = 6, EnergyValue = 30})"
	"DefineUnitType('unit-archer', {Animations = 'anim-ai', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 4, BasicDamage = 5,"
	"  Missile = 'missile-blow', Priority = 20, PersonReactionRange = 6, ComputerReactionRange = 6,"
	"  SightRange = 6, EnergyValue = 25, MagmaValue = 5})"
	"DefineUnitType('unit-peon', {Animations = 'anim-ai', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, Harvester = true, RepairRange = 1, RepairHp = 2, Priority = 5,"
	"  SightRange = 4, EnergyValue = 10})"
	"DefineUnitType('unit-hall', {HitPoints = 400, TileSize = {2, 2}, Building = true, SightRange = 4,"
	"  Priority = 40, EnergyValue = 100, MagmaValue = 50, RepairHp = 4})"
	"DefineUnitType('unit-farm', {HitPoints = 200, TileSize = {2, 2}, Building = true, SightRange = 2,"
	"  Priority = 15, EnergyValue = 40, RepairHp = 2, EnergyProductionRate = 4})"
	"DefineUnitType('unit-pit', {HitPoints = 100, TileSize = {2, 2}, Building = true, Neutral = true,"
	"  CanHarvestFrom = true, MagmaValue = 1000})";

// The peon builds the hall and the farm and repairs; the hall trains the fighters and the
// peon.
const char *const AiWorldButtons =
	"DefineButton({Pos = 1, Action = 'build', Value = 'unit-hall', ForUnit = {'unit-peon'}, Icon = 'x'})"
	"DefineButton({Pos = 2, Action = 'build', Value = 'unit-farm', ForUnit = {'unit-peon'}, Icon = 'x'})"
	"DefineButton({Pos = 3, Action = 'repair', ForUnit = {'unit-peon'}, Icon = 'x'})"
	"DefineButton({Pos = 1, Action = 'train-unit', Value = 'unit-grunt', ForUnit = {'unit-hall'}, Icon = 'x'})"
	"DefineButton({Pos = 2, Action = 'train-unit', Value = 'unit-veteran', ForUnit = {'unit-hall'}, Icon = 'x'})"
	"DefineButton({Pos = 3, Action = 'train-unit', Value = 'unit-archer', ForUnit = {'unit-hall'}, Icon = 'x'})"
	"DefineButton({Pos = 4, Action = 'train-unit', Value = 'unit-peon', ForUnit = {'unit-hall'}, Icon = 'x'})";

class AiWorldTest : public PathWorldTest
{
protected:
	void SetUp() override
	{
		PathWorldTest::SetUp();
		Define(AiWorldTypes);
		InitMissileTypes();
		Players[0].Enemy = 1u << 1;
		Players[1].Enemy = 1u << 0;
		Eval("DefineAi('test', 'ai-test', function() end)");
		Players[1].AiName = "ai-test";
		AiInit(Players[1]);
		CurrentAi = Players[1].Ai;
	}

	void TearDown() override
	{
		CleanAi();
		CleanButtons();
		CleanMissileTypes();
		PathWorldTest::TearDown();
	}

	PlayerAi &Ai() { return *Players[1].Ai; }

	// A unit of the computer player (player 1 unless told otherwise).
	CUnit &Own(const char *ident, int x, int y, int player = 1) { return Place(ident, x, y, player); }

	// The helper tables from the buttons, and the equivalences of the snippet.
	void Helpers(const std::string &extra = "")
	{
		Eval(AiWorldButtons);
		Eval("DefineAiHelper(" + extra + ")");
	}
};

#endif
