// The engine's cursor: its animation by the cursor's rate, and drawing in software mode with
// the screen area under it saved and put back pixel for pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/editor.h"
#include "support/test_support.h"
#include "video/cursor.h"
#include "game/game.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace {

using namespace graphic_test;

// ---------------------------------------------------------------------------------------
// Animation

class CursorAnimation : public ::testing::Test
{
protected:
	void SetUp() override
	{
		sheet.NumFrames = 4;
		cursor.G = &sheet;
		GameCursor = &cursor;
		CursorStepTicks = 0;
	}
	void TearDown() override { GameCursor = nullptr; }
	CGraphic sheet;
	CCursor cursor;
};

TEST_F(CursorAnimation, StepsTwoRatesApartAndWrapsAtTheLastFrame)
{
	cursor.FrameRate = 100;
	// Frames every 33 ms from tick 1000: a step at 1000, then at the first tick after 1200,
	// then after 1431, and so on.
	std::vector<uint32_t> steps;
	std::vector<int> shown;
	int last = cursor.SpriteFrame;
	for (uint32_t t = 1000; t < 2000; t += 33) {
		AnimateCursor(t);
		if (cursor.SpriteFrame != last) {
			steps.push_back(t);
			shown.push_back(cursor.SpriteFrame);
			last = cursor.SpriteFrame;
		}
	}
	EXPECT_EQ(steps, (std::vector<uint32_t>{1000, 1231, 1462, 1693, 1924}));
	EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(CursorAnimation, StillCursorsAndNoCursorDoNotMove)
{
	cursor.FrameRate = 0;
	AnimateCursor(5000);
	EXPECT_EQ(cursor.SpriteFrame, 0);
	EXPECT_EQ(CursorStepTicks, 0u);

	cursor.FrameRate = 10;
	GameCursor = nullptr;
	AnimateCursor(5000);
	EXPECT_EQ(cursor.SpriteFrame, 0);
	EXPECT_EQ(CursorStepTicks, 0u);
}

TEST(CursorLookup, FindsTheFirstCursorOfTheNameExactly)
{
	Cursors.clear();
	Cursors.emplace_back();
	Cursors.back().Ident = "cursor-point";
	Cursors.emplace_back();
	Cursors.back().Ident = "cursor-glass";
	CCursor *first = &Cursors.front();
	// Defining more cursors keeps the earlier ones where they are.
	for (int i = 0; i < 100; ++i) {
		Cursors.emplace_back();
	}
	EXPECT_EQ(CursorByIdent("cursor-point"), first);
	EXPECT_EQ(CursorByIdent("cursor-glass")->Ident, "cursor-glass");
	EXPECT_EQ(CursorByIdent("Cursor-Point"), nullptr);
	EXPECT_EQ(CursorByIdent("cursor"), nullptr);
	CleanCursors();
	EXPECT_TRUE(Cursors.empty());
}

// ---------------------------------------------------------------------------------------
// Drawing with the saved background

// A 4 x 4 cursor sheet of two frames (8 x 4 pixels): frame 0 is a red square with a
// transparent centre, frame 1 is all blue.
class CursorBackground : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(40, 30, 32), nullptr);
		std::vector<uint8_t> rgba(8 * 4 * 4, 0);
		for (int y = 0; y < 4; ++y) {
			for (int x = 0; x < 8; ++x) {
				uint8_t *p = &rgba[size_t(y * 8 + x) * 4];
				if (x >= 4) {
					p[2] = 255;
					p[3] = 255;
				} else if (x == 0 || x == 3 || y == 0 || y == 3) {
					p[0] = 255;
					p[3] = 255;
				}
			}
		}
		ASSERT_TRUE(WritePng(dir / "cursor.png", 8, 4, rgba));
		Cursors.clear();
		Cursors.emplace_back();
		cursor = &Cursors.back();
		cursor->Ident = "cursor-point";
		cursor->G = CGraphic::New(dir / "cursor.png", 4, 4);
		cursor->HotX = 1;
		cursor->HotY = 2;
		LoadCursors();
		ASSERT_NE(cursor->G->Surface, nullptr);
		GameCursor = cursor;
		GameRunning = false;
		// A background where every pixel differs from every other.
		for (int y = 0; y < 30; ++y) {
			for (int x = 0; x < 40; ++x) {
				SetPixel(x, y, Rgb(x * 6, y * 8, 77));
			}
		}
		before = Snapshot();
	}
	void TearDown() override
	{
		CleanCursors();
		GameRunning = false;
	}
	std::vector<uint32_t> Snapshot()
	{
		std::vector<uint32_t> out;
		for (int y = 0; y < 30; ++y) {
			for (int x = 0; x < 40; ++x) {
				out.push_back(GetPixel(x, y));
			}
		}
		return out;
	}
	testing_support::TempDir dir;
	CCursor *cursor = nullptr;
	std::vector<uint32_t> before;
};

