// A font's glyph sheet as the demo's font script gives one: two bytes of cell size (width,
// height) and the sheet's image. The sheet is loaded and measured as LoadFonts does, then
// texts with colour markup and UTF-8 characters are measured and drawn with it.

#include "fuzz_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "video/font.h"
#include "video/graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		fuzz::InitEngine();
		// The demo's fonts and text colours: the measured font draws in those colours.
		LuaLoadFile(DataPath + "/scripts/fonts.lua");
		LoadFonts();
		ready = true;
	}
	if (size < 2) {
		return 0;
	}
	const std::string path = fuzz::WriteInput("font.png", data + 2, size - 2);
	CFont *font = CFont::New("fuzzed", CGraphic::New(path, data[0], data[1]));
	try {
		font->G->Load();
		font->MeasureWidths();
		static const char *texts[] = {
			"The quick brown fox", "~!Hot key", "~<reverse~> and ~red~ colour~~ tilde",
			"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xef\xbf\xbd", "\xff\xfe broken \xc3",
		};
		for (const char *text : texts) {
			font->Width(text);
			font->getStringIndexAt(text, 20);
			DrawTextClip(-5, 100, font, text);
			DrawReverseText(10, 470, font, text);
		}
		for (int code = 0; code < 300; code += 7) {
			font->GlyphWidth(code);
		}
	} catch (const fuzz::FatalExit &) {
	}
	// The next input measures a sheet of its own.
	CFont::New("fuzzed", nullptr);
	return 0;
}
