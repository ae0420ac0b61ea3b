/*
 * Gathers helpers that mostly stand alone; what they share is a style of failing through return
 * values rather than exceptions, SyncRand(int) being the exception. The random functions work on
 * one global seed, so equal results on two machines need the same start value and the same
 * sequence of calls. The bounded string functions build on tvn::strnlen, which finds a length
 * without reading past the given size. The UTF-8 functions work on byte positions and recognise
 * continuation bytes by their top two bits.
 */
#include "tarvenoth/util.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

unsigned SyncRandSeed;

void InitSyncRand()
{
	SyncRandSeed = 0x87654321u;
}

int SyncRand()
{
	// The result comes from the state before the step, and its upper 16 bits give a range of 0 to
	// 65535. Right after InitSyncRand the first value is 0x8765, or 34661. The unsigned
	// multiplication wraps, which is well defined.
	unsigned old = SyncRandSeed;
	SyncRandSeed = old * 0x48D159E1u + 1u;
	return static_cast<int>(old >> 16);
}

int SyncRand(int max)
{
	// Checked before the step so that a refused call leaves every peer's state alone.
	if (max == 0) {
		throw std::domain_error("SyncRand: max must not be 0");
	}
	// For a positive max the result lies in 0 to max - 1: the first value after InitSyncRand with
	// max 10 is 34661 % 10 = 1.
	return SyncRand() % max;
}

int isqrt(int num)
{
	if (num <= 0) {
		return 0;
	}
	// Finds the root, rounded down, one binary digit per round, with bit going through the powers
	// of four. For 10, bit 4 leaves rest 6 and root 4, then bit 1 leaves rest 1 and root 3.
	unsigned rest = static_cast<unsigned>(num);
	unsigned root = 0;
	unsigned bit = 0x40000000u;
	for (int i = 0; i < 16; ++i) {
		if (rest >= root + bit) {
			rest -= root + bit;
			root = (root >> 1) + bit;
		} else {
			root >>= 1;
		}
		bit >>= 2;
	}
	return static_cast<int>(root);
}

namespace tvn {

size_t strnlen(const char *str, size_t strsize)
{
	if (!str || strsize == 0) {
		return 0;
	}
	size_t len = 0;
	while (len < strsize && str[len] != '\0') {
		++len;
	}
	return len;
}

int strcpy_s(char *dst, size_t dstsize, const char *src)
{
	if (!dst || !src) {
		return EINVAL;
	}
	size_t len = strnlen(src, dstsize);
	// Also covers dstsize 0. The destination is untouched on failure; "abc" needs a dstsize of 4.
	if (len >= dstsize) {
		return ERANGE;
	}
	memcpy(dst, src, len + 1);
	return 0;
}

int strcat_s(char *dst, size_t dstsize, const char *src)
{
	if (!dst || !src) {
		return EINVAL;
	}
	size_t dstlen = strnlen(dst, dstsize);
	if (dstlen >= dstsize) {
		return EINVAL; // no terminator within the buffer
	}
	// Room counts the terminator: "ab" in a 5-byte buffer leaves 3, enough for two more
	// characters.
	size_t room = dstsize - dstlen;
	size_t srclen = strnlen(src, room);
	if (srclen >= room) {
		return ERANGE;
	}
	memcpy(dst + dstlen, src, srclen + 1);
	return 0;
}

int strncpy_s(char *dst, size_t dstsize, const char *src, size_t count)
{
	if (!dst || !src || dstsize == 0) {
		return EINVAL;
	}
	size_t len;
	if (count == static_cast<size_t>(-1)) {
		// Copy what fits, silently truncating.
		len = strnlen(src, dstsize - 1);
	} else {
		len = strnlen(src, count);
		// With an explicit count a text that does not fit is refused, not shortened.
		if (len >= dstsize) {
			dst[0] = '\0';
			return EINVAL;
		}
	}
	memcpy(dst, src, len);
	dst[len] = '\0';
	return 0;
}

int snprintf_s(char *buffer, size_t size, const char *format, ...)
{
	if (!buffer || !format) {
		if (buffer && size > 0) {
			buffer[0] = '\0';
		}
		errno = EINVAL;
		return -1;
	}
	va_list args;
	va_start(args, format);
	int ret = vsnprintf(buffer, size, format, args);
	va_end(args);
	// vsnprintf returns the length the full text needs, so a value of size or more means it was
	// cut.
	if (ret < 0 || static_cast<size_t>(ret) >= size) {
		if (size > 0) {
			buffer[0] = '\0';
		}
		errno = EINVAL;
		return -1;
	}
	return ret;
}

char *strcasestr(const char *str, const char *substr)
{
	// An empty text or an empty pattern finds nothing.
	if (!str || !substr || !*str || !*substr) {
		return nullptr;
	}
	size_t len = strlen(str);
	size_t sublen = strlen(substr);
	if (len < sublen) {
		return nullptr;
	}
	for (size_t start = 0; start + sublen <= len; ++start) {
		size_t i = 0;
		while (i < sublen
		       && tolower(static_cast<unsigned char>(str[start + i]))
		              == tolower(static_cast<unsigned char>(substr[i]))) {
			++i;
		}
		if (i == sublen) {
			return const_cast<char *>(str + start);
		}
	}
	return nullptr;
}

} // namespace tvn

