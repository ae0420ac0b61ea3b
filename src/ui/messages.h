#ifndef UI_MESSAGES_H
#define UI_MESSAGES_H

// On-screen messages: the box at the top of the map area with its word wrap, repeat
// counting and timed scrolling, and the event messages that remember a map position.

#include <cstddef>
#include <string>

constexpr int MaxMessages = 10;      // lines in the message box
constexpr int MessageLineSize = 128; // bytes of one line, its terminating NUL included
constexpr int MaxEventMessages = 10;
constexpr int EventMessageSize = 64; // bytes of one kept event text, its NUL included

class MessagesDisplay
{
public:
	void UpdateMessages();
	void AddUniqueMessage(const char *text);
	void DrawMessages();
	void CleanMessages();

	// True when the text repeats the last line; it is then only counted.
	bool CheckRepeatMessage(const char *text);
	// Appends the text, word-wrapped over as many lines as it takes.
	void AddMessage(const char *text);
	// Drops the oldest line.
	void ShiftMessages();

	char Lines[MaxMessages][MessageLineSize] = {};
	int LineCount = 0;
	int RepeatCount = 0;           // repeats of the last line since it was added
	int ScrollOffset = 0;          // pixels scrolled towards dropping the oldest line
	unsigned int ExpiryTicks = 0;  // no scrolling before this tick count
};

extern MessagesDisplay ScreenMessages;

extern int EventMessageCount;
extern int EventMessageIndex; // the event to centre on next
extern int EventMessageX[MaxEventMessages];
extern int EventMessageY[MaxEventMessages];
extern char EventMessageText[MaxEventMessages][EventMessageSize];

// Shows a message (at most 510 characters).
void SetMessage(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Shows a message (at most 126 characters) and, when x is not -1, keeps it as an event at
// tile (x, y).
void SetMessageEvent(int x, int y, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// Jumps to the next event message and shows its text again.
void CenterOnMessage();
void ShiftEventMessages();
void UpdateMessages();
void DrawMessages();
void CleanMessages();

// The last shown line and the emptying of the box, for code written against the plain
// message list the box replaced.
struct MessageListView
{
	bool empty() const { return ScreenMessages.LineCount == 0; }
	std::string back() const
	{
		return ScreenMessages.LineCount ? ScreenMessages.Lines[ScreenMessages.LineCount - 1] : "";
	}
	void clear() const { CleanMessages(); }
};
extern const MessageListView Messages;

// Cuts a text to at most maxBytes bytes without splitting a UTF-8 sequence.
size_t Utf8CutLength(const char *text, size_t length, size_t maxBytes);

#endif
