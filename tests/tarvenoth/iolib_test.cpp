/*
 * Exercises reading, writing, finding and listing of game data files against real files in
 * temporary folders. The CFile and FileWriter tests compare delivered bytes and type codes: 0 for
 * closed, 1 for plain, 2 for gzip. Lookup and listing depend on the globals DataPath and
 * UserDirectory, so their fixtures build on DataFolders, which redirects both before a test and
 * restores them afterwards. LuaListing adds an interpreter and makes protected calls, so a raised
 * error comes back as data to compare. Several tests sit one character on either side of a length
 * limit, with LongPath supplying paths of exact length.
 */
#include "tarvenoth/iolib.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WriteGzFile;

namespace {

// The C locale's character conversion while it lives: a Qt application of an earlier test
// of the program takes the environment's locale, which may convert any wide character.
class CLocale
{
public:
	// The nullptr call asks for the current name without changing it. The name is copied into a
	// string because setlocale may overwrite its returned storage on the next call, the one that
	// sets "C".
	CLocale() : previous(setlocale(LC_CTYPE, nullptr)) { setlocale(LC_CTYPE, "C"); }
	~CLocale() { setlocale(LC_CTYPE, previous.c_str()); }

private:
	std::string previous;
};

// A text of the given length that is not just one repeated character.
std::string Pattern(size_t length)
{
	std::string text;
	text.reserve(length);
	for (size_t i = 0; i < length; ++i) {
		// 7 and 26 share no factor, so all 26 letters appear before the text repeats: "ahovc" and
		// so on. A block lost or moved by a number of bytes that 26 does not divide shifts the
		// letters and shows in a comparison.
		text += static_cast<char>('a' + (i * 7) % 26);
	}
	return text;
}

bool HasGzipMagic(const std::string &path)
{
	// substr stops at the end of the text, so a file of fewer than two bytes gives a shorter head
	// and simply compares unequal.
	const std::string head = ReadFile(path).substr(0, 2);
	return head == "\x1f\x8b";
}

// Everything a CFile opened for reading delivers, read in small pieces.
std::string ReadAll(CFile &file)
{
	std::string out;
	// 333 does not divide the text sizes used here: 5000 bytes arrive as 15 full pieces and a last
	// one of 5, so a short final read is covered too.
	char buf[333];
	int n;
	// A negative result ends the loop just as 0 does, so a read error shows up as missing text in
	// the caller's comparison.
	while ((n = file.read(buf, sizeof(buf))) > 0) {
		out.append(buf, n);
	}
	return out;
}

// A path below base whose total length is exactly length characters, with its folders
// created (no single name longer than the file system allows).
std::string LongPath(const std::string &base, size_t length)
{
	std::string path = base;
	// Each round adds 100 characters, and the loop stops while at least one character is left for
	// the last name. From a base of 20 to a length of 520 it makes four folders, reaching 420, and
	// the last name gets 99 characters. The base must be at least two characters shorter than
	// length, or the unsigned subtraction below wraps.
	while (path.size() + 1 + 100 < length) {
		path += "/" + std::string(99, 'd');
		mkdir(path.c_str(), 0755);
	}
	// The last name is not created, so the caller can make it a file, a folder or only the stem of
	// a ".gz" name.
	path += "/" + std::string(length - path.size() - 1, 'f');
	EXPECT_EQ(length, path.size());
	return path;
}

// Points DataPath and UserDirectory at fresh folders and puts the old values back after.
class DataFolders : public testing::Test
{
protected:
	void SetUp() override
	{
		savedData = DataPath;
		savedUser = UserDirectory;
		DataPath = data.path();
		// UserDirectory carries its trailing slash while DataPath has none; expected paths in the
		// tests below are built on that difference.
		UserDirectory = user.path() + "/";
	}
	void TearDown() override
	{
		// TearDown runs before the fixture's TempDir members are destroyed, so the globals are put
		// back before the folders they named go away.
		DataPath = savedData;
		UserDirectory = savedUser;
	}