char *strdcat3(const char *l, const char *m, const char *r)
{
	// A null part counts as empty. The caller releases the result with delete[].
	size_t ll = l ? strlen(l) : 0;
	size_t ml = m ? strlen(m) : 0;
	size_t rl = r ? strlen(r) : 0;
	char *res = new (std::nothrow) char[ll + ml + rl + 1];
	if (!res) {
		return nullptr;
	}
	if (ll) {
		memcpy(res, l, ll);
	}
	if (ml) {
		memcpy(res + ll, m, ml);
	}
	if (rl) {
		memcpy(res + ll + ml, r, rl);
	}
	res[ll + ml + rl] = '\0';
	return res;
}

int UTF8GetNext(const std::string &text, int curpos)
{
	const int len = static_cast<int>(text.size());
	if (curpos < 0) {
		return 0;
	}
	if (curpos >= len) {
		// One past the length, so a caller can tell "already at the end" from a step that just
		// reached it.
		return len + 1;
	}
	unsigned char c = static_cast<unsigned char>(text[curpos]);
	int step;
	if (c < 0x80) {
		step = 1;
	} else if ((c & 0xE0) == 0xC0) {
		step = 2;
	} else if ((c & 0xF0) == 0xE0) {
		step = 3;
	} else {
		fprintf(stderr, "Invalid UTF8.\n");
		return len;
	}
	// A sequence cut off by the end of the text ends at the end, never beyond it.
	return curpos + step > len ? len : curpos + step;
}

void TruncateUtf8(std::string &text, size_t max)
{
	if (text.size() <= max) {
		return;
	}
	// text[end] is the first byte to be dropped. For "a" plus a two-byte character and max 2, it
	// is a continuation byte, so end moves back to 1.
	size_t end = max;
	// Continuation bytes belong to the character that started before them.
	while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
		--end;
	}
	text.resize(end);
}

int UTF8GetPrev(const std::string &text, int curpos)
{
	const int len = static_cast<int>(text.size());
	if (curpos <= 0) {
		return -1;
	}
	if (curpos > len) {
		return len;
	}
	for (int pos = curpos - 1; pos >= 0; --pos) {
		if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
			return pos;
		}
	}
	fprintf(stderr, "Invalid UTF8.\n");
	return 0;
}

int GetClipboard(std::string &str)
{
	// Qt's clipboard needs a GUI application object; without one there is no clipboard.
	if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
		return -1;
	}
	QClipboard *clipboard = QGuiApplication::clipboard();
	if (!clipboard) {
		return -1;
	}
	const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
	if (!data || !data->hasText()) {
		return -1;
	}
	const QString text = clipboard->text(QClipboard::Clipboard);
	// Collected separately so that a refused character leaves str unchanged.
	std::string result;
	result.reserve(text.size());
	for (QChar ch : text) {
		const ushort code = ch.unicode();
		if (code < 32 || code > 126) {
			return -1;
		}
		result.push_back(static_cast<char>(code));
	}
	str = result;
	return 0;
}
