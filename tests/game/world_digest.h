/*
 * Turns the global game state into comparable text and reports where two such texts part. Digest
 * walks the globals in a fixed order and hands units, players and missiles to their own text
 * functions, which use the small helpers for orders, construction frames and unit references.
 * Pointers are written as slots, identifiers, indices or offsets, because addresses differ between
 * two otherwise equal games. A test takes one digest from each game and passes both to
 * ExpectSameDigest.
 */
#ifndef TESTS_GAME_WORLD_DIGEST_H
#define TESTS_GAME_WORLD_DIGEST_H

// The whole state of a running game as text, one item per line: every unit with every
// field the rules read, the players, the map's fields and their unit lists, the missiles,
// the triggers, the selection and the groups. Two games that go on alike give the same
// text; where they differ, the first differing line tells what a save game lost.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "game/construct.h"
#include "game/game.h"
#include "game/groups.h"
#include "game/missile.h"
#include "game/player.h"
#include "game/selection.h"
#include "game/spells.h"
#include "game/trigger.h"
#include "map/map.h"
#include "tarvenoth/script.h"
#include "tarvenoth/util.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace world_digest {

// Names a unit by its slot number; a null pointer becomes a dash, so an absent unit cannot be
// mistaken for slot 0.
inline std::string SlotOf(const CUnit *unit)
{
	return unit ? std::to_string(unit->Slot) : std::string("-");
}

inline std::string OrderText(const COrder &o)
{
	std::ostringstream s;
	// Numeric fields are cast to int because a char-sized field would otherwise be streamed as a
	// character.
	s << int(o.Action) << " r" << o.Range << " m" << o.MinRange << " w" << int(o.Width) << " h"
	  << int(o.Height) << " g" << SlotOf(o.Goal) << " @" << o.X << "," << o.Y << " t"
	  << (o.Type ? o.Type->Ident : "-");
	// A spell cast shows its spell where other actions show the patrol point. PatrolY follows for
	// every action, so a patrol point of 5,7 reads p5,7 y7.
	if (o.Action == UnitActionSpellCast) {
		s << " s" << (o.Spell ? o.Spell->Ident : "-");
	} else {
		s << " p" << o.PatrolX << "," << o.PatrolY;
	}
	s << " y" << o.PatrolY;
	return s.str();
}

// Gives a frame's place in the construction's linked list, counted from 0, so the third frame
// yields 2. Null yields -1; a frame that is not in this list, or one given without a construction,
// yields -2, which keeps a wrong pointer visible in the text.
inline int FramePosition(const CConstruction *c, const CConstructionFrame *f)
{
	if (!f) {
		return -1;
	}
	int n = 0;
	for (const CConstructionFrame *g = c ? c->Frames : nullptr; g; g = g->Next, ++n) {
		if (g == f) {
			return n;
		}
	}
	return -2;
}

