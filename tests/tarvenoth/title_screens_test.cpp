// The title screens: shown frame by frame through the frame wait under a clock the test
// drives, ended by their time-out or by a key or a mouse button, with the picture centred
// and the labels placed on a layout 640 units wide.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tarvenoth/title.h"
#include "ui/input.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace {

using namespace graphic_test;

uint32_t FakeNow = 0;
// Runs once in each frame's wait, with the number of the frame being waited for (1 = the
// first frame of the run).
std::function<void(unsigned)> OnFrame;
uint32_t FirstFrame = 0;

uint32_t FakeTicks()
{
	return FakeNow;
}

void FakeDelay(uint32_t ms)
{
	FakeNow += ms;
	if (OnFrame) {
		OnFrame(FrameCounter - FirstFrame);
	}
}

void PushKey()
{
	SDL_Event e = {};
	e.type = SDL_KEYDOWN;
	e.key.type = SDL_KEYDOWN;
	e.key.state = SDL_PRESSED;
	e.key.keysym.sym = SDLK_SPACE;
	e.key.keysym.unicode = ' ';
	SDL_PushEvent(&e);
}

void PushButton()
{
	SDL_Event e = {};
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.type = SDL_MOUSEBUTTONDOWN;
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = SDL_PRESSED;
	e.button.x = 10;
	e.button.y = 10;
	SDL_PushEvent(&e);
}

void PushMotion(int x)
{
	SDL_Event e = {};
	e.type = SDL_MOUSEMOTION;
	e.motion.type = SDL_MOUSEMOTION;
	e.motion.x = Uint16(x);
	e.motion.y = 5;
	SDL_PushEvent(&e);
}

class TitleScreensTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(800, 600, 32, false), nullptr);
		static const TickSource fake = {FakeTicks, FakeDelay};
		SetTickSource(&fake);
		FakeNow = 1000;
		NextFrameTicks = 0;
		VideoSyncSpeed = 100;
		SetCallbacks(nullptr);
		SDL_Event drop;
		while (SDL_PollEvent(&drop)) {
		}
		// A 20 x 10 picture of one colour.
		std::vector<uint8_t> rgba(20 * 10 * 4);
		for (size_t i = 0; i < rgba.size(); i += 4) {
			rgba[i] = 200;
			rgba[i + 1] = 60;
			rgba[i + 2] = 20;
			rgba[i + 3] = 255;
		}
		picture = dir / "title.png";
		ASSERT_TRUE(WritePng(picture, 20, 10, rgba));
	}
	void TearDown() override
	{
		OnFrame = nullptr;
		SetTickSource(nullptr);
		FreeTitleScreens();
		// The presses are never released: a button left held would end a later test's
		// screen as a long press.
		MouseButtons = 0;
		ClickButton = 0;
		ClickPhase = 0;
		HeldKey = 0;
		HeldKeyChar = 0;
	}
	// One screen of the picture.
	TitleScreen *Define(int timeout, bool stretch = true)
	{
		FreeTitleScreens();
		TitleScreens = new TitleScreen *[2]();
		TitleScreens[0] = new TitleScreen;
		TitleScreens[0]->Image = picture;
		TitleScreens[0]->Timeout = timeout;
		TitleScreens[0]->StretchImage = stretch;
		return TitleScreens[0];
	}
	// Shows the title screens and returns the number of frames they took. A run that
	// would never end is stopped with a key after 1000 frames and reported.
	unsigned Show()
	{
		FirstFrame = FrameCounter;
		auto user = OnFrame;
		OnFrame = [user](unsigned frame) {
			if (user) {
				user(frame);
			}
			if (frame == 1000) {
				ADD_FAILURE() << "the title screen did not end";
				PushKey();
			}
		};
		ShowTitleScreens();
		OnFrame = nullptr;
		return FrameCounter - FirstFrame;
	}
	testing_support::TempDir dir;
	std::string picture;
};

TEST_F(TitleScreensTest, TimeoutCountsThirtyFramesASecondAndMotionDoesNotEndIt)
{
	Define(2);
	OnFrame = [](unsigned frame) {
		if (frame % 5 == 0) {
			PushMotion(int(frame));
		}
	};
	EventCallback own;
	SetCallbacks(&own);
	EXPECT_EQ(Show(), 60u);
	EXPECT_EQ(GetCallbacks(), &own) << "the previous event table is installed again";
	// The screen is cleared afterwards.
	EXPECT_EQ(GetPixel(400, 300), Rgb(0, 0, 0));
}

TEST_F(TitleScreensTest, AKeyOrAMouseButtonEndsTheScreen)
{
	const struct {
		const char *name;
		void (*press)();
		int timeout;
	} cases[] = {
		{"key, no time-out", PushKey, 0},
		{"button, no time-out", PushButton, 0},
		{"key before the time-out", PushKey, 2},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Define(c.timeout);
		auto press = c.press;
		OnFrame = [press](unsigned frame) {
			if (frame == 10) {
				press();
			}
		};
		// The event is read while frame 10 is waited for: the loop stops before frame 11.
		EXPECT_EQ(Show(), 10u);
	}
}

