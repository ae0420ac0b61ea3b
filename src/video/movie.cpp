/*
 * Plays an Ogg Theora movie, with its Vorbis track if it has one, until the stream ends or
 * MovieStop becomes true. PlayMovie opens the file, works out the target rectangle, picks a
 * MovieScreen for software or OpenGL output and then runs its own loop with its own event
 * callbacks. In that loop Ogg pages become packets, packets become decoded frames, and a frame
 * reaches Show only when the clock says it is due. The input handlers talk to the loop only
 * through MovieStop. The callbacks found at the start are put back at the end.
 */
#include "video/movie.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "network/network.h"
#include "sound/music.h"
#include "sound/ogg.h"
#include "tarvenoth/iolib.h"
#include "video/video.h"

// Polled once per pass of the loop in PlayMovie, which clears it just before playback, so a value
// left from an earlier movie has no effect.
bool MovieStop = false;

namespace {

void MovieKeyPressed(unsigned, unsigned)
{
	MovieStop = true;
}

void MovieButtonPressed(unsigned)
{
	MovieStop = true;
}

// Empty handlers for events that must not end the movie: releases, repeats and mouse movement
// leave MovieStop alone.
void MovieButtonIgnored(unsigned) {}
void MovieMouseMoved(int, int) {}
void MovieMouseIgnored() {}
void MovieKeyIgnored(unsigned, unsigned) {}

EventCallback MakeMovieCallbacks()
{
	EventCallback callbacks;
	callbacks.ButtonPressed = MovieButtonPressed;
	callbacks.ButtonReleased = MovieButtonIgnored;
	callbacks.MouseMoved = MovieMouseMoved;
	callbacks.MouseExit = MovieMouseIgnored;
	callbacks.MouseEnter = MovieMouseIgnored;
	callbacks.KeyPressed = MovieKeyPressed;
	callbacks.KeyReleased = MovieKeyIgnored;
	callbacks.KeyRepeated = MovieKeyIgnored;
	// Network packets keep going to the normal handler while the movie has control of the events.
	callbacks.NetworkEvent = ReceiveNetworkPacket;
	return callbacks;
}

// Static lifetime matters: SetCallbacks is given the address of this object, not a temporary.
EventCallback MovieCallbacks = MakeMovieCallbacks();

// Doubles from 1 until n is reached: 640 gives 1024, 512 stays 512, and zero or less gives 1.
int NextPowerOfTwo(int n)
{
	int p = 1;
	while (p < n) {
		p <<= 1;
	}
	return p;
}

// Where the picture goes: a YUV overlay in software mode, a texture in OpenGL mode.
class MovieScreen
{
public:
	virtual ~MovieScreen() = default;
	// Shows the decoded frame's picture (w x h at offset x, y of the frame).
	virtual void Show(const th_ycbcr_buffer frame, int x, int y) = 0;
};

// Rows of a plane, clipped to the plane: a broken stream must not make the copy read
// outside the decoded frame.
const unsigned char *PlaneRow(const th_img_plane &plane, int row, int column, int width)
{
	// A row that does not fit completely is refused, not shortened: column 8 with width 640 in a
	// plane 640 wide ends at 648 and yields null. Callers then skip the row.
	if (row < 0 || row >= plane.height || column < 0 || column + width > plane.width) {
		return nullptr;
	}
	return plane.data + (long)row * plane.stride + column;
}

// Takes ownership of the overlay and frees it in the destructor. The overlay has the movie's own
// size; SDL scales it to Rect on display.
class OverlayScreen : public MovieScreen
{
public:
	OverlayScreen(SDL_Overlay *overlay, const MovieRect &rect) : Overlay(overlay)
	{
		Rect.x = Sint16(rect.X);
		Rect.y = Sint16(rect.Y);
		Rect.w = Uint16(rect.W);
		Rect.h = Uint16(rect.H);
	}
	~OverlayScreen() override { SDL_FreeYUVOverlay(Overlay); }

