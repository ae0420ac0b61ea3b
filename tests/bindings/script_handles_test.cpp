// Handles that scripts keep on engine objects the engine deletes: a graphic freed by a
// script or by its owner, a patch or a unit after the map is cleaned, a button the scripts
// made and the engine keeps. Every later use is a Lua error instead of a use of freed memory.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "binding_world.h"
#include "map/map.h"
#include "map/patch.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "video/font.h"
#include "video/graphic.h"

namespace {

using ScriptHandlesTest = BindingWorldTest;

struct Outlived {
	const char *what;
	std::string keep;                  // a script that keeps a handle in a global
	std::function<void()> deleteIt;    // the engine deleting the object behind it
	std::string use;                   // a later use of the handle
	const char *message;
};

TEST_F(ScriptHandlesTest, UsingAnObjectTheEngineDeletedIsALuaError)
{
	CUnitType &type = MakeType({});
	Place(type, 0, 3, 3);
	Map.PatchManager.newPatchType("handles-grass", "tiles/grass.png", 1, 1, std::vector<int>{0}.data());
	const Outlived cases[] = {
		{"a graphic the script freed", "G = CGraphic:New('fresh.png') CGraphic:Free(G)", [] {},
		 "G:Load()", "invalid 'self' in function 'Load'"},
		{"a graphic its icon freed", "I = CIcon:New('handles-icon') I.G = CGraphic:New('sheet.png') G = I.G",
		 [] { CleanIcons(); }, "G:Load()", "invalid 'self' in function 'Load'"},
		{"the icon itself", "I = CIcon:New('handles-icon')", [] { CleanIcons(); }, "return I.G",
		 "invalid 'self' in accessing variable 'G'"},
		{"a patch of a cleaned map", "P = Map.PatchManager:add('handles-grass', 1, 1)",
		 [] { Map.PatchManager.clear(); }, "P:setPos(3, 3)", "invalid 'self' in function 'setPos'"},
		{"the view of a cleaned font colour's array", "C = CFontColor:New('handles-colour') V = C.Colors",
		 [] { CleanFonts(); }, "return V[0].R", "invalid 'self' in accessing array"},
		{"the cleaned font colour itself", "C = CFontColor:New('handles-colour') V = C.Colors",
		 [] { CleanFonts(); }, "return C.Colors[0].R", "invalid 'self' in accessing array"},
		{"a cleaned unit type", "T = Players[0].Units[0].Type", [this] { Types.clear(); }, "return T.Name",
		 "invalid 'self' in accessing variable 'Name'"},
		{"a unit of a cleaned map", "U = Players[0].Units[0]", [] { CleanUnits(); }, "U.X = 7",
		 "invalid 'self' in accessing variable 'X'"},
	};
	for (const Outlived &c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ("", Eval(c.keep));
		c.deleteIt();
		EXPECT_NE(std::string::npos, Fail(c.use).find(c.message)) << Fail(c.use);
	}
}

TEST_F(ScriptHandlesTest, ASecondFreeOfAGraphicDoesNothing)
{
	// Twice through one handle, then a fresh graphic of the same file is made and used: the
	// second free must not reach the new one (nor the freed memory).
	EXPECT_EQ("", Eval("G = CGraphic:New('twice.png') CGraphic:Free(G) CGraphic:Free(G)"));
	EXPECT_EQ(0u, GraphicCache.count("twice.png"));
	EXPECT_EQ("", Eval("H = CGraphic:New('twice.png') CGraphic:Free(G)"));
	ASSERT_EQ(1u, GraphicCache.count("twice.png"));
	EXPECT_EQ(1, GraphicCache.at("twice.png")->Refs);
	Eval("CGraphic:Free(H)");
	EXPECT_EQ(0u, GraphicCache.count("twice.png"));
}

TEST_F(ScriptHandlesTest, ANewObjectAtAForgottenAddressGetsAHandleOfItsOwn)
{
	// A record made after the old one was deleted may reuse its memory: the old handle stays
	// dead and the new object is reached normally, with none of the old one's Lua fields.
	CUnitType &type = MakeType({});
	Place(type, 0, 3, 3);
	Eval("U = Players[0].Units[0] U.note = 'old'");
	CleanUnits();
	Players[0].Clear();
	Players[0].Index = 0;
	Players[0].Type = PlayerPerson;
	InitUnits();
	Place(type, 0, 4, 4);
	EXPECT_EQ("4 nil", Eval("local u = Players[0].Units[0] return u.X .. ' ' .. tostring(u.note)"));
	EXPECT_NE(std::string::npos, Fail("return U.X").find("invalid 'self'"));
}

} // namespace
