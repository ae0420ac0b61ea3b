// The editors' scripting interface: the constants, the Editor object and its fields, and the
// functions, with the values they give back.

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "support/lua_test.h"
#include "unit/unittype.h"

namespace {

// Runs short Lua snippets through Eval and compares both the string they return and the C++ global
// Editor, so a binding is checked from the script's side and the engine's. Editor and the unit
// types are globals that outlive a test, so TearDown resets them before the base class takes its
// own set-up down.
class EditorBindingsTest : public LuaTest
{
protected:
	void TearDown() override
	{
		// Editor.StartUnit may still point at a defined unit type here, so the editor is reset
		// before the types go.
		Editor = CEditor();
		CleanUnitTypes();
		LuaTest::TearDown();
	}
};

TEST_F(EditorBindingsTest, ConstantsAndTheSettersThatReturnTheirName)
{
	// The numbers are pinned, the gap at 3 included, so renumbering the constants fails here.
	EXPECT_EQ("0 1 2 4", Eval("return EditorNotRunning .. ' ' .. EditorStarted .. ' ' .. EditorCommandLine .. ' ' "
	                          ".. EditorEditing"));
	EXPECT_EQ("icon-a icon-b icon-c unit-d",
	          Eval("return SetEditorSelectIcon('icon-a') .. ' ' .. SetEditorUnitsIcon('icon-b') .. ' ' .. "
	               "SetEditorPatchIcon('icon-c') .. ' ' .. SetEditorStartUnit('unit-d')"));
	EXPECT_EQ("icon-a", Editor.Select.Name);
	EXPECT_EQ("icon-b", Editor.Units.Name);
	EXPECT_EQ("icon-c", Editor.Patch.Name);
	EXPECT_EQ("unit-d", Editor.StartUnitName);
}

TEST_F(EditorBindingsTest, UnitTypesIsTheEnginesListAndAssignmentCopiesIt)
{
	Eval("Editor.UnitTypes:push_back('unit-a') Editor.UnitTypes:push_back('unit-b')");
	EXPECT_EQ((std::vector<std::string>{"unit-a", "unit-b"}), Editor.UnitTypes);
	EXPECT_EQ("2 unit-b", Eval("return Editor.UnitTypes:size() .. ' ' .. Editor.UnitTypes[1]"));
	// unit-y is pushed after the assignment: a shared vector would show two entries. The
	// assignment also replaces unit-a and unit-b instead of adding to them.
	Eval("local list = vector_string_() list:push_back('unit-x') Editor.UnitTypes = list list:push_back('unit-y')");
	EXPECT_EQ(std::vector<std::string>{"unit-x"}, Editor.UnitTypes);
	// Assigning the editor to itself copies it member by member.
	Eval("Editor.Running = EditorEditing Editor = Editor");
	EXPECT_EQ(EditorEditing, Editor.Running);
	EXPECT_EQ(std::vector<std::string>{"unit-x"}, Editor.UnitTypes);
}

TEST_F(EditorBindingsTest, StartUnitCanOnlyBeRead)
{
	Eval("DefineUnitType('unit-hall', {}) DefineUnitType('unit-hut', {})");
	Editor.StartUnit = UnitTypeByIdent("unit-hall");
	EXPECT_EQ("unit-hall", Eval("return Editor.StartUnit.Ident"));
	Fail("Editor.StartUnit = UnitTypeByIdent('unit-hut')");
	EXPECT_EQ(UnitTypeByIdent("unit-hall"), Editor.StartUnit);
}

TEST_F(EditorBindingsTest, TheEditorFunctionsGiveBackTheirNames)
{
	testing::internal::CaptureStderr();
	// Refused names return at once, with the name.
	EXPECT_EQ("-1 ../out.map", Eval("local r, f = EditorSaveMap('../out.map') return r .. ' ' .. f"));
	// This name climbs out of the data folder, so StartEditor comes back without entering its
	// frame loop, which would otherwise hold the test.
	EXPECT_EQ("../map.smp", Eval("return StartEditor('../map.smp')"));
	EXPECT_EQ("no-such-patch", Eval("return StartPatchEditor('no-such-patch')"));
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("Cannot save map\n"));
	EXPECT_NE(std::string::npos, err.find("Invalid patch name: no-such-patch\n"));
	EXPECT_EQ(EditorNotRunning, Editor.Running);
}

} // namespace
