#ifndef TARVENOTH_UTIL_H
#define TARVENOTH_UTIL_H

// Small pieces used all over the engine: the synchronised random generator, an integer
// square root, bounded C-string functions, UTF-8 stepping and the clipboard.

#include <cstddef>
#include <string>

// State of the random generator that gives the same sequence on every peer and replay.
extern unsigned SyncRandSeed;

void InitSyncRand();
int SyncRand();
// The next value modulo max; max 0 raises std::domain_error instead of dividing by zero.
int SyncRand(int max);

int isqrt(int num);

// The engine's own bounded string functions. They live in a namespace of their own because
// the C library already declares some of these names with other behaviour.
namespace tvn {
size_t strnlen(const char *str, size_t strsize);
int strcpy_s(char *dst, size_t dstsize, const char *src);
int strcat_s(char *dst, size_t dstsize, const char *src);
int strncpy_s(char *dst, size_t dstsize, const char *src, size_t count);
int snprintf_s(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
char *strcasestr(const char *str, const char *substr);
}

// A newly allocated (new[]) concatenation of three texts, or null when memory runs out.
char *strdcat3(const char *l, const char *m, const char *r);

// Byte positions of the next and the previous UTF-8 character.
int UTF8GetNext(const std::string &text, int curpos);
int UTF8GetPrev(const std::string &text, int curpos);
// Shortens the text to at most max bytes, cutting before a whole UTF-8 character.
void TruncateUtf8(std::string &text, size_t max);

// 0 and the clipboard's text when it is printable ASCII only; -1 otherwise.
int GetClipboard(std::string &str);

#endif