	void Show(const th_ycbcr_buffer frame, int x, int y) override
	{
		const bool lockScreen = SDL_MUSTLOCK(ScreenSurface);
		if (lockScreen && SDL_LockSurface(ScreenSurface) < 0) {
			return;
		}
		// The screen lock is already held here, so a failure has to release it before leaving.
		if (SDL_LockYUVOverlay(Overlay) < 0) {
			if (lockScreen) {
				SDL_UnlockSurface(ScreenSurface);
			}
			return;
		}
		const int w = Overlay->w;
		const int h = Overlay->h;
		// Copied row by row because the decoder's stride and the overlay's pitch can both differ
		// from the visible width.
		for (int i = 0; i < h; ++i) {
			if (const unsigned char *row = PlaneRow(frame[0], y + i, x, w)) {
				memcpy(Overlay->pixels[0] + i * Overlay->pitches[0], row, size_t(w));
			}
		}
		// YV12 keeps V before U; Theora gives Cb (U) in plane 1 and Cr (V) in plane 2.
		for (int j = 0; j < h / 2; ++j) {
			if (const unsigned char *row = PlaneRow(frame[2], y / 2 + j, x / 2, w / 2)) {
				memcpy(Overlay->pixels[1] + j * Overlay->pitches[1], row, size_t(w / 2));
			}
			if (const unsigned char *row = PlaneRow(frame[1], y / 2 + j, x / 2, w / 2)) {
				memcpy(Overlay->pixels[2] + j * Overlay->pitches[2], row, size_t(w / 2));
			}
		}
		SDL_UnlockYUVOverlay(Overlay);
		if (lockScreen) {
			SDL_UnlockSurface(ScreenSurface);
		}
		// Displayed only after both locks are released.
		SDL_DisplayYUVOverlay(Overlay, &Rect);
	}

private:
	SDL_Overlay *Overlay;
	SDL_Rect Rect;
};

// Converts each frame to RGBA in Pixels, uploads it to one texture and draws that as a quad. The
// constructor, Show and the destructor all make GL calls, so each needs the GL context to be
// current.
class TextureScreen : public MovieScreen
{
public:
	TextureScreen(int w, int h, const MovieRect &rect) : W(w), H(h), Rect(rect), Pixels(size_t(w) * h * 4)
	{
		TextureW = NextPowerOfTwo(w);
		TextureH = NextPowerOfTwo(h);
		glGenTextures(1, &Texture);
		glBindTexture(GL_TEXTURE_2D, Texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		// Only reserves storage; Show fills the W x H corner. A 640 x 480 movie gets a 1024 x 512
		// texture.
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureW, TextureH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	}
	~TextureScreen() override { glDeleteTextures(1, &Texture); }

	void Show(const th_ycbcr_buffer frame, int x, int y) override
	{
		// Chroma planes may be subsampled in either direction.
		const int xShift = frame[1].width < frame[0].width ? 1 : 0;
		const int yShift = frame[1].height < frame[0].height ? 1 : 0;
		unsigned char *p = Pixels.data();
		for (int i = 0; i < H; ++i) {
			const int fy = y + i;
			for (int j = 0; j < W; ++j) {
				const int fx = x + j;
				// Defaults for pixels outside the planes: these values convert to black.
				int Y = 16, Cb = 128, Cr = 128;
				if (fy < frame[0].height && fx < frame[0].width) {
					Y = frame[0].data[(long)fy * frame[0].stride + fx];
				}
				// Maps a luma position to its chroma sample: with xShift 1, columns 100 and 101
				// both read chroma column 50.
				const int cy = fy >> yShift;
				const int cx = fx >> xShift;
				if (cy < frame[1].height && cx < frame[1].width && cy < frame[2].height && cx < frame[2].width) {
					Cb = frame[1].data[(long)cy * frame[1].stride + cx];
					Cr = frame[2].data[(long)cy * frame[2].stride + cx];
				}
				// ITU-R BT.601 with the video range of Theora (luma 16 .. 235).
				const int c = 298 * (Y - 16) + 128;
				const int d = Cb - 128;
				const int e = Cr - 128;
				*p++ = uint8_t(std::clamp((c + 409 * e) >> 8, 0, 255));
				*p++ = uint8_t(std::clamp((c - 100 * d - 208 * e) >> 8, 0, 255));
				*p++ = uint8_t(std::clamp((c + 516 * d) >> 8, 0, 255));
				*p++ = 255;
			}
		}
		glBindTexture(GL_TEXTURE_2D, Texture);
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
		// Limits the quad to the used part of the texture: 640 / 1024 = 0.625 across and 480 / 512
		// = 0.9375 down.
		const GLfloat s = GLfloat(W) / TextureW;
		const GLfloat t = GLfloat(H) / TextureH;
		glBegin(GL_QUADS);
		glTexCoord2f(0, 0);
		glVertex2i(Rect.X, Rect.Y);
		glTexCoord2f(s, 0);
		glVertex2i(Rect.X + Rect.W, Rect.Y);
		glTexCoord2f(s, t);
		glVertex2i(Rect.X + Rect.W, Rect.Y + Rect.H);
		glTexCoord2f(0, t);
		glVertex2i(Rect.X, Rect.Y + Rect.H);
		glEnd();
		PresentFrame();
	}

private:
	int W, H;
	MovieRect Rect;
	std::vector<unsigned char> Pixels;
	GLuint Texture = 0;
	int TextureW = 0, TextureH = 0;
};

} // namespace

// Movies wider than 4:3 take the full screen width, the others the full height, and the other axis
// is centred. On 800 x 600, a 1920 x 1080 movie compares 144000 > 108000 and becomes 800 x 450 at
// Y 75; 640 x 480 ties and takes the else branch, giving 800 x 600. Both w and h must be non-zero,
// as each may be the divisor.
MovieRect MovieDestination(int w, int h, int screenWidth, int screenHeight)
{
	MovieRect r;
	if (75LL * w > 100LL * h) {
		r.W = screenWidth;
		r.H = int((long long)screenWidth * h / w);
		r.X = 0;
		r.Y = (screenHeight - r.H) / 2;
	} else {
		r.H = screenHeight;
		r.W = int((long long)screenHeight * w / h);
		r.X = (screenWidth - r.W) / 2;
		r.Y = 0;
	}
	return r;
}

// Returns -1 if the file can't be opened or holds no usable Theora picture. 0 covers a finished or
// stopped movie, but also a failed overlay or an unsupported sound format.
int PlayMovie(const std::string &name)
{
	char path[4096];
	LibraryFileName(name.c_str(), path, sizeof(path));
	CFile file;
	if (!ScreenSurface || file.open(path, CL_OPEN_READ) == -1) {
		fprintf(stderr, "Can't open file `%s'\n", name.c_str());
		return -1;
	}
	OggData data{};
	if (OggInit(&file, &data) != 0 || !(data.Flags & OggHasTheora) || data.TheoraInfo.pic_width == 0 ||
	    data.TheoraInfo.pic_height == 0) {
		// A picture without width or height has no proportions to show it by.
		OggFree(&data);
		file.close();
		return -1;
	}
	data.File = &file;
	const int w = int(data.TheoraInfo.pic_width);
	const int h = int(data.TheoraInfo.pic_height);
	const int picX = int(data.TheoraInfo.pic_x);
	const int picY = int(data.TheoraInfo.pic_y);
	const MovieRect rect = MovieDestination(w, h, Video.Width, Video.Height);

	MovieScreen *screen;
	if (UseOpenGL) {
		screen = new TextureScreen(w, h, rect);
	} else {
		SDL_Overlay *overlay = SDL_CreateYUVOverlay(w, h, SDL_YV12_OVERLAY, ScreenSurface);
		if (!overlay) {
			fprintf(stderr, "SDL_CreateYUVOverlay: %s\n", SDL_GetError());
			OggFree(&data);
			file.close();
			return 0;
		}
		screen = new OverlayScreen(overlay, rect);
	}

	StopMusic();
	// The sound is loaded by path, apart from the `file` that feeds the video loop. Without a
	// track the movie plays silently.
	if (CSample *track = LoadVorbis(path, SampleStream)) {
		if ((track->Channels == 1 || track->Channels == 2) && track->SampleSize == 16) {
			PlayMusicSample(track);
		} else {
			fprintf(stderr, "Unsupported sound format in movie\n");
			delete track;
			delete screen;
			OggFree(&data);
			file.close();
			return 0;
		}
	}

	// The early returns all lie above this point, so none of them has callbacks to restore.
	EventCallback *old = GetCallbacks();
	SetCallbacks(&MovieCallbacks);
	Invalidate();
	PresentFrame();
	MovieStop = false;
	// Time zero for the frame clock, taken after all loading so that setup time doesn't make the
	// first frames late.
	const unsigned start = GetTicks();
	// False while a decoded frame waits for its time, so that the next pass doesn't decode past
	// it.
	bool needPacket = true;
	ogg_int64_t granule = 0;
	// Whether the decoder has made a picture yet: until then it has none to give out (a
	// stream that opens with empty or broken packets would hand out pointers to nothing).
	bool decoded = false;

	while (!MovieStop) {
		if (needPacket) {
			ogg_packet packet;
			bool ended = false;
			// Any result but 1 means no packet is ready, so another page is read.
			// ogg_stream_pagein refuses pages of other streams, which drops the sound pages here.
			while (ogg_stream_packetout(&data.TheoraStream, &packet) != 1) {
				if (ReadOggPage(&data.Page, &data.Sync, &file) != 0) {
					ended = true;
					break;
				}
				ogg_stream_pagein(&data.TheoraStream, &data.Page);
			}
			if (ended) {
				break;
			}
			if (th_decode_packetin(data.TheoraDecoder, &packet, &granule) == 0) {
				decoded = true;
			}
		}
		const double due = th_granule_time(data.TheoraDecoder, granule);
		// Milliseconds behind schedule. For a frame due at 2.0 s, a clock of 2150 gives 150 and
		// skips it, 2040 gives 40 and shows it, 1990 gives -10 and waits.
		const long late = long(GetTicks() - start) - long(due * 1000);
		if (late > 100) {
			// Far behind the clock: decoded (later frames build on it) but not shown.
			needPacket = true;
			// No wait here, so skipped frames are decoded back to back until the video catches up.
			continue;
		}
		if (late <= 0) {
			needPacket = false;
			WaitForNextFrame();
			continue;
		}
		th_ycbcr_buffer frame;
		if (decoded && th_decode_ycbcr_out(data.TheoraDecoder, frame) == 0) {
			screen->Show(frame, picX, picY);
		}
		needPacket = true;
		WaitForNextFrame();
	}

	StopMusic();
	// The screen goes before OggFree, and the old callbacks return only once playback is fully
	// torn down.
	delete screen;
	OggFree(&data);
	file.close();
	SetCallbacks(old);
	return 0;
}
