// A PO translation file read as the language menu reads one, then the engine's and the
// demo's texts translated and drawn with the demo's font.

#include "fuzz_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/translate.h"
#include "video/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		fuzz::InitEngine();
		LuaLoadFile(DataPath + "/scripts/fonts.lua");
		LoadFonts();
		ready = true;
	}
	const std::string path = fuzz::WriteInput("input.po", data, size);
	LoadPO(path);
	static const char *texts[] = {"", "Victory!", "Defeat!", "Game", "Save Game", "Quit",
	                              "Options", "%d"};
	for (const char *text : texts) {
		// Translate gives back its argument when it has no entry: keep a copy of the text.
		const std::string shown = Translate(text);
		DrawTextClip(10, 10, GameFont, shown);
		GameFont->Width(shown);
	}
	return 0;
}