	TempDir data;
	TempDir user;

private:
	std::string savedData;
	std::string savedUser;
};

// TEST_F names the suite after the fixture class, so this empty class gives the lookup tests a
// suite name of their own.
class LibraryFileNameTest : public DataFolders
{
};

} // namespace

// ---------------------------------------------------------------------------
// CFile

TEST(CFileTest, CompressedTwinIsFoundUnderThePlainName)
{
	TempDir dir;
	const std::string script = "-- start\n" + Pattern(30000) + "\n";
	WriteGzFile(dir / "main.lua.gz", script);

	CFile file;
	// Only "main.lua.gz" exists, so success here proves that open tried the name with ".gz" added.
	ASSERT_EQ(0, file.open((dir / "main.lua").c_str(), CL_OPEN_READ));
	EXPECT_EQ(2, file.type());
	EXPECT_EQ(script, ReadAll(file));
	EXPECT_EQ(0, file.close());
	EXPECT_EQ(0, file.type());

	std::string content;
	ReadFileToString(dir / "main.lua", content);
	EXPECT_EQ(script, content);
}

TEST(CFileTest, ReadDetectsCompressionByContentNotByName)
{
	TempDir dir;
	const std::string text = Pattern(5000);
	WriteGzFile(dir / "map.smp", text);
	WriteFile(dir / "plain.gz", text);
	WriteFile(dir / "one", "\x1f");
	// The first gzip byte followed by a wrong second one: both bytes must match before a file
	// counts as compressed. The 7 is the full length, counting each escape as one byte.
	WriteFile(dir / "half", std::string("\x1f\x8a rest", 7));
	WriteFile(dir / "empty", "");

	const struct
	{
		// The "one" and "empty" cases are shorter than the two-byte signature. They must open as
		// plain, and bytes already looked at for detection must still be delivered.
		const char *name;
		int type;
		std::string content;
	} cases[] = {
		{"map.smp", 2, text},
		{"plain.gz", 1, text},
		{"one", 1, "\x1f"},
		{"half", 1, std::string("\x1f\x8a rest", 7)},
		{"empty", 1, ""},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		CFile file;
		ASSERT_EQ(0, file.open((dir / c.name).c_str(), CL_OPEN_READ));
		EXPECT_EQ(c.type, file.type());
		EXPECT_EQ(c.content, ReadAll(file));
	}
}

TEST(CFileTest, WriteCompressedCreatesGzNameAndPrintfGrowsForLongText)
{
	TempDir dir;
	const std::string longText = Pattern(1700); // far beyond the first 500-byte buffer

	CFile out;
	ASSERT_EQ(0, out.open((dir / "save.sav").c_str(), CL_OPEN_WRITE | CL_WRITE_GZ));
	EXPECT_EQ(2, out.type());
	EXPECT_GT(out.printf("head %d\n", 42), 0);
	EXPECT_GT(out.printf("%s|", longText.c_str()), 0);
	EXPECT_EQ(0, out.close());

	// The ".gz" is added to the requested name, and no file is left under the plain one.
	EXPECT_FALSE(FileExists(dir / "save.sav"));
	ASSERT_TRUE(FileExists(dir / "save.sav.gz"));
	EXPECT_TRUE(HasGzipMagic(dir / "save.sav.gz"));

	std::string content;
	ReadFileToString(dir / "save.sav", content);
	EXPECT_EQ("head 42\n" + longText + "|", content);

	CFile plain;
	ASSERT_EQ(0, plain.open((dir / "log.txt").c_str(), CL_OPEN_WRITE));
	EXPECT_EQ(1, plain.type());
	EXPECT_EQ(1, plain.printf("%s", longText.c_str())); // one item written
	EXPECT_EQ(0, plain.close());
	EXPECT_EQ(longText, ReadFile(dir / "log.txt"));
}

TEST(CFileTest, PrintfFormatErrorFailsInsteadOfGrowingForever)
{
	TempDir dir;
	CFile out;
	ASSERT_EQ(0, out.open((dir / "out.txt").c_str(), CL_OPEN_WRITE));
	// A wide character the C locale cannot convert makes the formatter fail.
	const CLocale c;
	const wchar_t bad[] = {static_cast<wchar_t>(0x4e2d), 0};
	// A negative formatter result means failure here, not a buffer that is too small; retrying
	// with a larger buffer would never succeed.
	EXPECT_EQ(-1, out.printf("%ls", bad));
	// The failed call wrote nothing and left the file usable, so "ok" ends up as the whole
	// content.
	EXPECT_EQ(1, out.printf("ok"));
	out.close();
	EXPECT_EQ("ok", ReadFile(dir / "out.txt"));
}