// Requires a unit with a type, which is read unchecked; the owner, stats, variables and animation
// may be null and then show as -1 or as nothing. Labels stand before the values so that a
// differing line can be read without this code.
inline std::string UnitText(const CUnit &u)
{
	std::ostringstream s;
	// The six flags are printed without separators in the order below: with Selected alone set to
	// 1, the text is flags000100. Stats is written as an index into the type's own stats array.
	s << "unit " << u.Slot << " " << u.Type->Ident << " p" << (u.Player ? u.Player->Index : -1) << " @" << u.X
	  << "," << u.Y << " px" << int(u.IX) << "," << int(u.IY) << " f" << u.Frame << " d" << int(u.Direction)
	  << " att" << u.Attacked << " refs" << u.Refs << " sight" << u.CurrentSightRange << " flags" << u.Burning
	  << u.Destroyed << u.Removed << u.Selected << u.Constructed << u.Boarded << " resc"
	  << (u.RescuedFrom ? u.RescuedFrom->Index : -1) << " stats"
	  << (u.Stats ? int(u.Stats - u.Type->Stats) : -1) << "\n";
	s << "  vis";
	for (int p = 0; p < PlayerMax; ++p) {
		s << " " << u.VisCount[p];
	}
	// The remembered frame is looked up in the construction of the remembered type, which need not
	// be the unit's present type.
	s << "\n  seen by" << u.Seen.ByPlayer << " f" << u.Seen.Frame << " t" << (u.Seen.Type ? u.Seen.Type->Ident : "-")
	  << " @" << u.Seen.X << "," << u.Seen.Y << " px" << int(u.Seen.IX) << "," << int(u.Seen.IY) << " c"
	  << u.Seen.Constructed << " st" << u.Seen.State << " destroyed" << u.Seen.Destroyed << " cf"
	  << FramePosition(u.Seen.Type ? u.Seen.Type->Construction : nullptr, u.Seen.CFrame) << " held"
	  << u.Seen.Held << "\n";
	s << "  vars";
	// A unit without a variable array prints an empty list, because the pointer is tested before
	// each access.
	for (int i = 0; i < UnitTypeVariables.Count && u.Variable; ++i) {
		const CUnitVariable &v = u.Variable[i];
		s << " " << v.Value << "/" << v.Max << "/" << int(v.Increase) << "/" << v.Enable;
	}
	s << "\n  ttl" << u.TTL << " group" << u.GroupId << " last" << u.LastGroup << " held" << u.ResourcesHeld[0] << ","
	  << u.ResourcesHeld[1] << " eff" << int(u.ProductionEfficiency) << " sub" << int(u.SubAction) << " wait"
	  << u.Wait << " state" << int(u.State) << " blink" << u.Blink << " moving" << u.Moving << " recast" << u.ReCast
	  << " autorepair" << int(u.AutoRepair) << "\n";
	// The animation is stored as a pointer into a script, so it is written as the script's index
	// and the distance from the script's start; two games at the same step then agree.
	s << "  anim " << (u.Anim.CurrAnim ? AnimationScriptIndex(u.Anim.CurrAnim) : -1) << " op"
	  << (u.Anim.Anim && u.Anim.CurrAnim ? long(u.Anim.Anim - u.Anim.CurrAnim) : -1) << " wait" << u.Anim.Wait
	  << " unbreakable" << u.Anim.Unbreakable << "\n";
	s << "  orders " << int(u.OrderCount) << " flush" << int(u.OrderFlush) << "\n";
	for (const COrder *o : u.Orders) {
		s << "   " << OrderText(*o) << "\n";
	}
	s << "  saved " << OrderText(u.SavedOrder) << "\n  new " << OrderText(u.NewOrder) << "\n";
	// Data has separate members for different actions. Only what belongs to the current action is
	// written, so remains of an earlier action cannot make two equal games look different. A dying
	// unit prints none of it.
	if (u.CurrentAction() != UnitActionDie) {
		const UnitOrderData &d = u.Data;
		switch (u.CurrentAction()) {
			case UnitActionTrain:
				s << "  train " << d.Train.Ticks << "\n";
				break;
			case UnitActionBuilt:
				s << "  built " << SlotOf(d.Built.Worker) << " " << d.Built.Progress << " " << d.Built.Cancel << " "
				  << FramePosition(u.Type->Construction, d.Built.Frame) << "\n";
				break;
			case UnitActionResource:
				s << "  harvest " << d.Harvest.CurrentProduction[0] << "," << d.Harvest.CurrentProduction[1] << "\n";
				break;
			case UnitActionNone:
			case UnitActionStill:
			case UnitActionStandGround:
				break;
			// Every action not named above is written with its movement path, and a repair adds
			// its progress to that.
			default:
				s << "  move fast" << int(d.Move.Fast) << " len" << int(d.Move.Length) << " path";
				// The second bound keeps the loop inside the path array even if Length holds a
				// larger number.
				for (int i = 0; i < d.Move.Length && i < MaxPathLength; ++i) {
					s << " " << int(d.Move.Path[i]);
				}
				if (u.CurrentAction() == UnitActionRepair) {
					s << " progress" << d.Repair.Progress;
				}
				s << "\n";
		}
	}
	s << "  goal " << SlotOf(u.Goal) << " next " << SlotOf(u.Next) << " container " << SlotOf(u.Container)
	  << " inside " << u.InsideCount << " boarded " << u.BoardCount << ":";
	const CUnit *in = u.UnitInside;
	// Both conditions are needed: the count ends the walk if the links form a ring, and the null
	// test ends it if the chain is shorter than the count.
	for (int i = 0; i < u.InsideCount && in; ++i, in = in->NextContained) {
		s << " " << in->Slot;
	}
	// Writes the unit's index in its owner's unit list, computed from the pointer into that list,
	// so a unit that returns in another place shows up.
	s << " owner-slot " << (u.PlayerSlot && u.Player ? long(u.PlayerSlot - u.Player->Units) : -1);
	s << " autocast";
	for (size_t i = 0; u.AutoCastSpell && i < u.Type->CanCastSpell.size(); ++i) {
		s << int(u.AutoCastSpell[i]);
	}
	// Prints 1 when the colours pointer refers to the expected player, else 0. A rescued unit is
	// expected to keep the colours of the player it was rescued from: owned by player 0 and
	// rescued from player 2, it must point at player 2's.
	s << " colours " << (u.Colors == (u.RescuedFrom ? &u.RescuedFrom->UnitColors : u.Player ? &u.Player->UnitColors : nullptr))
	  << "\n";
	return s.str();
}

