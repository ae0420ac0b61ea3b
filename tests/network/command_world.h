#ifndef TESTS_NETWORK_COMMAND_WORLD_H
#define TESTS_NETWORK_COMMAND_WORLD_H

// A small world for the command layer and the command log: the order test world with a
// worker type whose idle animation draws random numbers (so the random seed tells how a
// game went), a few buildings, one spell, a user folder with "logs/", and the command
// log and replay state reset around each test.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/replay.h"
#include "game/spells.h"
#include "network/commands.h"
#include "network/network.h"
#include "orders/orders_fixture.h"
#include "ui/messages.h"

class CommandWorldTest : public OrdersWorldTest
{
protected:
	void SetUp() override
	{
		OrdersWorldTest::SetUp();
		Define("DefineAnimations('anim-idler', {Still = {'frame 0', 'random-wait 1 4'},"
		       "  Move = {'frame 0', 'wait 1'}})"
		       "DefineUnitType('unit-worker', {Animations = 'anim-idler', HitPoints = 30,"
		       "  TileSize = {1, 1}, NumDirections = 8, CanAttack = true, MaxAttackRange = 4, MinAttackRange = 1,"
		       "  RepairRange = 1, Harvester = true})"
		       "DefineUnitType('unit-tower', {HitPoints = 100, TileSize = {2, 2}, Building = true})"
		       "DefineUnitType('unit-farm', {HitPoints = 100, TileSize = {2, 2}, Building = true,"
		       "  BuilderOutside = true})"
		       "DefineUnitType('unit-mine', {HitPoints = 100, TileSize = {3, 3}, Building = true})");
		for (CPlayer &player : Players) {
			player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = 200;
			for (int &allow : player.Allow) {
				allow = 200;
			}
		}
		Players[0].SetName("Alice");
		Players[1].SetName("Bob");
		ThisPlayer = &Players[0];
		mkdir((UserDirectory + "logs").c_str(), 0755);
		spell.Slot = int(SpellTypeTable.size());
		spell.Range = 5;
		SpellTypeTable.push_back(&spell);
		NetworkSocket = -1;
		ClearPendingMessages();
		CleanReplayLog();
		CleanMessages();
	}

	void TearDown() override
	{
		EndReplayLog();
		CleanReplayLog();
		NetworkSocket = -1;
		ClearPendingMessages();
		SpellTypeTable.pop_back();
		GameSettings = Settings();
		CurrentMapPath[0] = '\0';
		ThisPlayer = nullptr;
		CleanMessages();
		OrdersWorldTest::TearDown();
	}

	static std::string ReadFile(const std::string &path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	static void WriteFile(const std::string &path, const std::string &text)
	{
		std::ofstream out(path, std::ios::binary);
		out << text;
	}

	std::string LogPath() const { return UserDirectory + "logs/log_of_tarvenoth_0.log"; }

	// The command lines of this game's log file, in order.
	std::vector<std::string> LogLines() const
	{
		std::vector<std::string> lines;
		std::istringstream in(ReadFile(LogPath()));
		for (std::string line; std::getline(in, line);) {
			if (line.rfind("Log( ", 0) == 0) {
				lines.push_back(line);
			}
		}
		return lines;
	}

	static std::string Seed() { return std::to_string(int32_t(SyncRandSeed)); }

public:
	SpellType spell;
};

#endif