TEST(CFileTest, ClosedFileFailsWithBadDescriptor)
{
	CFile file;
	char buf[4];
	// errno is cleared before each call, so an EBADF left by the previous one cannot satisfy the
	// check.
	errno = 0;
	// On a closed file read returns 0, as at the end of a file, so errno is what tells the two
	// apart; the other calls that return a value give -1.
	EXPECT_EQ(0, file.read(buf, sizeof(buf)));
	EXPECT_EQ(EBADF, errno);
	errno = 0;
	EXPECT_EQ(-1, file.seek(0, SEEK_SET));
	EXPECT_EQ(EBADF, errno);
	errno = 0;
	EXPECT_EQ(-1, file.tell());
	EXPECT_EQ(EBADF, errno);
	errno = 0;
	EXPECT_EQ(-1, file.printf("x"));
	EXPECT_EQ(EBADF, errno);
	errno = 0;
	file.flush();
	EXPECT_EQ(EBADF, errno);
	errno = 0;
	EXPECT_EQ(-1, file.close());
	EXPECT_EQ(EBADF, errno);

	// A failed open leaves the object closed, with type 0.
	EXPECT_EQ(-1, file.open("/nonexistent-dir/none", CL_OPEN_READ));
	EXPECT_EQ(0, file.type());
}

TEST(CFileTest, SeekAndTellWorkOnBothKinds)
{
	TempDir dir;
	WriteFile(dir / "plain", "0123456789");
	WriteGzFile(dir / "packed", "0123456789");
	for (const char *name : {"plain", "packed"}) {
		SCOPED_TRACE(name);
		CFile file;
		ASSERT_EQ(0, file.open((dir / name).c_str(), CL_OPEN_READ));
		// Positions count uncompressed bytes, so both files give the same numbers: seek to 4, read
		// 3, arrive at 7.
		EXPECT_EQ(0, file.seek(4, SEEK_SET));
		EXPECT_EQ(4, file.tell());
		char buf[3];
		ASSERT_EQ(3, file.read(buf, 3));
		EXPECT_EQ("456", std::string(buf, 3));
		EXPECT_EQ(7, file.tell());
	}
}

TEST(CFileTest, NamesTooLongForTheGzBufferFailLikeMissingFiles)
{
	TempDir dir;
	// 520 characters plus ".gz" still fit; 521 do not.
	const std::string fits = LongPath(dir.path(), 520);
	WriteGzFile(fits + ".gz", "fits");
	CFile file;
	ASSERT_EQ(0, file.open(fits.c_str(), CL_OPEN_READ));
	EXPECT_EQ("fits", ReadAll(file));
	file.close();

	const std::string tooLong = fits + "x";
	// The twin really exists on disk, so the failure below comes from the length of its name. The
	// read must also come before the compressed write, which creates the plain file and would let
	// the open succeed.
	WriteGzFile(tooLong + ".gz", "too long");
	EXPECT_EQ(-1, file.open(tooLong.c_str(), CL_OPEN_READ));

	// Writing compressed falls back to the plain name.
	ASSERT_EQ(0, file.open(tooLong.c_str(), CL_OPEN_WRITE | CL_WRITE_GZ));
	EXPECT_EQ(1, file.type());
	file.close();
	EXPECT_TRUE(FileExists(tooLong));
}

// ---------------------------------------------------------------------------
// FileWriter