TEST_F(TitleScreensTest, EveryScreenIsShownInTurn)
{
	FreeTitleScreens();
	TitleScreens = new TitleScreen *[3]();
	for (int i = 0; i < 2; ++i) {
		TitleScreens[i] = new TitleScreen;
		TitleScreens[i]->Image = picture;
		TitleScreens[i]->Timeout = i + 1;
	}
	EXPECT_EQ(Show(), 90u);
	// Without screens, or without a video mode, nothing happens.
	FreeTitleScreens();
	EXPECT_EQ(Show(), 0u);
	Define(1);
	SDL_Surface *screen = ScreenSurface;
	ScreenSurface = nullptr;
	EXPECT_EQ(Show(), 0u);
	ScreenSurface = screen;
}

TEST_F(TitleScreensTest, ThePictureIsCentredOrStretched)
{
	struct Seen {
		uint32_t centre = 0, corner = 0, left = 0, right = 0;
	};
	for (bool stretch : {false, true}) {
		SCOPED_TRACE(stretch);
		Define(1, stretch);
		Seen seen;
		OnFrame = [&seen](unsigned frame) {
			if (frame == 3) {
				seen = {GetPixel(400, 300), GetPixel(0, 0), GetPixel(390, 295), GetPixel(389, 295)};
			}
		};
		Show();
		const uint32_t colour = Rgb(200, 60, 20);
		EXPECT_EQ(seen.centre, colour);
		// Unstretched, the 20 x 10 picture lies at ((800 - 20) / 2, (600 - 10) / 2).
		EXPECT_EQ(seen.left, colour);
		EXPECT_EQ(seen.corner, stretch ? colour : Rgb(0, 0, 0));
		EXPECT_EQ(seen.right, stretch ? colour : Rgb(0, 0, 0));
	}
}

// A font whose glyphs fill their 8 x 8 cells; the sheet has a spare last row.
class TitleLabelsTest : public TitleScreensTest
{
protected:
	void SetUp() override
	{
		TitleScreensTest::SetUp();
		const int cols = 16, rows = 4;
		std::vector<uint8_t> cells(size_t(cols * 8) * rows * 8, 1);
		std::vector<SDL_Color> palette(10, SDL_Color{0, 0, 0, 0});
		ASSERT_TRUE(WritePng(dir / "font.png", cols * 8, rows * 8, cells, &palette, 9));
		font = CFont::New("title-test", CGraphic::New(dir / "font.png", 8, 8));
		font->G->Load();
		font->MeasureWidths();
		CFontColor *ink = CFontColor::New("title-ink");
		for (CColor &c : ink->Colors) {
			c = CColor(250, 250, 0);
		}
		SetDefaultTextColors("title-ink", "title-ink");
	}
	// The bounds of the ink in the frame's screen.
	SDL_Rect InkArea()
	{
		const uint32_t ink = Rgb(250, 250, 0);
		int x1 = 800, y1 = 600, x2 = -1, y2 = -1;
		for (int y = 0; y < 600; ++y) {
			for (int x = 0; x < 800; ++x) {
				if (GetPixel(x, y) == ink) {
					x1 = std::min(x1, x);
					y1 = std::min(y1, y);
					x2 = std::max(x2, x);
					y2 = std::max(y2, y);
				}
			}
		}
		return SDL_Rect{Sint16(x1), Sint16(y1), Uint16(x2 - x1 + 1), Uint16(y2 - y1 + 1)};
	}
	void AddLabels(TitleScreen *screen, const std::vector<TitleScreenLabel> &labels)
	{
		screen->Labels = new TitleScreenLabel *[labels.size() + 1]();
		for (size_t i = 0; i < labels.size(); ++i) {
			screen->Labels[i] = new TitleScreenLabel(labels[i]);
		}
	}
	CFont *font = nullptr;
};

TEST_F(TitleLabelsTest, LabelsArePlacedByTheScreenWidth)
{
	ASSERT_TRUE(font->IsLoaded());
	const int w = font->Width("AB");
	ASSERT_GT(w, 0);
	const struct {
		const char *name;
		int flags;
		int x;
	} cases[] = {
		{"left edge", 0, 400},
		{"centred", TitleScreenLabelCenter, 400 - w / 2},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		TitleScreen *screen = Define(1);
		TitleScreenLabel label;
		label.Text = "AB";
		label.Font = font;
		label.Xofs = 320;
		label.Yofs = 240;
		label.Flags = c.flags;
		AddLabels(screen, {label});
		SDL_Rect area = {};
		OnFrame = [&](unsigned frame) {
			if (frame == 2) {
				area = InkArea();
			}
		};
		Show();
		// On an 800 pixel wide screen, (320, 240) of the layout is (400, 300).
		EXPECT_EQ(area.x, c.x);
		EXPECT_EQ(area.y, 300);
		EXPECT_EQ(area.h, 8);
	}
}

TEST_F(TitleLabelsTest, LabelsNeedTheFirstLabelsFont)
{
	TitleScreen *screen = Define(1);
	TitleScreenLabel first;
	first.Text = "A";
	TitleScreenLabel second;
	second.Text = "B";
	second.Font = font;
	AddLabels(screen, {first, second});
	int inked = -1;
	OnFrame = [&](unsigned frame) {
		if (frame == 2) {
			inked = CountChanged(Rgb(200, 60, 20));
		}
	};
	Show();
	EXPECT_EQ(inked, 0);
}

} // namespace