TEST_F(CursorBackground, DrawsTheFrameAtTheHotSpotAndPutsTheScreenBack)
{
	CursorX = 10;
	CursorY = 10;
	DrawCursor();
	// Frame 0 with its top left corner at (9, 8): the red outline, the centre untouched.
	const uint32_t red = Rgb(255, 0, 0);
	EXPECT_EQ(GetPixel(9, 8), red);
	EXPECT_EQ(GetPixel(12, 11), red);
	EXPECT_EQ(GetPixel(10, 9), before[9 * 40 + 10]);
	EXPECT_EQ(GetPixel(8, 8), before[8 * 40 + 8]);
	EXPECT_EQ(GetPixel(13, 8), before[8 * 40 + 13]);

	RestoreCursorBackground();
	EXPECT_EQ(Snapshot(), before);
	EXPECT_TRUE(PaddingUntouched());

	// The frame shown follows the animation; the frame wait's present puts it back too.
	cursor->SpriteFrame = 1;
	DrawCursor();
	EXPECT_EQ(GetPixel(10, 9), Rgb(0, 0, 255));
	PresentFrame();
	EXPECT_EQ(Snapshot(), before);
}

TEST_F(CursorBackground, ACursorHalfOffTheScreenIsRestoredToTheEdge)
{
	const struct {
		int x, y;
	} places[] = {{0, 0}, {40, 30}, {39, 1}, {1, 29}, {-2, 5}};
	for (const auto &p : places) {
		SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
		CursorX = p.x;
		CursorY = p.y;
		DrawCursor();
		RestoreCursorBackground();
		EXPECT_EQ(Snapshot(), before);
		EXPECT_TRUE(PaddingUntouched());
	}
}

TEST_F(CursorBackground, NothingIsSavedDuringAGameOrAnEditor)
{
	CursorX = 20;
	CursorY = 20;
	const uint32_t red = Rgb(255, 0, 0);
	for (int which = 0; which < 3; ++which) {
		SCOPED_TRACE(which);
		GameRunning = which == 0;
		Editor.Running = which == 1 ? EditorEditing : EditorNotRunning;
		PatchEditorRunning = which == 2;
		DrawCursor();
		RestoreCursorBackground();
		// The game redraws the whole screen every frame: the cursor stays until then.
		EXPECT_EQ(GetPixel(19, 18), red);
		for (int y = 18; y < 22; ++y) {
			for (int x = 19; x < 23; ++x) {
				SetPixel(x, y, before[size_t(y) * 40 + x]);
			}
		}
	}
	GameRunning = false;
	Editor.Running = EditorNotRunning;
	PatchEditorRunning = false;
}

TEST_F(CursorBackground, NoCursorDrawsAndSavesNothing)
{
	GameCursor = nullptr;
	CursorX = 20;
	CursorY = 20;
	DrawCursor();
	EXPECT_EQ(Snapshot(), before);
	// A background saved for an earlier cursor is not put back without one.
	for (int x = 0; x < 40; ++x) {
		SetPixel(x, 20, 0);
	}
	const std::vector<uint32_t> changed = Snapshot();
	RestoreCursorBackground();
	EXPECT_EQ(Snapshot(), changed);
}

} // namespace
