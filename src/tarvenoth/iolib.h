#ifndef TARVENOTH_IOLIB_H
#define TARVENOTH_IOLIB_H

// File access: one file object for plain and gzip-compressed files, exception-based
// writers, the lookup of data file names and sorted directory listings.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

struct lua_State;

// Open flags of CFile::open.
enum {
	CL_OPEN_READ = 0x1,
	CL_OPEN_WRITE = 0x2,
	CL_WRITE_GZ = 0x4,
};

// A file read or written plain or gzip-compressed through the same calls.
// Compressed input is detected by its magic bytes, or by a ".gz" twin of the name.
class CFile
{
public:
	CFile();
	~CFile();
	CFile(const CFile &) = delete;
	CFile &operator=(const CFile &) = delete;

	int open(const char *name, long flags); // 0 or -1
	int close();
	int read(void *buf, size_t len);        // bytes read
	int seek(long offset, int whence);
	long tell();
	int flush();
	int printf(const char *format, ...) __attribute__((format(printf, 2, 3)));

	// 0 closed, 1 plain stdio stream, 2 gzip stream.
	int type() const { return cl_type; }
	// Whether a printf since the file was opened could not write all of its text.
	bool failed() const { return cl_failed; }

private:
	int cl_type;
	FILE *cl_plain;
	gzFile cl_gz;
	bool cl_failed;
};

// Thrown by CreateFileWriter when the output file cannot be opened, and by a writer
// that cannot format its text.
class FileException
{
};

// An output file that reports failure by throwing FileException.
class FileWriter
{
public:
	virtual ~FileWriter() {}
	virtual int write(const char *data, unsigned int size) = 0;
	int printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
};

// A gzip writer for names that contain ".gz" in any letter case, a plain one otherwise.
FileWriter *CreateFileWriter(const std::string &filename);

// One entry of ReadDataDirectory: type 0 directory, 1 file.
struct FileList
{
	std::string name;
	int type = 0;
};

// True when the path is readable, or when its ".gz" twin is, in which case the twin's
// name is left in the buffer. A twin whose name does not fit the buffer counts as missing.
bool CanAccessFile(char *path, size_t size);

// Resolves a data file name: the name itself, then the user folder, the data directory
// and its "graphics/" and "sounds/" subdirectories; otherwise the name unchanged. A
// candidate that does not fit the buffer is skipped; when not even the name fits, the
// buffer is left empty.
char *LibraryFileName(const char *file, char *buffer, size_t buffersize);

// The whole content of a plain or gzip file; empty (with a message) when it cannot be read.
void ReadFileToString(const std::string &filename, std::string &out);

// Adds the entries of a directory to the list, directories first, then files, each in
// byte-wise name order. Returns the number of entries in the list.
int ReadDataDirectory(const char *dirname, std::vector<FileList> &list);

// The Lua functions ListDirectory, ListFilesInDirectory and ListDirsInDirectory.
int CclListDirectory(lua_State *l);
int CclListFilesInDirectory(lua_State *l);
int CclListDirsInDirectory(lua_State *l);

#endif
