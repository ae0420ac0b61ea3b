// Patch-type files as the start script loads the patch editor's files from the user folder
// ("~patches/user-*.lua", run by Load in the global environment). Every patch type the file
// defines is then used as a map uses one: placed on a map, its image loaded and its flags
// spread over the fields, and saved again as the patch editor saves it.

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "map/map.h"
#include "map/patch.h"
#include "tarvenoth/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		fuzz::InitEngine();
		fuzz::LoadDemoDefinitions();
		Map.Info.MapWidth = Map.Info.MapHeight = 16;
		Map.Create();
		Map.Init();
		ready = true;
	}
	const std::string path = fuzz::WriteInput("patches/user-fuzzed.lua", data, size);
	try {
		// The types defined before stay defined: only the file's own are used.
		const std::vector<std::string> before = Map.PatchManager.getPatchTypeNames();
		LuaLoadFile(path);
		for (const std::string &name : Map.PatchManager.getPatchTypeNames()) {
			if (std::find(before.begin(), before.end(), name) != before.end()) {
				continue;
			}
			if (CPatch *patch = Map.PatchManager.add(name, 3, 2)) {
				Map.PatchManager.load();
				Map.PatchManager.updateMapFlags(0, 0, 15, 15);
				Map.PatchManager.savePatchType(patch->getType());
			}
		}
	} catch (const fuzz::FatalExit &) {
	}
	Map.PatchManager.clear();
	return 0;
}
