// Writes the seeds of the save-game and replay corpora: the demo's Ember Basin played for a
// few seconds with orders of every common kind, its command log (the replay) and a save game
// taken in the middle, and a save game of a small map, all as plain text. Built with the fuzz targets:
//
//     build-fuzz/tarvenoth-fuzz-seeds fuzz/corpus
//
// The seeds are kept in the repository; this only needs running again when they are to change.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "network/commands.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unit.h"
#include "unit/unittype.h"

namespace {

CUnit *UnitOf(const char *ident, int player, int skip = 0)
{
	for (int i = 0; i < NumUnits; ++i) {
		CUnit *u = Units[i];
		if (u->Type->Ident == ident && u->Player->Index == player && !u->Destroyed && skip-- == 0) {
			return u;
		}
	}
	return nullptr;
}

bool Copy(const std::string &from, const std::string &to)
{
	std::string text;
	ReadFileToString(from, text);
	FILE *f = fopen(to.c_str(), "wb");
	if (text.empty() || !f) {
		fprintf(stderr, "cannot copy %s to %s\n", from.c_str(), to.c_str());
		return false;
	}
	fwrite(text.data(), 1, text.size(), f);
	fclose(f);
	printf("%s: %zu bytes\n", to.c_str(), text.size());
	return true;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
		return 2;
	}
	// The engine's set-up changes the working folder.
	char *full = realpath(argv[1], nullptr);
	if (!full) {
		perror(argv[1]);
		return 1;
	}
	const std::string corpus = full;
	free(full);
	fuzz::InitEngine();
	fuzz::LoadDemoDefinitions();
	if (!fuzz::StartGame("maps/ember-basin.smp")) {
		return 1;
	}
	CUnit *worker = UnitOf("unit-cinderhand", 0);
	CUnit *other = UnitOf("unit-cinderhand", 0, 1);
	CUnit *guard = UnitOf("unit-ashguard", 0);
	CUnit *hall = UnitOf("unit-kiln-hall", 0);
	CUnit *tap = UnitOf("unit-magma-tap", 0);
	CUnit *enemy = UnitOf("unit-ashguard", 1);
	if (!worker || !other || !guard || !hall || !tap || !enemy) {
		fprintf(stderr, "the demo's units are not where they were\n");
		return 1;
	}
	for (int cycle = 1; cycle <= 200; ++cycle) {
		switch (cycle) {
			case 5: SendCommandMove(*guard, 12, 12, 1); break;
			case 8: SendCommandResource(*worker, *tap, 1); break;
			case 12: SendCommandTrain(*hall, *UnitTypeByIdent("unit-cinderhand"), 1); break;
			case 20: SendCommandPatrol(*guard, 14, 9, 0); break;
			case 30: SendCommandBuild(*other, 12, 4, *UnitTypeByIdent("unit-sun-vane"), 1); break;
			case 60: SendCommandAttack(*guard, enemy->X, enemy->Y, enemy, 1); break;
			case 70: SendCommandStandGround(*guard, 0); break;
			case 90: SendCommandStop(*guard); break;
			case 120: SendCommandDiplomacy(0, 1, 1); break;
			case 150: SendCommandCancelTrain(*hall, 0, nullptr); break;
		}
		fuzz::RunLoopPass();
		if (cycle == 100 && SaveGame("seed") != 0) {
			fprintf(stderr, "the game was not saved\n");
			return 1;
		}
	}
	EndReplayLog();
	if (!Copy(CommandLogFileName(), UserDirectory + "logs/ember-basin.log")) {
		return 1;
	}
	fuzz::EndGame();

	// A save game of a small map of its own, which the fuzzer can mutate much faster.
	// fuzz/maps/tiny.smp, in the data folder of the fuzz targets.
	const std::string tiny = "maps/tiny.smp";
	if (!fuzz::StartGame(tiny)) {
		return 1;
	}
	SendCommandMove(*UnitOf("unit-cinderhand", 0), 7, 7, 1);
	SendCommandTrain(*UnitOf("unit-kiln-hall", 0), *UnitTypeByIdent("unit-cinderhand"), 1);
	for (int cycle = 1; cycle <= 40; ++cycle) {
		fuzz::RunLoopPass();
	}
	if (SaveGame("tiny") != 0) {
		return 1;
	}
	mkdir((corpus + "/replay").c_str(), 0755);
	mkdir((corpus + "/savegame").c_str(), 0755);
	const bool ok = Copy(UserDirectory + "logs/ember-basin.log", corpus + "/replay/ember-basin.log") &&
	                Copy(UserDirectory + "save/seed.gz", corpus + "/savegame/ember-basin.sav") &&
	                Copy(UserDirectory + "save/tiny.gz", corpus + "/savegame/tiny.sav");
	fuzz::EndGame();
	return ok ? 0 : 1;
}
