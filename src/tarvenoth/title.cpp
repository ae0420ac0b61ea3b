#include "tarvenoth/title.h"

#include "sound/music.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/movie.h"
#include "video/video.h"

TitleScreen **TitleScreens = nullptr;

// Set while a picture is shown; a key or a mouse button clears it.
static bool TitleRunning = false;

TitleScreen::~TitleScreen()
{
	if (Labels) {
		for (TitleScreenLabel **label = Labels; *label; ++label) {
			delete *label;
		}
		delete[] Labels;
	}
}

void FreeTitleScreens()
{
	if (!TitleScreens) {
		return;
	}
	for (TitleScreen **screen = TitleScreens; *screen; ++screen) {
		delete *screen;
	}
	delete[] TitleScreens;
	TitleScreens = nullptr;
}

static void TitleButtonPressed(unsigned)
{
	TitleRunning = false;
}

static void TitleKeyPressed(unsigned, unsigned)
{
	TitleRunning = false;
}

static void TitleButtonReleased(unsigned) {}
static void TitleMouseMoved(int, int) {}
static void TitleMouseExit() {}
static void TitleMouseEnter() {}
static void TitleKeyIgnored(unsigned, unsigned) {}

static void StartTitleMusic(const TitleScreen &screen)
{
	if (screen.Music.empty()) {
		return;
	}
	if (screen.Music == "none" || PlayMusic(screen.Music) == -1) {
		StopMusic();
	}
}

static void DrawTitleLabels(const TitleScreen &screen)
{
	if (!screen.Labels || !screen.Labels[0] || !screen.Labels[0]->Font ||
	    !screen.Labels[0]->Font->IsLoaded()) {
		return;
	}
	for (TitleScreenLabel **p = screen.Labels; *p; ++p) {
		const TitleScreenLabel &label = **p;
		if (!label.Font || !label.Font->IsLoaded()) {
			// Only the first label's font is asked for; a later label without a font of
			// its own has nothing to be drawn with.
			continue;
		}
		// Both coordinates scale with the screen width: the layout is 640 units wide.
		int x = int((long long)Video.Width * label.Xofs / 640);
		const int y = int((long long)Video.Width * label.Yofs / 640);
		if (label.Flags & TitleScreenLabelCenter) {
			x -= label.Font->Width(label.Text) / 2;
		}
		DrawText(x, y, label.Font, label.Text);
	}
}

static void ShowTitleImage(const TitleScreen &screen)
{
	EventCallback callbacks;
	callbacks.ButtonPressed = TitleButtonPressed;
	callbacks.ButtonReleased = TitleButtonReleased;
	callbacks.MouseMoved = TitleMouseMoved;
	callbacks.MouseExit = TitleMouseExit;
	callbacks.MouseEnter = TitleMouseEnter;
	callbacks.KeyPressed = TitleKeyPressed;
	callbacks.KeyReleased = TitleKeyIgnored;
	callbacks.KeyRepeated = TitleKeyIgnored;
	callbacks.NetworkEvent = nullptr;
	EventCallback *old = GetCallbacks();
	TitleRunning = true;
	SetCallbacks(&callbacks);

	CGraphic *g = CGraphic::New(screen.Image);
	g->Load();
	if (screen.StretchImage) {
		g->Resize(Video.Width, Video.Height);
	}

	// 30 frames a second; without a time-out (-1) only a key or a button ends the screen.
	const long long frames = screen.Timeout > 0 ? (long long)screen.Timeout * 30 : -1;
	for (long long frame = 0; TitleRunning && (frames < 0 || frame < frames); ++frame) {
		g->DrawClip((Video.Width - g->getWidth()) / 2, (Video.Height - g->getHeight()) / 2);
		DrawTitleLabels(screen);
		Invalidate();
		PresentFrame();
		WaitForNextFrame();
	}
	TitleRunning = false;

	SetCallbacks(old);
	CGraphic::Free(g);
}

void ShowTitleScreens()
{
	// Without a video mode (a start script that opened none) there is nothing to show on.
	if (!TitleScreens || !ScreenSurface) {
		return;
	}
	const int volume = GetMusicVolume();
	SetMusicVolume(255);
	SetVideoSync();

	for (TitleScreen **p = TitleScreens; *p; ++p) {
		const TitleScreen &screen = **p;
		StartTitleMusic(screen);
		if (PlayMovie(screen.Image) == 0) {
			// The movie's sound track took the music's place: the screen's own music
			// starts again (or stays stopped for "none").
			StartTitleMusic(screen);
		} else {
			ShowTitleImage(screen);
		}
		Video.ClearScreen();
	}

	Invalidate();
	SetMusicVolume(volume);
}