TEST(FileWriterTest, ChoosesCompressionByGzAnywhereInTheNameInAnyCase)
{
	TempDir dir;
	const std::string longText = Pattern(5000); // beyond the first 1024-byte buffer
	// The deciding text is ".gz" with its dot, in any case and at any position: "map.GZ.tmp" is
	// compressed, "mapgz" is not.
	const struct
	{
		const char *name;
		bool gzip;
	} cases[] = {
		{"map.smp", false},
		{"map.smp.gz", true},
		{"map.GZ.tmp", true},
		{"Map.Gz", true},
		{"mapgz", false},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const std::string path = dir / c.name;
		FileWriter *writer = CreateFileWriter(path);
		ASSERT_NE(nullptr, writer);
		writer->printf("-- %s\n", c.name);
		writer->printf("%s", longText.c_str());
		// The array holds four bytes with its terminator; writing 3 keeps the zero byte out of the
		// file.
		const char tail[] = "end";
		writer->write(tail, 3);
		// The caller owns the writer, and the file is examined after the delete because output may
		// still be pending until then.
		delete writer;

		EXPECT_EQ(c.gzip, HasGzipMagic(path));
		std::string content;
		// One call reads back both kinds, since reading goes by content; even "map.GZ.tmp" needs
		// no special treatment.
		ReadFileToString(path, content);
		EXPECT_EQ(std::string("-- ") + c.name + "\n" + longText + "end", content);
	}
}

TEST(FileWriterTest, UnwritablePathThrowsAfterReporting)
{
	TempDir dir;
	for (const std::string name : {"missing/map.smp", "missing/map.smp.gz"}) {
		SCOPED_TRACE(name);
		// The folder "missing" is never created, so opening fails for the plain and for the
		// compressed writer alike.
		const std::string path = dir / name;
		testing::internal::CaptureStderr();
		EXPECT_THROW(CreateFileWriter(path), FileException);
		EXPECT_EQ("Can't open file '" + path + "' for writing\n", testing::internal::GetCapturedStderr());
	}
}

TEST(FileWriterTest, FormatErrorThrowsInsteadOfGrowingForever)
{
	TempDir dir;
	FileWriter *writer = CreateFileWriter(dir / "out.txt");
	const CLocale c;
	const wchar_t bad[] = {static_cast<wchar_t>(0x4e2d), 0};
	testing::internal::CaptureStderr();
	EXPECT_THROW(writer->printf("%ls", bad), FileException);
	EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
	// The exception does not destroy the writer. EXPECT_THROW lets the test go on after a failure,
	// so this line is reached either way.
	delete writer;
}

// ---------------------------------------------------------------------------
// Data file lookup

