// A second start of the program for the same user ends at once, without running a script.

#include <gtest/gtest.h>

#include <QLockFile>
#include <QString>

#include "support/test_support.h"

namespace {

using testing_support::GameFolders;
using testing_support::RunResult;

TEST(SingleInstance, ASecondStartForTheSameUserEndsAtOnceWithZero)
{
	GameFolders game;
	game.data("scripts/main.lua", "print('started')");
	game.data("scripts/guichan.lua", "print('menus')");

	testing_support::WriteFile(game.user() + "keep", "");
	// This test process stands for the instance that runs already.
	QLockFile running(QString::fromStdString(game.user() + "instance.lock"));
	ASSERT_TRUE(running.tryLock(0));
	const RunResult second = game.run();
	EXPECT_EQ(0, second.status) << second.err;
	EXPECT_EQ("", second.out);

	// Once it has gone, the program starts again.
	running.unlock();
	const RunResult next = game.run();
	EXPECT_EQ(0, next.status) << next.err;
	EXPECT_EQ("started\nmenus\n", next.out);
}

} // namespace
