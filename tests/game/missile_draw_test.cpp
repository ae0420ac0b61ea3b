// Drawing missiles in software: the frame a sprite frame number picks (mirrored or mapped
// onto a sheet without mirrored copies) and the screen position in a viewport.

#include "game/missile_fixture.h"

#include "map/viewport.h"
#include "video/graphic_test_screen.h"

namespace {

struct DrawCase
{
	bool Flip;
	int Directions;
	int Frame;
	int MarkX, MarkY;  // where the frame's one white pixel lands; -1 when nothing is drawn
};

std::ostream &operator<<(std::ostream &os, const DrawCase &c)
{
	return os << (c.Flip ? "flip " : "full sheet ") << c.Directions << " headings, frame " << c.Frame;
}

} // namespace

class MissileDrawTest : public MissileWorldTest, public ::testing::WithParamInterface<DrawCase>
{
protected:
	void TearDown() override
	{
		// Later tests of the program expect no screen (colours in their packed form).
		ScreenSurface = nullptr;
		MissileWorldTest::TearDown();
	}
};

// A sheet of four 4x4 frames; frame i is transparent but for a white pixel at (i, i).
TEST_P(MissileDrawTest, DrawsTheFrameItsNumberPicks)
{
	const DrawCase &c = GetParam();
	graphic_test::OpenScreen(64, 32, 32);
	std::vector<SDL_Color> palette = {{255, 0, 255, 0}, {255, 255, 255, 0}};
	std::vector<uint8_t> pixels(16 * 4, 0);
	for (int i = 0; i < 4; ++i) {
		pixels[i * 16 + i * 4 + i] = 1;
	}
	ASSERT_TRUE(graphic_test::WritePng(data.path() + "/marks.png", 16, 4, pixels, &palette, 0));
	MissileType &type = DefineMissile("missile-marks", std::string("File = 'marks.png', Size = {4, 4}, Frames = 4, ") +
	                                  "Flip = " + (c.Flip ? "true" : "false") + ", NumDirections = " +
	                                  std::to_string(c.Directions));
	LoadMissileSprites();

	// The viewport's corner shows map pixel (40, 8) at screen (10, 5).
	CViewport vp;
	vp.X = 10;
	vp.Y = 5;
	vp.MapX = 1;
	vp.OffsetX = 8;
	vp.OffsetY = 8;
	Missile *m = MakeMissile(&type, 52, 30, 52, 30);  // top-left at map pixel (50, 28)
	m->SpriteFrame = c.Frame;
	const uint32_t white = graphic_test::Rgb(255, 255, 255);
	graphic_test::Clear(0);
	m->DrawMissile(vp);
	if (c.MarkX < 0) {
		EXPECT_EQ(0, graphic_test::CountChanged(0));
	} else {
		EXPECT_EQ(1, graphic_test::CountChanged(0));
		EXPECT_EQ(white, graphic_test::GetPixel(20 + c.MarkX, 25 + c.MarkY));
	}
}

INSTANTIATE_TEST_SUITE_P(Frames, MissileDrawTest, ::testing::Values(
	DrawCase{true, 1, 2, 2, 2},
	DrawCase{true, 1, ~1, 2, 1},    // frame 1 mirrored
	DrawCase{false, 4, 1, 1, 1},    // three columns per step, the sheet holds all four
	DrawCase{false, 4, ~1, 3, 3},   // the west heading has a frame of its own
	DrawCase{false, 4, 3, -1, -1},  // step 1 lies beyond the sheet: nothing drawn
	DrawCase{true, 1, 5, -1, -1}));
