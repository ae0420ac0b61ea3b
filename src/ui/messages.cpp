#include "ui/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/player.h"
#include "tarvenoth/translate.h"
#include "ui/interface.h"
#include "video/font.h"
#include "video/video.h"

MessagesDisplay ScreenMessages;
const MessageListView Messages = {};

int EventMessageCount = 0;
int EventMessageIndex = 0;
int EventMessageX[MaxEventMessages];
int EventMessageY[MaxEventMessages];
char EventMessageText[MaxEventMessages][EventMessageSize];

// Byte bounds of the formatted texts, the terminating NUL included.
static constexpr size_t MessageBufferBound = 511;
static constexpr size_t EventBufferBound = 127;

size_t Utf8CutLength(const char *text, size_t length, size_t maxBytes)
{
	if (length <= maxBytes) {
		return length;
	}
	// The byte at the cut must begin a character; step back over continuation bytes.
	size_t cut = maxBytes;
	while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
		--cut;
	}
	return cut;
}

// Formats into buffer (size bytes) and cuts an overlong result at a character boundary.
static void FormatBounded(char *buffer, size_t size, const char *fmt, va_list ap)
{
	const int n = vsnprintf(buffer, size, fmt, ap);
	if (n < 0) {
		buffer[0] = '\0';
		return;
	}
	if (static_cast<size_t>(n) >= size) {
		// vsnprintf kept size - 1 bytes; a character it split at the end is dropped whole.
		size_t len = size - 1;
		size_t start = len;
		while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80) {
			--start;
		}
		if (start > 0) {
			const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
			const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
			if (len - (start - 1) < need) {
				len = start - 1;
			}
		}
		buffer[len] = '\0';
	}
}

static unsigned int ScrollDelay()
{
	return static_cast<unsigned int>(UI.MessageScrollSpeed) * 1000u;
}

void MessagesDisplay::ShiftMessages()
{
	if (LineCount == 0) {
		return;
	}
	--LineCount;
	memmove(Lines[0], Lines[1], sizeof(Lines[0]) * LineCount);
	Lines[LineCount][0] = '\0';
}

// Whether the line fits the map area's width. Without a font to measure or a map area
// laid out there is nothing to wrap against.
static bool LineFits(const char *line)
{
	CFont *font = UI.MessageFont;
	const int areaWidth = UI.MapArea.EndX - UI.MapArea.X;
	if (!font || !font->IsLoaded() || areaWidth <= 0) {
		return true;
	}
	return font->Width(line) + 8 < areaWidth;
}

void MessagesDisplay::AddMessage(const char *text)
{
	const char *msg = text;
	for (;;) {
		const unsigned int now = GetTicks();
		if (LineCount == 0) {
			ExpiryTicks = now + ScrollDelay();
		} else if (LineCount == MaxMessages) {
			ShiftMessages();
			ExpiryTicks = now + ScrollDelay();
			ScrollOffset = 0;
		}
		char *line = Lines[LineCount];
		const size_t length = strlen(msg);
		const char *rest;
		if (length < static_cast<size_t>(MessageLineSize)) {
			memcpy(line, msg, length + 1);
			rest = msg + length;
		} else {
			constexpr size_t limit = MessageLineSize - 1;
			size_t keep = limit;
			rest = msg + limit;
			if (msg[limit - 1] == ' ') {
				keep = limit - 1;
			} else {
				size_t blank = limit - 1;
				while (blank > 0 && msg[blank - 1] != ' ') {
					--blank;
				}
				if (blank > 0) {
					keep = blank - 1;
					rest = msg + blank;
				} else {
					// No blank: the line is as long as it may be, ending on a whole character.
					keep = Utf8CutLength(msg, length, limit);
					rest = msg + keep;
				}
			}
			memcpy(line, msg, keep);
			line[keep] = '\0';
		}

		while (!LineFits(line)) {
			char *blank = strrchr(line, ' ');
			if (blank) {
				rest = msg + (blank - line) + 1;
				*blank = '\0';
				continue;
			}
			// One character at a time off the end, a whole UTF-8 sequence each, until it
			// fits; every line keeps at least one character, so the wrapping ends.
			size_t end = strlen(line);
			while (!LineFits(line)) {
				size_t start = end;
				do {
					--start;
				} while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80);
				if (start == 0) {
					break;
				}
				line[start] = '\0';
				end = start;
			}
			rest = msg + end;
			break;
		}

		++LineCount;
		if (*rest == '\0') {
			return;
		}
		msg = rest;
	}
}

bool MessagesDisplay::CheckRepeatMessage(const char *text)
{
	if (LineCount == 0) {
		return false;
	}
	if (strcmp(Lines[LineCount - 1], text) == 0) {
		++RepeatCount;
		return true;
	}
	if (RepeatCount > 0) {
		char notice[MessageLineSize];
		const int n = snprintf(notice, sizeof(notice), _("Last message repeated ~<%d~> times").c_str(),
		                       RepeatCount + 1);
		if (n < 0 || static_cast<size_t>(n) >= sizeof(notice)) {
			notice[0] = '\0';
		}
		RepeatCount = 0;
		AddMessage(notice);
	}
	return false;
}