TEST_F(LibraryFileNameTest, LibraryFileNameSearchOrder)
{
	// Names present in two places prove the order: "both.lua" must come from the user folder
	// before the data folder, and "knight.png" from graphics before sounds.
	WriteFile(data / "scripts/both.lua", "data");
	WriteFile(user.path() + "/scripts/both.lua", "user");
	WriteFile(data / "scripts/data.lua", "data");
	WriteGzFile(user.path() + "/saves/game.sav.gz", "user");
	WriteFile(data / "graphics/units/knight.png", "png");
	WriteFile(data / "sounds/units/knight.png", "wav");
	WriteFile(data / "sounds/ui/click.wav", "wav");
	const std::string absolute = data / "scripts/data.lua";

	// A leading "~" stands for the user folder, a compressed twin is returned with its ".gz", and
	// a name found nowhere comes back unchanged, whether absolute or relative.
	const struct
	{
		std::string name;
		std::string expected;
	} cases[] = {
		{"scripts/both.lua", user.path() + "/scripts/both.lua"},
		{"~scripts/both.lua", user.path() + "/scripts/both.lua"},
		{"scripts/data.lua", data / "scripts/data.lua"},
		{"saves/game.sav", user.path() + "/saves/game.sav.gz"},
		{"units/knight.png", data / "graphics/units/knight.png"},
		{"ui/click.wav", data / "sounds/ui/click.wav"},
		{absolute, absolute},
		{"/no/such/file.lua", "/no/such/file.lua"},
		{"scripts/nowhere.lua", "scripts/nowhere.lua"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		char buffer[1024];
		// Two char pointers are compared by address here: the function must return the caller's
		// own buffer. The next check compares the text.
		EXPECT_EQ(buffer, LibraryFileName(c.name.c_str(), buffer, sizeof(buffer)));
		EXPECT_EQ(c.expected, buffer);
	}
}

TEST_F(LibraryFileNameTest, LookupNeverTruncatesIntoTheBuffer)
{
	WriteFile(data / "scripts/ui.lua", "ui");
	const std::string found = data / "scripts/ui.lua";
	// Guard bytes behind the buffer show any write past its size.
	struct
	{
		char buffer[200];
		char guard[16];
	} mem;

	// The data candidate does not fit: the name comes back unchanged.
	memset(&mem, '#', sizeof(mem));
	const size_t small = found.size(); // one short for the terminator
	EXPECT_STREQ("scripts/ui.lua", LibraryFileName("scripts/ui.lua", mem.buffer, small));
	EXPECT_EQ(std::string(16, '#'), std::string(mem.guard, 16));

	// It fits exactly.
	EXPECT_EQ(found, LibraryFileName("scripts/ui.lua", mem.buffer, small + 1));

	// Not even the name fits: an empty name, never a truncated one.
	memset(&mem, '#', sizeof(mem));
	// 8 + 300 + 4 makes 312 characters, more than the 200 bytes of the buffer, so even handing the
	// name back unchanged is impossible.
	const std::string longName = "scripts/" + std::string(300, 'n') + ".lua";
	EXPECT_STREQ("", LibraryFileName(longName.c_str(), mem.buffer, sizeof(mem.buffer)));
	EXPECT_EQ(std::string(16, '#'), std::string(mem.guard, 16));
}

TEST(CanAccessFileTest, TwinNameMustFitEveryBuffer)
{
	TempDir dir;
	WriteGzFile(dir / "intro.ogg.gz", "x");
	const std::string plain = dir / "intro.ogg";

	struct
	{
		char buffer[300];
		char guard[16];
	} mem;

	// Room for the twin's name: it is left in the buffer.
	memset(&mem, '#', sizeof(mem));
	strcpy(mem.buffer, plain.c_str());
	// The 4 is three characters for ".gz" and one for the terminator. With 3, as below, the
	// terminator has no room.
	EXPECT_TRUE(CanAccessFile(mem.buffer, plain.size() + 4));
	EXPECT_EQ(plain + ".gz", mem.buffer);

	// No room: it counts as missing and the buffer keeps its name.
	memset(&mem, '#', sizeof(mem));
	strcpy(mem.buffer, plain.c_str());
	// The name buffer is both input and output, so a failed lookup must not leave a half-added
	// ".gz" in it.
	EXPECT_FALSE(CanAccessFile(mem.buffer, plain.size() + 3));
	EXPECT_EQ(plain, mem.buffer);
	EXPECT_EQ(std::string(16, '#'), std::string(mem.guard, 16));

	// A path whose twin exceeds the 259-character name buffer cannot be found by its twin,
	// while the path itself still works.
	const std::string longPath = LongPath(dir.path(), 257);
	// The twin's name has 257 + 3 = 260 characters, one more than the limit.
	WriteFile(longPath + ".gz", "x");
	std::vector<char> longBuf(longPath.begin(), longPath.end());
	// The added zeros terminate the name, and 1024 bytes leave ample room, so the caller's buffer
	// cannot be the reason for the failure below.
	longBuf.resize(1024, '\0');
	EXPECT_FALSE(CanAccessFile(longBuf.data(), longBuf.size()));
	WriteFile(longPath, "x");
	EXPECT_TRUE(CanAccessFile(longBuf.data(), longBuf.size()));

	char empty[8] = "";
	EXPECT_FALSE(CanAccessFile(empty, sizeof(empty)));
}

// ---------------------------------------------------------------------------
// ReadFileToString

TEST(ReadFileToStringTest, ReadsEveryByteAcrossBufferBoundaries)
{
	TempDir dir;
	// The sizes cover an empty file, one byte either side of 10000, exactly 10000, and a larger
	// multiple of it.
	for (size_t size : {size_t(0), size_t(9999), size_t(10000), size_t(10001), size_t(40000)}) {
		SCOPED_TRACE(size);
		std::string bytes = Pattern(size);
		// The size check keeps the write at index 5 away from the empty text.
		if (size > 10) {
			bytes[5] = '\0'; // binary content is kept whole
		}
		WriteFile(dir / "plain.bin", bytes);
		WriteGzFile(dir / "packed.bin", bytes);
		for (const char *name : {"plain.bin", "packed.bin"}) {
			// Starting with old text shows that the content is replaced, not appended to; for size
			// 0 the result must be empty.
			std::string out = "stale";
			ReadFileToString(dir / name, out);
			EXPECT_EQ(bytes, out) << name;
		}
	}
}

TEST(ReadFileToStringTest, MissingFileGivesEmptyTextAndAMessage)
{
	TempDir dir;
	const std::string path = dir / "absent.lua";
	std::string out = "stale";
	// The error is reported on stderr and not thrown, so the caller sees no more than an empty
	// text.
	testing::internal::CaptureStderr();
	ReadFileToString(path, out);
	EXPECT_EQ("Can't open file '" + path + "': " + strerror(ENOENT) + "\n",
	          testing::internal::GetCapturedStderr());
	EXPECT_EQ("", out);
}

// ---------------------------------------------------------------------------
// ReadDataDirectory

TEST(ReadDataDirectoryTest, DirectoriesFirstThenFilesInByteOrder)
{
	TempDir dir;
	WriteFile(dir / "zz/inner.txt", "");
	WriteFile(dir / "Alpha/inner.txt", "");
	WriteFile(dir / "aa", "");
	WriteFile(dir / "Ba", "");
	WriteFile(dir / "\xc3\xa9t\xc3\xa9", ""); // bytes above 127 sort after ASCII
	WriteFile(dir / "b", "");
	// A link whose target does not exist has no type to report, so it is left out: eight entries
	// are created and seven are expected.
	ASSERT_EQ(0, symlink("missing-target", (dir / "dangling").c_str()));
	// The target is relative to the link's own folder. The link counts as a directory because its
	// target is one.
	ASSERT_EQ(0, symlink("zz", (dir / "link-to-dir").c_str()));

	// Type 0 is a directory and 1 a file. Byte order puts capitals first, so "Ba" precedes "aa".
	// The inner.txt files are absent because subfolders are not descended into.
	const std::vector<std::pair<std::string, int>> expected = {
		{"Alpha", 0}, {"link-to-dir", 0}, {"zz", 0},
		{"Ba", 1}, {"aa", 1}, {"b", 1}, {"\xc3\xa9t\xc3\xa9", 1},
	};
	for (const std::string &name : {dir.path(), dir.path() + "/"}) {
		SCOPED_TRACE(name);
		std::vector<FileList> list;
		EXPECT_EQ(7, ReadDataDirectory(name.c_str(), list));
		std::vector<std::pair<std::string, int>> got;
		for (const FileList &entry : list) {
			got.emplace_back(entry.name, entry.type);
		}
		EXPECT_EQ(expected, got);
	}
}

TEST(ReadDataDirectoryTest, AddsToTheListAndKeepsItOnFailure)
{
	TempDir dir;
	WriteFile(dir / "m", "");
	WriteFile(dir / "sub/x", "");

	std::vector<FileList> list(2);
	list[0].name = "a";
	list[0].type = 1;
	list[1].name = "z";
	list[1].type = 1;
	// The return value is the size of the whole list, not the number of entries added, so a
	// failure on a list of two gives 2.
	EXPECT_EQ(2, ReadDataDirectory((dir / "missing").c_str(), list));
	ASSERT_EQ(2u, list.size());

	EXPECT_EQ(4, ReadDataDirectory(dir.path().c_str(), list));
	std::vector<std::string> names;
	for (const FileList &entry : list) {
		names.push_back(entry.name);
	}
	// New entries are merged into the sorted order: "sub" goes to the front as a directory and "m"
	// lands between "a" and "z". The extra parentheses keep the commas in the braces from
	// splitting the macro's arguments.
	EXPECT_EQ((std::vector<std::string>{"sub", "a", "m", "z"}), names);
}

TEST(ReadDataDirectoryTest, LongDirectoryPathsAreListed)
{
	TempDir dir;
	const std::string deep = LongPath(dir.path(), 400);
	// LongPath leaves the last name uncreated, so the folder itself is made here.
	mkdir(deep.c_str(), 0755);
	// The full path of the entry is 400 + 1 + 250 = 651 characters, while the name alone stays
	// within the usual 255-byte limit.
	const std::string entry(250, 'e');
	WriteFile(deep + "/" + entry, "");

	std::vector<FileList> list;
	ASSERT_EQ(1, ReadDataDirectory(deep.c_str(), list));
	EXPECT_EQ(entry, list[0].name);
	EXPECT_EQ(1, list[0].type);
}

// ---------------------------------------------------------------------------
// The Lua listing functions

namespace {

class LuaListing : public DataFolders
{
protected:
	void SetUp() override
	{
		// The base SetUp must be called explicitly, since this override replaces it; without it
		// the scripts would list the folders set before the test.
		DataFolders::SetUp();
		l = luaL_newstate();
		luaL_openlibs(l);
		lua_register(l, "ListDirectory", CclListDirectory);
		lua_register(l, "ListFilesInDirectory", CclListFilesInDirectory);
		lua_register(l, "ListDirsInDirectory", CclListDirsInDirectory);
	}
	void TearDown() override
	{
		lua_close(l);
		DataFolders::TearDown();
	}

	struct Result
	{
		bool ok = false;
		std::vector<std::string> names; // the array, in order
		std::string error;
		std::string out; // what was printed on the standard output
	};

	// Calls a listing function with string arguments, the way a script does.
	Result Call(const char *function, const std::vector<std::string> &args)
	{
		// Pushes the function and its arguments, runs them in protected mode and takes everything
		// off the stack again on both paths, so one test can make many calls on the same state.
		Result result;
		lua_getglobal(l, function);
		for (const std::string &arg : args) {
			lua_pushlstring(l, arg.data(), arg.size());
		}
		testing::internal::CaptureStdout();
		const int status = lua_pcall(l, static_cast<int>(args.size()), 1, 0);
		// The capture ends before the status is looked at. Google Test allows one stdout capture
		// at a time, so returning early with it open would break the next call.
		result.out = testing::internal::GetCapturedStdout();
		if (status != 0) {
			// An error value that is neither string nor number gives a null pointer here, which
			// must not reach std::string.
			const char *msg = lua_tostring(l, -1);
			result.error = msg ? msg : "";
			lua_pop(l, 1);
			return result;
		}
		// One result was requested, so a function returning nothing leaves nil here, and ok stays
		// false.
		result.ok = lua_istable(l, -1);
		if (result.ok) {
			const size_t n = lua_objlen(l, -1);
			for (size_t i = 1; i <= n; ++i) {
				lua_rawgeti(l, -1, static_cast<int>(i));
				result.names.push_back(lua_tostring(l, -1));
				lua_pop(l, 1);
			}
			// Nothing but the array.
			size_t keys = 0;
			lua_pushnil(l);
			// lua_next needs the previous key on top, so only the value is popped in the loop. At
			// the end it removes the last key itself, leaving the table for the final pop.
			while (lua_next(l, -2)) {
				++keys;
				lua_pop(l, 1);
			}
			EXPECT_EQ(n, keys);
		}
		lua_pop(l, 1);
		return result;
	}

	lua_State *l = nullptr;
};

} // namespace

TEST_F(LuaListing, ListsDataAndUserFoldersByKind)
{
	WriteFile(data / "maps/zeta/x.smp", "");
	WriteFile(data / "maps/alpha.smp", "");
	WriteFile(data / "maps/beta.smp", "");
	WriteFile(data / "maps/campaign/y.smp", "");
	WriteFile(user.path() + "/saves/one.sav.gz", "");
	WriteFile(user.path() + "/saves/old/two.sav", "");
	WriteFile(user.path() + "/preferences.lua", "");

	// Without "~" only the data folder is listed: the empty name gives just "maps", although the
	// user folder has entries too. A missing folder, or a file named as one, gives an empty table
	// and no error.
	const struct
	{
		const char *function;
		const char *dir;
		std::vector<std::string> names;
	} cases[] = {
		{"ListDirectory", "maps", {"campaign", "zeta", "alpha.smp", "beta.smp"}},
		{"ListDirectory", "maps/", {"campaign", "zeta", "alpha.smp", "beta.smp"}},
		{"ListFilesInDirectory", "maps", {"alpha.smp", "beta.smp"}},
		{"ListDirsInDirectory", "maps", {"campaign", "zeta"}},
		{"ListDirectory", "~saves", {"old", "one.sav.gz"}},
		{"ListFilesInDirectory", "~saves", {"one.sav.gz"}},
		{"ListDirsInDirectory", "~saves", {"old"}},
		{"ListFilesInDirectory", "~", {"preferences.lua"}},
		{"ListDirsInDirectory", "~", {"saves"}},
		{"ListDirectory", "", {"maps"}},
		{"ListFilesInDirectory", "nothing-here", {}},
		{"ListDirectory", "~nothing-here", {}},
		{"ListDirsInDirectory", "maps/alpha.smp", {}},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.function) + "(\"" + c.dir + "\")");
		const Result result = Call(c.function, {c.dir});
		ASSERT_TRUE(result.ok) << result.error;
		EXPECT_EQ(c.names, result.names);
	}
}

