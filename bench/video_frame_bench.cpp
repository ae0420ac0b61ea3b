// One frame of a 1024 x 768 screen: covered with 32 x 32 tile frames, then 200 clipped,
// translucent sprites on top; in software (32 bits) and through OpenGL. The plain copy of
// the frame's bytes is the memory-bandwidth floor to compare with.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include "video/graphic.h"
#include "video/video.h"

namespace {

constexpr int ScreenW = 1024;
constexpr int ScreenH = 768;
constexpr int Tile = 32;
constexpr int Sprites = 200;
constexpr int SpriteSize = 48;

// An 8-bit sheet of frames with a pattern; round frames are transparent (index 0) outside
// their circle.
std::string WriteSheet(const std::string &name, int fw, int fh, int cols, int rows, bool round)
{
	const std::string path = std::string(P_tmpdir) + "/tvn-bench-" + std::to_string(getpid()) + "-" + name;
	const int w = fw * cols, h = fh * rows;
	std::vector<png_byte> data(static_cast<size_t>(w) * h);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			const int cx = x % fw - fw / 2, cy = y % fh - fh / 2;
			data[static_cast<size_t>(y) * w + x] =
				static_cast<png_byte>(round && cx * cx + cy * cy > fw * fw / 4 ? 0 : 1 + (x * 3 + y * 5) % 200);
		}
	}
	std::vector<png_color> pal(256);
	for (int i = 0; i < 256; ++i) {
		pal[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)};
	}
	FILE *fp = fopen(path.c_str(), "wb");
	if (!fp) {
		return std::string();
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	png_init_io(png, fp);
	png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
	             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_set_PLTE(png, info, pal.data(), 256);
	png_byte trans[1] = {0};
	if (round) {
		png_set_tRNS(png, info, trans, 1, nullptr);
	}
	png_write_info(png, info);
	for (int y = 0; y < h; ++y) {
		png_write_row(png, &data[static_cast<size_t>(y) * w]);
	}
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	fclose(fp);
	return path;
}

struct Scene
{
	CGraphic *tiles = nullptr;   // 8 x 8 opaque tiles of 32 x 32
	CGraphic *sprites = nullptr; // 4 x 2 sprite frames of 48 x 48
	std::string tileFile, spriteFile;
	struct Sprite { int x, y; unsigned frame; int alpha; };
	std::vector<Sprite> placed;

	bool Load(bool software)
	{
		tileFile = WriteSheet("tiles.png", Tile, Tile, 8, 8, false);
		spriteFile = WriteSheet("sprites.png", SpriteSize, SpriteSize, 4, 2, true);
		if (tileFile.empty() || spriteFile.empty()) {
			return false;
		}
		tiles = CGraphic::ForceNew(tileFile, Tile, Tile);
		tiles->Load();
		sprites = CGraphic::ForceNew(spriteFile, SpriteSize, SpriteSize);
		sprites->Load();
		if (software) {
			// Tiles in the screen format spare the blit its per-pixel palette lookup.
			tiles->ConvertToDisplayFormat();
		}
		// Fixed positions, many of them across the clip rectangle's edges.
		unsigned seed = 12345;
		auto next = [&seed] {
			seed = seed * 1103515245u + 12345u;
			return static_cast<int>((seed >> 16) & 0x7FFF);
		};
		for (int i = 0; i < Sprites; ++i) {
			placed.push_back({next() % (ScreenW + SpriteSize) - SpriteSize, next() % (ScreenH + SpriteSize) - SpriteSize,
			                  static_cast<unsigned>(next() % 8), 64 + next() % 160});
		}
		return true;
	}

	void Draw() const
	{
		SetClipping(0, 0, ScreenW - 1, ScreenH - 1);
		for (int y = 0; y < ScreenH; y += Tile) {
			for (int x = 0; x < ScreenW; x += Tile) {
				tiles->DrawFrameClip(static_cast<unsigned>((x / Tile + y / Tile * 7) % 64), x, y);
			}
		}
		// The map area leaves a border, as the interface panels do.
		SetClipping(16, 16, ScreenW - 17, ScreenH - 17);
		for (const Sprite &s : placed) {
			sprites->DrawFrameClipTrans(s.frame, s.x, s.y, s.alpha);
		}
	}