inline std::string PlayerText(const CPlayer &p)
{
	std::ostringstream s;
	s << "player " << p.Index << " " << p.Name << " type" << p.Type << " ai" << p.AiName << " team" << p.Team
	  << " e" << p.Enemy << " a" << p.Allied << " sv" << p.SharedVision << " start" << p.StartX << "," << p.StartY
	  << " aienabled" << p.AiEnabled << "\n  economy";
	for (int r = 0; r < MaxCosts; ++r) {
		s << " [" << p.ProductionRate[r] << " " << p.ActualUtilizationRate[r] << " "
		  << p.RequestedUtilizationRate[r] << " " << p.StoredResources[r] << " " << p.StorageCapacity[r] << " "
		  << p.TotalResources[r] << "]";
	}
	s << "\n  limits " << p.UnitLimit << " " << p.BuildingLimit << " " << p.TotalUnitLimit << " score" << p.Score
	  << " units" << p.TotalUnits << " buildings" << p.TotalBuildings << " razings" << p.TotalRazings << " kills"
	  << p.TotalKills << " colour" << p.Color << " num" << p.TotalNumUnits << " numbuildings" << p.NumBuildings
	  << "\n  list";
	for (int i = 0; i < p.TotalNumUnits; ++i) {
		s << " " << SlotOf(p.Units[i]);
	}
	s << "\n  counts";
	// Only types with a count are listed, as slot:count, which keeps the line short; two units of
	// type slot 7 read 7:2.
	for (int t = 0; t < UnitTypeMax; ++t) {
		if (p.UnitTypesCount[t]) {
			s << " " << t << ":" << p.UnitTypesCount[t];
		}
	}
	s << "\n  consumers";
	// Entries appear in the container's own order, so a change of order alone also counts as a
	// difference.
	for (const auto &e : p.UnitsConsumingResourcesRequested) {
		s << " " << e.first->Slot << ":" << e.second[0] << "," << e.second[1];
	}
	s << " /";
	for (const auto &e : p.UnitsConsumingResourcesActual) {
		s << " " << e.first->Slot << ":" << e.second[0] << "," << e.second[1];
	}
	s << "\n  allow";
	// Two limits apply: the list ends with the defined types and never runs past UnitTypeMax.
	for (size_t t = 0; t < UnitTypes.size() && t < size_t(UnitTypeMax); ++t) {
		s << " " << p.Allow[t];
	}
	s << "\n";
	// A player without an AI gets no AI lines at all, so gaining or losing one changes the number
	// of lines in the digest.
	if (const PlayerAi *ai = p.Ai) {
		s << "  ai " << (ai->AiType ? ai->AiType->Name : "-") << " " << ai->Script << " sleep" << ai->SleepCycles
		  << " needed" << ai->Needed[0] << "," << ai->Needed[1] << " mask" << ai->NeedMask << " supply"
		  << ai->NeedSupply << " cannotmove" << ai->LastCanNotMoveGameCycle << " repair" << ai->LastRepairBuilding
		  << "\n  ai wants";
		for (const AiUnitTypeRequest &r : ai->UnitTypeRequests) {
			s << " " << r.Type->Ident << ":" << r.Count;
		}
		s << "\n  ai building";
		for (const AiBuildRequest &r : ai->UnitTypeBuilt) {
			s << " " << r.Type->Ident << ":" << r.Made << "/" << r.Want << "@" << r.RetryCycle;
		}
		s << "\n  ai tried";
		for (const auto &e : ai->TriedRepairWorkers) {
			s << " " << e.first << ":" << e.second;
		}
		s << "\n";
		// Every force is written, even an empty one, so that line positions stay the same for both
		// games.
		for (int f = 0; f < AiMaxForces; ++f) {
			const AiForceSlot &force = ai->Force[f];
			s << "  force " << f << " " << force.Completed << force.Defending << force.Attacking << int(force.Role)
			  << " state" << force.State << " goal" << force.GoalX << "," << force.GoalY << " wants";
			for (const AiUnitTypeRequest &r : force.UnitTypes) {
				s << " " << r.Type->Ident << ":" << r.Count;
			}
			s << " units";
			for (const CUnit *u : force.Units) {
				s << " " << SlotOf(u);
			}
			s << "\n";
		}
	}
	return s.str();
}