TEST_F(LuaListing, PathsBeyondTheLimitListNothing)
{
	// The listed path is DataPath + "/" + name and may hold at most 255 characters.
	ASSERT_LT(DataPath.size(), 200u);
	// With a DataPath of 30 characters the name gets 224, and 30 + 1 + 224 is exactly 255. The
	// assertion above keeps this unsigned subtraction from wrapping.
	const std::string name(255 - DataPath.size() - 1, 'n');
	WriteFile(DataPath + "/" + name + "/entry", "");
	// The folder one character too long exists and has an entry, so an empty listing can only come
	// from the limit.
	WriteFile(DataPath + "/" + name + "x/entry", "");

	Result result = Call("ListDirectory", {name});
	ASSERT_TRUE(result.ok) << result.error;
	EXPECT_EQ(std::vector<std::string>{"entry"}, result.names);

	result = Call("ListDirectory", {name + "x"});
	ASSERT_TRUE(result.ok) << result.error;
	EXPECT_TRUE(result.names.empty());
}

TEST_F(LuaListing, RefusesNamesThatLeaveTheFolders)
{
	WriteFile(data / "maps/a.smp", "");
	// Two adjacent dots are refused wherever they stand, even inside a name as in "a..b", and so
	// is each of the characters : * ? " < > and |.
	const char *names[] = {
		"..", "maps/..", "../maps", "~/../etc", "a..b",
		"c:", "maps*", "map?", "say\"", "<in", "out>", "pipe|",
	};
	for (const char *function : {"ListDirectory", "ListFilesInDirectory", "ListDirsInDirectory"}) {
		for (const char *name : names) {
			SCOPED_TRACE(std::string(function) + "(\"" + name + "\")");
			const Result result = Call(function, {name});
			EXPECT_FALSE(result.ok);
			EXPECT_EQ("Forbidden directory", result.error);
			// The message goes to stdout as well as into the Lua error. Only its presence is
			// checked, since other text may stand before it.
			EXPECT_NE(std::string::npos, result.out.find("Forbidden directory\n")) << result.out;
		}
	}
}

TEST_F(LuaListing, WrongArgumentCountIsAnError)
{
	for (const char *function : {"ListDirectory", "ListFilesInDirectory", "ListDirsInDirectory"}) {
		for (const std::vector<std::string> &args :
		     {std::vector<std::string>{}, std::vector<std::string>{"maps", "extra"}}) {
			SCOPED_TRACE(std::string(function) + " with " + std::to_string(args.size()));
			const Result result = Call(function, args);
			EXPECT_FALSE(result.ok);
			// The error value is the bare message, without the script position that Lua's own
			// error function would add.
			EXPECT_EQ("incorrect argument", result.error);
			EXPECT_NE(std::string::npos, result.out.find("incorrect argument\n")) << result.out;
		}
	}
}
