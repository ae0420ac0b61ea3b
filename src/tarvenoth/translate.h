#ifndef TARVENOTH_TRANSLATE_H
#define TARVENOTH_TRANSLATE_H

// The translation table behind every text shown to the player, filled from gettext PO
// files or entry by entry.

#include <string>

// The names of the engine's and the game's PO files as last given to SetTranslationsFiles.
extern std::string TarvenothTranslation;
extern std::string GameTranslation;

// The translation of a text, or the text itself when there is none (or an empty one).
const std::string &Translate(const std::string &str);
// Sets or replaces one entry; an empty translation maps the text to itself.
void AddTranslation(const std::string &str1, const std::string &str2);
// Reads a PO file into the table: false when a file was named that cannot be opened.
bool LoadPO(const std::string &file);
// LoadPO of both files, then records the names of those that were read (an empty name for
// one that was not): true when both were.
bool SetTranslationsFiles(const std::string &tarvenothfile, const std::string &gamefile);

#define _(str) Translate(str)

#endif