// The type is read unchecked and must be set, while source and target units may be null and then
// show as a dash.
inline std::string MissileText(const Missile &m)
{
	std::ostringstream s;
	s << "missile " << m.Type->Ident << " @" << m.X << "," << m.Y << " from" << m.SourceX << "," << m.SourceY
	  << " to" << m.DX << "," << m.DY << " f" << m.SpriteFrame << " st" << m.State << " aw" << m.AnimWait << " w"
	  << m.Wait << " d" << m.Delay << " src" << SlotOf(m.SourceUnit) << " tgt" << SlotOf(m.TargetUnit) << " dmg"
	  << m.Damage << " ttl" << m.TTL << " hidden" << m.Hidden << " step" << m.CurrentStep << "/" << m.TotalStep
	  << "\n";
	return s.str();
}

// The text of the whole game.
inline std::string Digest()
{
	std::ostringstream s;
	// The sync hash and random seed come first: a game that drew one random number too many
	// differs in this line even if nothing else has changed yet.
	s << "cycle " << GameCycle << " hash " << SyncHash << " seed " << SyncRandSeed << " units " << NumUnits
	  << " slots " << UnitSlotFree << " players " << NumPlayers << " this "
	  << (ThisPlayer ? ThisPlayer->Index : -1) << " rescue " << NoRescueCheck << "\n";
	s << "released";
	// Released units are listed with their reference counts, since references still held decide
	// more than the slot alone can show.
	for (const CUnit *u : ReleasedUnits) {
		s << " " << u->Slot << ":" << u->Refs;
	}
	s << "\n";
	// Units are written in array order, not sorted by slot, so a game that rebuilds the array in
	// another order is reported.
	for (int i = 0; i < NumUnits; ++i) {
		s << UnitText(*Units[i]);
	}
	s << "ghosts";
	for (const CUnit *u : FogGhosts) {
		s << " " << u->Slot;
	}
	s << "\n";
	for (int p = 0; p < PlayerMax; ++p) {
		s << PlayerText(Players[p]);
	}
	// Without a loaded map the field pointer is null and no field lines are written.
	for (int y = 0; y < Map.Info.MapHeight && Map.Fields; ++y) {
		for (int x = 0; x < Map.Info.MapWidth; ++x) {
			const CMapField &f = *Map.Field(x, y);
			s << "field " << x << "," << y << " " << f.Flags << " " << int(f.Cost) << " v";
			for (int p = 0; p < PlayerMax; ++p) {
				s << " " << f.Visible[p];
			}
			s << " r";
			for (int p = 0; p < PlayerMax; ++p) {
				s << " " << int(f.Radar[p]) << "/" << int(f.RadarJammer[p]);
			}
			s << " units";
			// The order of units within a field's list is part of the text, not just which units
			// stand there.
			for (const CUnit *u : UnitCache.FieldList(x, y)) {
				s << " " << u->Slot;
			}
			s << "\n";
		}
	}
	for (const Missile *m : GlobalMissiles) {
		s << MissileText(*m);
	}
	// Local missiles are only counted; differences in their positions or states do not show.
	s << "local missiles " << LocalMissiles.size() << "\n";
	s << "trigger " << CurrentTrigger << " timer " << GameTimer.Init << GameTimer.Running << GameTimer.Increasing
	  << " " << GameTimer.Cycles << " " << GameTimer.LastUpdate << " spent";
	lua_getglobal(Lua, "_triggers_");
	// When no triggers were defined the global is nil and nothing is written after the word spent.
	if (lua_istable(Lua, -1)) {
		const int n = int(lua_objlen(Lua, -1));
		// Conditions sit at the odd entries, so the step is two. A spent trigger holds a number
		// there and becomes x, a live one o: with the second of three spent the text is oxo.
		for (int i = 1; i <= n; i += 2) {
			lua_rawgeti(Lua, -1, i);
			s << (lua_type(Lua, -1) == LUA_TNUMBER ? "x" : "o");
			// Popping the entry brings the table back to the top, where the next lua_rawgeti
			// expects it.
			lua_pop(Lua, 1);
		}
	}
	// Removes the global itself, table or nil, so taking a digest leaves the Lua stack as it was.
	lua_pop(Lua, 1);
	s << "\nselection " << SelectionGroupId << ":";
	for (int i = 0; i < NumSelected; ++i) {
		s << " " << Selected[i]->Slot;
	}
	for (int g = 0; g < NumUnitGroups; ++g) {
		s << "\ngroup " << g << ":";
		for (int i = 0; i < GroupUnitCount(g); ++i) {
			s << " " << GroupUnits(g)[i]->Slot;
		}
	}
	s << "\n";
	return s.str();
}

