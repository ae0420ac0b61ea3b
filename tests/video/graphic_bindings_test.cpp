// The scripting view of colours and graphics.

#include <gtest/gtest.h>

#include "support/lua_test.h"

#include <string>

#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "video/graphic.h"
#include "graphic_test_screen.h"

using namespace graphic_test;

namespace {

// Runs Lua snippets against the bindings of colours and graphics and compares the returned text,
// or looks at the C++ objects behind them. A test can split its work over several Eval calls,
// since Lua globals live until TearDown closes the state.
class GraphicBindingsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(16, 16, 32, false), nullptr);
		InitLua();
	}
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
	}

	std::string Eval(const std::string &code) { return testing_support::EvalLua(code); }

	testing_support::TempDir dir;
};

TEST_F(GraphicBindingsTest, ColoursKeepTheLowEightBits)
{
	// Each channel wraps modulo 256: 300 becomes 44 and -1 becomes 255.
	EXPECT_EQ("44 255 0 255", Eval("local c = CColor(300, -1, 0, 255) "
	                               "return c.R .. ' ' .. c.G .. ' ' .. c.B .. ' ' .. c.A"));
	EXPECT_EQ("1 2 3 4", Eval("local c = CColor:new(1, 2, 3, 4) tolua.takeownership(c) "
	                          "return c.R .. ' ' .. c.G .. ' ' .. c.B .. ' ' .. c.A"));
	// Assigning to a field wraps like the constructor: 257 gives 1 and 256 gives 0.
	EXPECT_EQ("1 0", Eval("local c = CColor:new_local(0, 0, 0, 0) c.R = 257 c.G = 256 "
	                      "return c.R .. ' ' .. c.G"));
}

TEST_F(GraphicBindingsTest, GraphicsAreSharedLoadedResizedAndFreed)
{
	std::vector<uint8_t> data(64 * 32 * 4, 200);
	ASSERT_TRUE(WritePng(dir / "g.png", 64, 32, data));
	const std::string file = dir / "g.png";
	const std::string setup = "local a = CGraphic:New('" + file + "') local b = CGraphic:New('" + file +
	                          "', 16, 16) ";
	// Both New calls return one object holding two references, so it takes two Free calls to drop
	// the cache entry.
	EXPECT_EQ("true", Eval(setup + "local same = rawequal(a, b) CGraphic:Free(a) CGraphic:Free(b) "
	                               "return tostring(same)"));
	EXPECT_EQ(GraphicCache.count(file), 0u);

	// Without a size the frame is the whole image once loaded.
	Eval("g = CGraphic:New('" + file + "') g:Load()");
	ASSERT_EQ(GraphicCache.count(file), 1u);
	// Borrowed from the cache; the Lua global g holds the reference, so the pointer is invalid
	// after the Free below.
	CGraphic *g = GraphicCache.at(file);
	EXPECT_EQ(g->Width, 64);
	EXPECT_EQ(g->Height, 32);
	EXPECT_EQ(g->NumFrames, 1);
	Eval("g:Resize(32, 16)");
	EXPECT_EQ(g->Surface->w, 32);
	Eval("CGraphic:Free(g)");
	EXPECT_EQ(GraphicCache.count(file), 0u);

	// The 64 x 32 image cut into 32 x 32 frames gives two of them.
	Eval("p = CPlayerColorGraphic:New('" + file + "', 32, 32) p:Load()");
	ASSERT_EQ(GraphicCache.count(file), 1u);
	EXPECT_NE(dynamic_cast<CPlayerColorGraphic *>(GraphicCache.at(file)), nullptr);
	EXPECT_EQ(GraphicCache.at(file)->NumFrames, 2);
	Eval("CGraphic:Free(p)");
	EXPECT_EQ(GraphicCache.count(file), 0u);
}

} // namespace
