// The message box: repeats, word wrap, UTF-8-safe cutting, ageing, and the event messages
// with their jumps; the players' notices reach it.

#include <cstring>

#include "game/player.h"
#include "panel_fixture.h"

using panel_test::Now;
using panel_test::PanelTest;

namespace {

using MessagesTest = PanelTest;

std::string Joined(const std::vector<std::string> &lines)
{
	std::string all;
	for (const std::string &line : lines) {
		all += line;
	}
	return all;
}

// Every byte sequence of the text is a whole UTF-8 character.
bool WholeUtf8(const std::string &text)
{
	size_t pos = 0;
	int code = 0;
	while (pos < text.size()) {
		if (!DecodeUtf8Char(text, pos, code)) {
			return false;
		}
	}
	return true;
}

TEST_F(MessagesTest, RepeatsAreCountedAndAnnouncedBeforeTheNextMessage)
{
	MapAreaFor(120);
	for (int i = 0; i < 3; ++i) {
		SetMessage("Vent %d erupts", 4);
	}
	EXPECT_EQ(std::vector<std::string>{"Vent 4 erupts"}, Lines());
	EXPECT_EQ(2, ScreenMessages.RepeatCount);

	SetMessage("Hall built");
	EXPECT_EQ((std::vector<std::string>{"Vent 4 erupts", "Last message repeated ~<3~> times", "Hall built"}),
	          Lines());
	EXPECT_EQ(0, ScreenMessages.RepeatCount);

	// Copies of the newest line add nothing; a different text after one copy says 2.
	SetMessage("Hall built");
	SetMessage("Hall built");
	EXPECT_EQ(3, ScreenMessages.LineCount);
	SetMessage("Ash storm");
	EXPECT_EQ("Last message repeated ~<3~> times", Lines()[3]);
	EXPECT_EQ("Ash storm", Lines()[4]);

	// An empty box forgets a pending count when it is drawn.
	CleanMessages();
	SetMessage("x");
	SetMessage("x");
	ScreenMessages.ShiftMessages();
	DrawMessages();
	EXPECT_EQ(0, ScreenMessages.RepeatCount);
}

TEST_F(MessagesTest, LongMessagesAreWrappedWithoutLosingCharacters)
{
	const std::string noBlanks(200, 'k');
	const struct
	{
		const char *name;
		int fit; // characters that fit the map area
		std::string text;
		std::vector<std::string> lines;
	} cases[] = {
		{"cut at the line size", 200, noBlanks, {std::string(127, 'k'), std::string(73, 'k')}},
		{"cut at the map width", 50, noBlanks,
		 {std::string(50, 'k'), std::string(50, 'k'), std::string(50, 'k'), std::string(50, 'k')}},
		{"wrapped at blanks", 9, "aaaa bbbb cccc dd", {"aaaa bbbb", "cccc dd"}},
		{"a leading blank before a wide word", 5, " wordwide", {"", "wordw", "ide"}},
		{"blank at the line size", 200, std::string(126, 'a') + " " + std::string(10, 'b'),
		 {std::string(126, 'a'), std::string(10, 'b')}},
		{"blank before the line size", 200, std::string(100, 'a') + " " + std::string(40, 'b'),
		 {std::string(100, 'a'), std::string(40, 'b')}},
		{"too narrow for one character", 0, "abc", {"a", "b", "c"}},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		CleanMessages();
		MapAreaFor(c.fit);
		SetMessage("%s", c.text.c_str());
		EXPECT_EQ(c.lines, Lines());
	}
}

TEST_F(MessagesTest, CutsNeverSplitAUtf8Character)
{
	// Two-byte characters: 127 bytes would end inside one.
	std::string accents;
	for (int i = 0; i < 100; ++i) {
		accents += "\xC3\xA9";
	}
	SetMessage("%s", accents.c_str());
	ASSERT_EQ(2, ScreenMessages.LineCount);
	EXPECT_EQ(126u, strlen(ScreenMessages.Lines[0]));
	EXPECT_EQ(accents, Joined(Lines()));

	// Narrow lines drop whole characters from their end.
	CleanMessages();
	MapAreaFor(3);
	SetMessage("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
	for (const std::string &line : Lines()) {
		EXPECT_TRUE(WholeUtf8(line)) << line;
	}
	EXPECT_EQ("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", Joined(Lines()));

	// The 510-byte bound of a message keeps whole characters: 509 bytes and one that would
	// need bytes 509 and 510.
	CleanMessages();
	UI.MapArea = CMapArea();
	const std::string bounded = std::string(509, 'z') + "\xC3\xA9" + "tail";
	SetMessage("%s", bounded.c_str());
	EXPECT_EQ(std::string(509, 'z'), Joined(Lines()));

	// An event keeps 63 bytes: here 62 and not half of the character after them.
	CleanMessages();
	const std::string eventText = std::string(62, 'e') + "\xC3\xA9" + "more";
	SetMessageEvent(3, 4, "%s", eventText.c_str());
	EXPECT_EQ(std::string(62, 'e'), EventMessageText[0]);
}

TEST_F(MessagesTest, AnEleventhLineDropsTheOldest)
{
	MapAreaFor(100);
	for (int i = 0; i < 11; ++i) {
		SetMessage("line %d", i);
	}
	ASSERT_EQ(10, ScreenMessages.LineCount);
	EXPECT_EQ("line 1", Lines().front());
	EXPECT_EQ("line 10", Lines().back());
	EXPECT_EQ(0, ScreenMessages.ScrollOffset);
	EXPECT_EQ(Now + 5000, ScreenMessages.ExpiryTicks);
}

TEST_F(MessagesTest, TheBoxScrollsAfterItsTimeOneLineAtATime)
{
	MapAreaFor(100);
	UI.MessageScrollSpeed = 2;
	SetMessage("one");
	Now += 500;
	SetMessage("two"); // does not postpone the first line's time
	SetMessage("three");

	Now = 1000 + 2000;
	UpdateMessages();
	EXPECT_EQ(0, ScreenMessages.ScrollOffset) << "not before the time has passed";
	Now += 1;
	const int pitch = panel_test::GlyphHeight + 1;
	for (int frame = 1; frame < pitch; ++frame) {
		UpdateMessages();
		EXPECT_EQ(frame, ScreenMessages.ScrollOffset);
		EXPECT_EQ(3, ScreenMessages.LineCount);
	}
	UpdateMessages();
	EXPECT_EQ(0, ScreenMessages.ScrollOffset);
	EXPECT_EQ((std::vector<std::string>{"two", "three"}), Lines());

	// The next line goes one more period later.
	const uint32_t shifted = Now;
	Now = shifted + 2000;
	UpdateMessages();
	EXPECT_EQ(0, ScreenMessages.ScrollOffset);
	Now += 1;
	UpdateMessages();
	EXPECT_EQ(1, ScreenMessages.ScrollOffset);
}

TEST_F(MessagesTest, TheTickCounterWrappingAroundDoesNotStopTheScrolling)
{
	Now = 0xFFFFF000u;
	SetMessage("late");
	Now = 0x00001000u; // past the expiry, after the wrap
	UpdateMessages();
	EXPECT_EQ(1, ScreenMessages.ScrollOffset);
}

TEST_F(MessagesTest, EventsKeepTheirTextAndPositionAndTheJumpsCycle)
{
	MapAreaFor(200);
	CenterOnMessage();
	EXPECT_EQ(0, ScreenMessages.LineCount) << "no events: the jump does nothing";

	const std::string seventy(70, 'q');
	SetMessageEvent(5, 6, "%s", seventy.c_str());
	EXPECT_EQ(seventy, Lines().back());
	ASSERT_EQ(1, EventMessageCount);
	EXPECT_EQ(std::string(63, 'q'), EventMessageText[0]);
	EXPECT_EQ(5, EventMessageX[0]);
	EXPECT_EQ(6, EventMessageY[0]);
	CenterOnMessage();
	EXPECT_EQ("~<Event: " + std::string(63, 'q') + "~>", Lines().back());

	CleanMessages();
	SetMessageEvent(1, 1, "first");
	SetMessageEvent(2, 2, "second");
	SetMessageEvent(3, 3, "third");
	std::vector<std::string> jumps;
	for (int i = 0; i < 4; ++i) {
		CenterOnMessage();
		jumps.push_back(Lines().back());
	}
	EXPECT_EQ((std::vector<std::string>{"~<Event: third~>", "~<Event: first~>", "~<Event: second~>",
	                                     "~<Event: third~>"}),
	          jumps);

	// The event text is at most 126 bytes before it is cut to 63.
	CleanMessages();
	SetMessageEvent(1, 1, "%s", std::string(300, 'w').c_str());
	EXPECT_EQ(std::string(126, 'w'), Joined(Lines()));
}

TEST_F(MessagesTest, TenEventsAreKeptAndAnyFurtherMessageDropsTheOldest)
{
	for (int i = 0; i < 10; ++i) {
		SetMessageEvent(i, i, "event %d", i);
	}
	ASSERT_EQ(10, EventMessageCount);
	SetMessageEvent(-1, -1, "no place");
	EXPECT_EQ(9, EventMessageCount);
	EXPECT_STREQ("event 1", EventMessageText[0]);
	EXPECT_EQ(1, EventMessageX[0]);
	SetMessageEvent(20, 21, "placed");
	EXPECT_EQ(10, EventMessageCount);
	EXPECT_STREQ("placed", EventMessageText[9]);
	EXPECT_EQ(9, EventMessageIndex);
}

TEST_F(MessagesTest, PlayerNoticesBecomeEventMessages)
{
	ThisPlayer = &Players[0];
	Players[0].Notify(0, 7, 8, "Hall attacked");
	ThisPlayer = nullptr;
	EXPECT_EQ("Hall attacked", Lines().back());
	ASSERT_EQ(1, EventMessageCount);
	EXPECT_EQ(7, EventMessageX[0]);
	EXPECT_EQ(8, EventMessageY[0]);
}

TEST_F(MessagesTest, TheBoxIsDrawnOnATranslucentBackgroundWithTheFirstLineClipped)
{
	MapAreaFor(100);
	SetMessage("ab");
	SetMessage("cd");
	ScreenMessages.ScrollOffset = 2;
	DrawMessages();
	const int pitch = panel_test::GlyphHeight + 1;
	// Background: height 2 lines - 2 pixels from (8, 8); blended half way towards (38, 38, 78).
	EXPECT_EQ(graphic_test::Rgb(19, 19, 39), graphic_test::GetPixel(20, 8));
	EXPECT_EQ(graphic_test::Rgb(19, 19, 39), graphic_test::GetPixel(20, 8 + 2 * pitch - 3));
	EXPECT_EQ(0u, graphic_test::GetPixel(20, 8 + 2 * pitch - 2));
	// The first line's glyphs from y = 6 are shown only from the box's top edge, y = 8.
	EXPECT_NE(graphic_test::Rgb(19, 19, 39), graphic_test::GetPixel(8, 8));
	EXPECT_NE(0u, graphic_test::GetPixel(8, 8));
	EXPECT_EQ(0u, graphic_test::GetPixel(8, 7));
	// The second line starts at y = 8 - 2 + pitch.
	EXPECT_NE(graphic_test::Rgb(19, 19, 39), graphic_test::GetPixel(8, 6 + pitch));
}

} // namespace