// Fails with the first lines at which the two digests part.
inline void ExpectSameDigest(const std::string &expected, const std::string &actual, const std::string &what)
{
	if (expected == actual) {
		return;
	}
	std::istringstream a(expected);
	std::istringstream b(actual);
	std::string la;
	std::string lb;
	int line = 0;
	int shown = 0;
	std::ostringstream diff;
	for (;;) {
		// Both reads happen in every round, so the two texts advance together and line numbers
		// match. Lines are not realigned: after one extra line, most of the rest may differ.
		const bool ha = static_cast<bool>(std::getline(a, la));
		const bool hb = static_cast<bool>(std::getline(b, lb));
		++line;
		if (!ha && !hb) {
			break;
		}
		// The end flags are compared as well, because an ended text can leave its string equal to
		// the other's line, for example when both are empty.
		if (la != lb || ha != hb) {
			diff << "line " << line << ":\n  expected: " << (ha ? la : "<end>") << "\n  actual:   "
			     << (hb ? lb : "<end>") << "\n";
			// Twelve differing lines are enough to find the cause; one shifted line could
			// otherwise print the whole digest.
			if (++shown == 12) {
				break;
			}
		}
	}
	// Records a non-fatal failure, so the calling test goes on. Texts that differ only in a final
	// line break fail too, with no lines listed.
	ADD_FAILURE() << what << " differs:\n" << diff.str();
}

} // namespace world_digest

#endif