void MessagesDisplay::AddUniqueMessage(const char *text)
{
	if (!CheckRepeatMessage(text)) {
		AddMessage(text);
	}
}

void MessagesDisplay::UpdateMessages()
{
	if (LineCount == 0) {
		return;
	}
	const unsigned int now = GetTicks();
	// Compared as a difference, so that the tick counter's wrap-around does not stop it.
	if (static_cast<int>(now - ExpiryTicks) <= 0) {
		return;
	}
	++ScrollOffset;
	const int pitch = (UI.MessageFont ? UI.MessageFont->Height() : 0) + 1;
	if (ScrollOffset >= pitch) {
		ExpiryTicks = now + ScrollDelay();
		ScrollOffset = 0;
		ShiftMessages();
	}
}

void MessagesDisplay::DrawMessages()
{
	CFont *font = UI.MessageFont;
	const int pitch = (font ? font->Height() : 0) + 1;
	const CMapArea &area = UI.MapArea;
	if (LineCount > 0 && ScreenSurface) {
		const uint32_t color = UseOpenGL ? 0xFF000000u | 38u | (38u << 8) | (78u << 16)
		                                 : SDL_MapRGB(ScreenSurface->format, 38, 38, 78);
		Video.FillTransRectangleClip(color, area.X + 8, area.Y + 8, area.EndX - area.X - 16,
		                             pitch * LineCount - ScrollOffset, 128);
	}
	std::string normal;
	std::string reverse;
	GetDefaultTextColors(normal, reverse);
	SetDefaultTextColors("yellow", "white");
	for (int i = 0; i < LineCount && font; ++i) {
		const int x = area.X + 8;
		const int y = area.Y + 8 - ScrollOffset + pitch * i;
		if (i == 0) {
			// The oldest line slides away under the top edge of the box.
			PushClipping();
			SetClipping(area.X + 8, area.Y + 8, Video.Width - 1, Video.Height - 1);
			DrawTextClip(x, y, font, Lines[i]);
			PopClipping();
		} else {
			DrawTextClip(x, y, font, Lines[i]);
		}
	}
	if (LineCount == 0) {
		RepeatCount = 0;
	}
	SetDefaultTextColors(normal, reverse);
}

void MessagesDisplay::CleanMessages()
{
	memset(Lines, 0, sizeof(Lines));
	LineCount = 0;
	RepeatCount = 0;
	ScrollOffset = 0;
	ExpiryTicks = 0;
}

void SetMessage(const char *fmt, ...)
{
	char buffer[MessageBufferBound + 1];
	va_list ap;
	va_start(ap, fmt);
	FormatBounded(buffer, MessageBufferBound, fmt, ap);
	va_end(ap);
	ScreenMessages.AddUniqueMessage(buffer);
}

void ShiftEventMessages()
{
	if (EventMessageCount == 0) {
		return;
	}
	--EventMessageCount;
	for (int i = 0; i < EventMessageCount; ++i) {
		EventMessageX[i] = EventMessageX[i + 1];
		EventMessageY[i] = EventMessageY[i + 1];
		memcpy(EventMessageText[i], EventMessageText[i + 1], EventMessageSize);
	}
}

void SetMessageEvent(int x, int y, const char *fmt, ...)
{
	char buffer[EventBufferBound + 1];
	va_list ap;
	va_start(ap, fmt);
	FormatBounded(buffer, EventBufferBound, fmt, ap);
	va_end(ap);
	ScreenMessages.AddUniqueMessage(buffer);

	if (EventMessageCount == MaxEventMessages) {
		ShiftEventMessages();
	}
	if (x == -1) {
		return;
	}
	const size_t keep = Utf8CutLength(buffer, strlen(buffer), EventMessageSize - 1);
	memcpy(EventMessageText[EventMessageCount], buffer, keep);
	EventMessageText[EventMessageCount][keep] = '\0';
	EventMessageX[EventMessageCount] = x;
	EventMessageY[EventMessageCount] = y;
	EventMessageIndex = EventMessageCount;
	++EventMessageCount;
}

void CenterOnMessage()
{
	if (EventMessageIndex >= EventMessageCount) {
		EventMessageIndex = 0;
	}
	if (EventMessageCount == 0) {
		return;
	}
	// The selected viewport is centred on the event's tile once the map viewports exist.
	SetMessage(_("~<Event: %s~>").c_str(), EventMessageText[EventMessageIndex]);
	++EventMessageIndex;
}

void UpdateMessages()
{
	ScreenMessages.UpdateMessages();
}

void DrawMessages()
{
	ScreenMessages.DrawMessages();
}

void CleanMessages()
{
	ScreenMessages.CleanMessages();
	EventMessageCount = 0;
	EventMessageIndex = 0;
	memset(EventMessageText, 0, sizeof(EventMessageText));
}

// The players' notices go to the message box, with their map position as an event.
static void ShowPlayerNotice(int x, int y, const std::string &text)
{
	SetMessageEvent(x, y, "%s", text.c_str());
}

namespace {
struct NoticeHandlerInstaller
{
	NoticeHandlerInstaller() { PlayerMessageHandler = ShowPlayerNotice; }
} InstallNoticeHandler;
}
