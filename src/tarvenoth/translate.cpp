#include "tarvenoth/translate.h"

#include <cstdio>
#include <map>

#include "tarvenoth/iolib.h"

std::string TarvenothTranslation;
std::string GameTranslation;

namespace {

// Source text to translation, in byte-wise order. Reached through a function so that
// texts translated while other globals are constructed find the table ready.
std::map<std::string, std::string> &Entries()
{
	static std::map<std::string, std::string> entries;
	return entries;
}

// Reads one line without its line break (and without a carriage return before it).
// False at the end of the file when nothing was read.
bool ReadLine(FILE *fd, std::string &line)
{
	line.clear();
	int c;
	bool any = false;
	while ((c = getc(fd)) != EOF) {
		any = true;
		if (c == '\n') {
			break;
		}
		line.push_back(static_cast<char>(c));
	}
	if (!line.empty() && line.back() == '\r') {
		line.pop_back();
	}
	return any;
}

// Appends the quoted text that starts at pos (the opening quote) to out, resolving the
// escapes. Text after the closing quote is ignored; a line not starting with a quote adds
// nothing.
void AppendQuoted(const std::string &line, size_t pos, std::string &out)
{
	if (pos >= line.size() || line[pos] != '"') {
		return;
	}
	for (++pos; pos < line.size(); ++pos) {
		char c = line[pos];
		if (c == '"') {
			return;
		}
		if (c != '\\') {
			out.push_back(c);
			continue;
		}
		if (++pos == line.size()) {
			fprintf(stderr, "Unterminated string\n");
			return;
		}
		switch (line[pos]) {
			case '"': out.push_back('"'); break;
			case '\\': out.push_back('\\'); break;
			case 'n': out.push_back('\n'); break;
			case 'r': out.push_back('\r'); break;
			case 't': out.push_back('\t'); break;
			default:
				fprintf(stderr, "Invalid escape character: %c\n", line[pos]);
				break;
		}
	}
}

bool StartsWith(const std::string &line, const char *prefix, size_t len)
{
	return line.compare(0, len, prefix) == 0;
}

// The position after the keyword and the blanks that follow it.
size_t SkipBlanks(const std::string &line, size_t pos)
{
	while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
		++pos;
	}
	return pos;
}

} // namespace

const std::string &Translate(const std::string &str)
{
	const std::map<std::string, std::string> &entries = Entries();
	auto it = entries.find(str);
	if (it != entries.end() && !it->second.empty()) {
		return it->second;
	}
	return str;
}

void AddTranslation(const std::string &str1, const std::string &str2)
{
	Entries()[str1] = str2.empty() ? str1 : str2;
}

bool LoadPO(const std::string &file)
{
	if (file.empty()) {
		return true;
	}
	char fullfile[1024];
	LibraryFileName(file.c_str(), fullfile, sizeof(fullfile));
	FILE *fd = fopen(fullfile, "rb");
	if (!fd) {
		fprintf(stderr, "Could not open file: %s\n", file.c_str());
		return false;
	}

	// Skip the UTF-8 signature.
	int first = getc(fd);
	if (first == 0xEF) {
		getc(fd);
		getc(fd);
	} else if (first != EOF) {
		ungetc(first, fd);
	}

	enum { NoState, InMsgid, InMsgstr } state = NoState;
	std::string msgid;
	std::string msgstr;
	std::string line;

	// The header entry has an empty id and is never stored; an empty text maps the id
	// to itself.
	auto store = [&]() {
		if (!msgid.empty()) {
			AddTranslation(msgid, msgstr);
		}
	};

	while (ReadLine(fd, line)) {
		if (StartsWith(line, "#", 1)) {
			continue;
		}
		size_t pos = 0;
		if (StartsWith(line, "msgid ", 6)) {
			if (state == InMsgstr) {
				store();
			}
			msgid.clear();
			state = InMsgid;
			pos = SkipBlanks(line, 6);
		} else if (StartsWith(line, "msgstr ", 7)) {
			msgstr.clear();
			state = InMsgstr;
			pos = SkipBlanks(line, 7);
		}
		if (state == InMsgid) {
			AppendQuoted(line, pos, msgid);
		} else if (state == InMsgstr) {
			AppendQuoted(line, pos, msgstr);
		}
	}
	if (state == InMsgstr) {
		store();
	}
	fclose(fd);
	return true;
}

bool SetTranslationsFiles(const std::string &tarvenothfile, const std::string &gamefile)
{
	// A file that could not be read is not recorded: the names say which translations
	// are in the table.
	const bool engineRead = LoadPO(tarvenothfile);
	const bool gameRead = LoadPO(gamefile);
	TarvenothTranslation = engineRead ? tarvenothfile : std::string();
	GameTranslation = gameRead ? gamefile : std::string();
	return engineRead && gameRead;
}
