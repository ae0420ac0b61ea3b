// A whole frame of a game of the demo drawn in software mode: the engine's own blits give
// the screen SDL's blits would give, byte for byte, frame after frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "game/selection.h"
#include "map/map.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "unit/cache_world_fixture.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/blit.h"
#include "video/graphic_test_screen.h"

namespace {

class GameFrameTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		ASSERT_NE(nullptr, graphic_test::OpenScreen(800, 600, 32));
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
		for (const char *script : {"variables", "animations", "constructions", "units", "icons", "patches",
		                           "fonts", "ui"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
		CleanUnits();
		InitUnits();
		Map.Clean();
		Map.Info.Clear();
		CleanPlayers();
		InitSettings();
		UI.MapArea.EndX = 799;
		UI.MapArea.EndY = 591;
	}
	void TearDown() override
	{
		GameRunning = false;
		UseEngineBlits = true;
		CleanGame();
		InitSettings();
		// Later tests of the program expect no screen (colours in their packed form).
		ScreenSurface = nullptr;
		CacheWorldTest::TearDown();
	}

	std::vector<Uint8> Screen() const
	{
		const Uint8 *p = static_cast<const Uint8 *>(ScreenSurface->pixels);
		return std::vector<Uint8>(p, p + static_cast<size_t>(ScreenSurface->pitch) * ScreenSurface->h);
	}
	void SetScreen(const std::vector<Uint8> &bytes)
	{
		memcpy(ScreenSurface->pixels, bytes.data(), bytes.size());
	}
};

TEST_F(GameFrameTest, EngineBlitsDrawTheSameFramesAsSdl)
{
	CreateGame("maps/ember-basin.smp", &Map);
	ASSERT_NE(nullptr, ThisPlayer);
	// Crowds of both players' workers, and translucent shells over some of them.
	CUnitType *worker = UnitTypeByIdent("unit-cinderhand");
	ASSERT_NE(nullptr, worker);
	int placed = 0;
	for (int y = 0; y < Map.Info.MapHeight && placed < 300; ++y) {
		for (int x = (y * 5) % 3; x < Map.Info.MapWidth && placed < 300; x += 1 + (x + y) % 2) {
			if (UnitTypeCanBeAt(*worker, x, y) && MakeUnitAndPlace(x, y, *worker, &Players[placed % 2])) {
				++placed;
			}
		}
	}
	ASSERT_GT(placed, 200);
	// Seen, explored and unexplored fields, with every kind of fog edge between them.
	for (int y = 9; y < Map.Info.MapHeight; ++y) {
		for (int x = 0; x < Map.Info.MapWidth; ++x) {
			if ((x * 7 + y * 3) % 5 != 0) {
				Map.Field(x, y)->Visible[ThisPlayer->Index] = (x + 2 * y) % 7 == 0 ? 0 : 1;
			}
		}
	}
	for (int i = 0, selected = 0; i < NumUnits && selected < 9; ++i) {
		if (Units[i]->Player == ThisPlayer && SelectUnit(*Units[i])) {
			++selected;
		}
	}
	UI.Minimap.Update();
	GameRunning = true;

	// What lay on the screen before counts: translucent pixels mix with it.
	std::vector<Uint8> before = Screen();
	for (size_t i = 0; i < before.size(); ++i) {
		before[i] = static_cast<Uint8>(i * 2654435761u >> 13);
	}
	std::vector<std::vector<Uint8>> frames[2];
	for (int engine = 0; engine < 2; ++engine) {
		UseEngineBlits = engine == 1;
		SetScreen(before);
		for (int frame = 0; frame < 2; ++frame) {
			UpdateDisplay();
			frames[engine].push_back(Screen());
			// The next frame is seen from elsewhere.
			UI.SelectedViewport->Set(UI.SelectedViewport->MapX + 3, UI.SelectedViewport->MapY + 2, 7, 5);
		}
		UI.SelectedViewport->Set(0, 0, 0, 0);
	}
	for (int frame = 0; frame < 2; ++frame) {
		ASSERT_EQ(frames[0][frame].size(), frames[1][frame].size());
		size_t first = 0;
		while (first < frames[0][frame].size() && frames[0][frame][first] == frames[1][frame][first]) {
			++first;
		}
		EXPECT_EQ(frames[0][frame].size(), first)
			<< "frame " << frame << " differs first at byte " << first << " (row "
			<< first / ScreenSurface->pitch << ", column " << first % ScreenSurface->pitch / 4 << ")";
	}
	EXPECT_NE(frames[1][0], before) << "the frame drew nothing";
}

} // namespace