	~Scene()
	{
		CGraphic::Free(tiles);
		CGraphic::Free(sprites);
		if (!tileFile.empty()) {
			unlink(tileFile.c_str());
		}
		if (!spriteFile.empty()) {
			unlink(spriteFile.c_str());
		}
	}
};

// Starts SDL's video on the named driver, replacing any driver started before.
bool StartVideo(const char *driver)
{
	if (SDL_WasInit(SDL_INIT_VIDEO)) {
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
	ScreenSurface = nullptr;
	setenv("SDL_VIDEODRIVER", driver, 1);
	return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void BM_SoftwareFrame1024x768_Tiles32_200TranslucentSprites(benchmark::State &state)
{
	if (!StartVideo("dummy")) {
		state.SkipWithError("SDL's dummy video driver does not start");
		return;
	}
	UseOpenGL = false;
	ScreenSurface = SDL_SetVideoMode(ScreenW, ScreenH, 32, SDL_SWSURFACE);
	if (!ScreenSurface) {
		state.SkipWithError("no 32-bit software video mode");
		return;
	}
	Video.Width = ScreenW;
	Video.Height = ScreenH;
	Video.Depth = 32;
	InitLineDraw();
	{
		Scene scene;
		if (!scene.Load(true)) {
			state.SkipWithError("cannot write the test images");
			return;
		}
		for (auto _ : state) {
			scene.Draw();
			benchmark::DoNotOptimize(ScreenSurface->pixels);
			benchmark::ClobberMemory();
		}
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ScreenW * ScreenH * 4);
	state.SetLabel("time per frame");
}
BENCHMARK(BM_SoftwareFrame1024x768_Tiles32_200TranslucentSprites)->Unit(benchmark::kMicrosecond);

void BM_OpenGLFrame1024x768_Tiles32_200TranslucentSprites(benchmark::State &state)
{
	if (!getenv("DISPLAY")) {
		state.SkipWithError("no X display (DISPLAY is unset): OpenGL frame not measured");
		return;
	}
	if (!StartVideo("x11")) {
		state.SkipWithError("SDL's X11 video driver does not start: OpenGL frame not measured");
		return;
	}
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	UseOpenGL = true;
	Video.Width = ScreenW;
	Video.Height = ScreenH;
	Video.Depth = 32;
	ScreenSurface = SDL_SetVideoMode(ScreenW, ScreenH, 32, SDL_OPENGL);
	if (!ScreenSurface) {
		UseOpenGL = false;
		state.SkipWithError("no OpenGL video mode: OpenGL frame not measured");
		return;
	}
	InitOpenGL();
	{
		Scene scene;
		if (!scene.Load(false)) {
			state.SkipWithError("cannot write the test images");
			UseOpenGL = false;
			return;
		}
		for (auto _ : state) {
			glClear(GL_COLOR_BUFFER_BIT);
			scene.Draw();
			glFinish(); // the frame is done only when the driver has drawn it
		}
	}
	UseOpenGL = false;
	ScreenSurface = nullptr;
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ScreenW * ScreenH * 4);
	state.SetLabel("time per frame");
}
BENCHMARK(BM_OpenGLFrame1024x768_Tiles32_200TranslucentSprites)->Unit(benchmark::kMicrosecond);

// The floor: copying the bytes of one 1024 x 768 x 32-bit frame.
void BM_MemcpyFrameBytes1024x768x4(benchmark::State &state)
{
	const size_t bytes = static_cast<size_t>(ScreenW) * ScreenH * 4;
	std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
	for (auto _ : state) {
		memcpy(to.data(), from.data(), bytes);
		benchmark::DoNotOptimize(to.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFrameBytes1024x768x4)->Unit(benchmark::kMicrosecond);

} // namespace
