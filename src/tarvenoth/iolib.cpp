#include "tarvenoth/iolib.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"

namespace {

// Room for a name of up to 520 characters with ".gz" behind it.
constexpr size_t GzNameSize = 524;
// Room for the ".gz" twin tried by CanAccessFile.
constexpr size_t AccessNameSize = 259;
// Room for the directory path of the Lua listing functions.
constexpr size_t ListPathSize = 256;

// Bounded formatting: true when the whole text fit into the buffer. A text that does not
// fit leaves an empty name, so that it can never name some other, truncated file.
bool FormatName(char *buf, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));

bool FormatName(char *buf, size_t size, const char *format, ...)
{
	if (size == 0) {
		return false;
	}
	va_list ap;
	va_start(ap, format);
	const int n = vsnprintf(buf, size, format, ap);
	va_end(ap);
	if (n < 0 || static_cast<size_t>(n) >= size) {
		buf[0] = '\0';
		return false;
	}
	return true;
}

bool IsReadable(const char *path)
{
	return path[0] != '\0' && access(path, R_OK) == 0;
}

[[noreturn]] void OutOfMemory()
{
	fprintf(stderr, "Out of memory\n");
	ExitFatal(-1);
}

} // namespace

// ---------------------------------------------------------------------------
// CFile

CFile::CFile() : cl_type(0), cl_plain(nullptr), cl_gz(nullptr), cl_failed(false)
{
}

CFile::~CFile()
{
	if (cl_type != 0) {
		close();
	}
}

int CFile::open(const char *name, long flags)
{
	// Reopening an open file must not leak the stream it held.
	if (cl_type != 0) {
		close();
	}
	if (!name) {
		errno = EINVAL;
		return -1;
	}
	cl_failed = false;

	char gzname[GzNameSize];
	const bool gzfits = FormatName(gzname, sizeof(gzname), "%s.gz", name);

	if (flags & CL_OPEN_READ) {
		FILE *f = fopen(name, "rb");
		if (f) {
			unsigned char magic[2];
			if (fread(magic, 1, 2, f) == 2 && magic[0] == 0x1f && magic[1] == 0x8b) {
				fclose(f);
				cl_gz = gzopen(name, "rb");
				if (cl_gz) {
					cl_type = 2;
					return 0;
				}
				f = fopen(name, "rb");
				if (!f) {
					return -1;
				}
			} else {
				rewind(f);
			}
			cl_plain = f;
			cl_type = 1;
			return 0;
		}
		// Only a compressed twin may exist.
		if (!gzfits) {
			return -1;
		}
		const int savedErrno = errno;
		cl_gz = gzopen(gzname, "rb");
		if (!cl_gz) {
			// Report why the name itself could not be opened.
			errno = savedErrno;
			return -1;
		}
		cl_type = 2;
		return 0;
	}

	if (flags & CL_OPEN_WRITE) {
		if ((flags & CL_WRITE_GZ) && gzfits) {
			cl_gz = gzopen(gzname, "wb");
			if (cl_gz) {
				cl_type = 2;
				return 0;
			}
		}
		cl_plain = fopen(name, "wb");
		if (cl_plain) {
			cl_type = 1;
			return 0;
		}
		return -1;
	}

	errno = EINVAL;
	return -1;
}

int CFile::close()
{
	int ret;
	if (cl_type == 1) {
		ret = fclose(cl_plain);
	} else if (cl_type == 2) {
		ret = gzclose(cl_gz);
	} else {
		errno = EBADF;
		return -1;
	}
	cl_type = 0;
	cl_plain = nullptr;
	cl_gz = nullptr;
	return ret;
}

int CFile::read(void *buf, size_t len)
{
	// The count is returned as int, so one call reads at most INT_MAX bytes.
	len = std::min(len, static_cast<size_t>(INT_MAX));
	if (cl_type == 1) {
		return static_cast<int>(fread(buf, 1, len, cl_plain));
	}
	if (cl_type == 2) {
		return gzread(cl_gz, buf, static_cast<unsigned>(len));
	}
	errno = EBADF;
	return 0;
}

int CFile::seek(long offset, int whence)
{
	if (cl_type == 1) {
		return fseek(cl_plain, offset, whence);
	}
	if (cl_type == 2) {
		// gzseek gives the new position; both kinds answer 0 on success.
		return gzseek(cl_gz, offset, whence) < 0 ? -1 : 0;
	}
	errno = EBADF;
	return -1;
}

long CFile::tell()
{
	if (cl_type == 1) {
		return ftell(cl_plain);
	}
	if (cl_type == 2) {
		return gztell(cl_gz);
	}
	errno = EBADF;
	return -1;
}

int CFile::flush()
{
	if (cl_type == 1) {
		return fflush(cl_plain);
	}
	if (cl_type == 2) {
		return gzflush(cl_gz, Z_SYNC_FLUSH);
	}
	errno = EBADF;
	return -1;
}

int CFile::printf(const char *format, ...)
{
	if (cl_type == 0) {
		errno = EBADF;
		return -1;
	}
	std::vector<char> buf;
	int n;
	try {
		buf.resize(500);
		for (;;) {
			va_list ap;
			va_start(ap, format);
			n = vsnprintf(buf.data(), buf.size(), format, ap);
			va_end(ap);
			if (n < 0) {
				// A formatting error stays an error however big the buffer is.
				cl_failed = true;
				return -1;
			}
			if (static_cast<size_t>(n) < buf.size()) {
				break;
			}
			buf.resize(static_cast<size_t>(n) + 1);
		}
	} catch (const std::bad_alloc &) {
		cl_failed = true;
		return -1;
	}
	if (n == 0) {
		return 0;
	}
	if (cl_type == 1) {
		const int written = static_cast<int>(fwrite(buf.data(), static_cast<size_t>(n), 1, cl_plain));
		cl_failed = cl_failed || written != 1;
		return written;
	}
	const int written = gzwrite(cl_gz, buf.data(), static_cast<unsigned>(n));
	cl_failed = cl_failed || written != n;
	return written;
}

// ---------------------------------------------------------------------------
// FileWriter

namespace {

class GzFileWriter : public FileWriter
{
public:
	explicit GzFileWriter(const std::string &filename) : file(gzopen(filename.c_str(), "wb9")) {}
	~GzFileWriter() override
	{
		if (file) {
			gzclose(file);
		}
	}
	bool isOpen() const { return file != nullptr; }
	int write(const char *data, unsigned int size) override { return gzwrite(file, data, size); }

private:
	gzFile file;
};

class RawFileWriter : public FileWriter
{
public:
	explicit RawFileWriter(const std::string &filename) : file(fopen(filename.c_str(), "wb")) {}
	~RawFileWriter() override
	{
		if (file) {
			fclose(file);
		}
	}
	bool isOpen() const { return file != nullptr; }
	int write(const char *data, unsigned int size) override
	{
		return static_cast<int>(fwrite(data, size, 1, file));
	}

private:
	FILE *file;
};

template <typename Writer>
FileWriter *OpenWriter(const std::string &filename)
{
	Writer *writer = new Writer(filename);
	if (!writer->isOpen()) {
		delete writer;
		fprintf(stderr, "Can't open file '%s' for writing\n", filename.c_str());
		throw FileException();
	}
	return writer;
}

} // namespace

int FileWriter::printf(const char *format, ...)
{
	char stackbuf[1024];
	std::vector<char> heapbuf;
	char *buf = stackbuf;
	size_t size = sizeof(stackbuf);
	int n;
	for (;;) {
		va_list ap;
		va_start(ap, format);
		n = vsnprintf(buf, size, format, ap);
		va_end(ap);
		if (n < 0) {
			// A formatting error stays an error however big the buffer is.
			fprintf(stderr, "Can't format the text to write: %s\n", strerror(errno));
			throw FileException();
		}
		if (static_cast<size_t>(n) < size) {
			break;
		}
		try {
			size *= 2;
			heapbuf.resize(size);
		} catch (const std::bad_alloc &) {
			OutOfMemory();
		} catch (const std::length_error &) {
			OutOfMemory();
		}
		buf = heapbuf.data();
	}
	return write(buf, static_cast<unsigned int>(n));
}

FileWriter *CreateFileWriter(const std::string &filename)
{
	std::string lower = filename;
	std::transform(lower.begin(), lower.end(), lower.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	if (lower.find(".gz") != std::string::npos) {
		return OpenWriter<GzFileWriter>(filename);
	}
	return OpenWriter<RawFileWriter>(filename);
}

// ---------------------------------------------------------------------------
// Data file lookup

bool CanAccessFile(char *path, size_t size)
{
	if (!path || size == 0 || path[0] == '\0') {
		return false;
	}
	if (IsReadable(path)) {
		return true;
	}
	char gzname[AccessNameSize];
	if (!FormatName(gzname, sizeof(gzname), "%s.gz", path) || !IsReadable(gzname)) {
		return false;
	}
	// The caller must get the name that exists; one that does not fit counts as missing.
	const size_t len = strlen(gzname);
	if (len >= size) {
		return false;
	}
	memcpy(path, gzname, len + 1);
	return true;
}

char *LibraryFileName(const char *file, char *buffer, size_t buffersize)
{
	if (!buffer || buffersize == 0) {
		return buffer;
	}
	if (!file) {
		file = "";
	}

	// 1. The name itself; a name beginning with "/" is taken as it is.
	if (FormatName(buffer, buffersize, "%s", file)) {
		if (file[0] == '/' || CanAccessFile(buffer, buffersize)) {
			return buffer;
		}
	}
	// 2. The user folder.
	const char *userName = file[0] == '~' ? file + 1 : file;
	if (FormatName(buffer, buffersize, "%s%s", UserDirectory.c_str(), userName)
	    && CanAccessFile(buffer, buffersize)) {
		return buffer;
	}
	// 3.-5. The data directory and its graphics and sounds folders.
	if (FormatName(buffer, buffersize, "%s/%s", DataPath.c_str(), file)
	    && CanAccessFile(buffer, buffersize)) {
		return buffer;
	}
	if (FormatName(buffer, buffersize, "%s/graphics/%s", DataPath.c_str(), file)
	    && CanAccessFile(buffer, buffersize)) {
		return buffer;
	}
	if (FormatName(buffer, buffersize, "%s/sounds/%s", DataPath.c_str(), file)
	    && CanAccessFile(buffer, buffersize)) {
		return buffer;
	}
	// 6. Nothing found: the caller's open fails with the name as given (or with an empty
	// name when even that does not fit).
	FormatName(buffer, buffersize, "%s", file);
	return buffer;
}

void ReadFileToString(const std::string &filename, std::string &out)
{
	out.clear();
	CFile fp;
	if (fp.open(filename.c_str(), CL_OPEN_READ) == -1) {
		fprintf(stderr, "Can't open file '%s': %s\n", filename.c_str(), strerror(errno));
		return;
	}
	try {
		std::vector<char> buf(10000);
		size_t used = 0;
		for (;;) {
			if (used == buf.size()) {
				buf.resize(buf.size() * 2);
			}
			const size_t want = std::min(buf.size() - used, static_cast<size_t>(INT_MAX));
			const int n = fp.read(buf.data() + used, want);
			if (n <= 0) {
				break;
			}
			used += static_cast<size_t>(n);
			if (static_cast<size_t>(n) < want) {
				break;
			}
		}
		fp.close();
		out.assign(buf.data(), used);
	} catch (const std::bad_alloc &) {
		OutOfMemory();
	} catch (const std::length_error &) {
		OutOfMemory();
	}
}

int ReadDataDirectory(const char *dirname, std::vector<FileList> &list)
{
	if (!dirname) {
		return static_cast<int>(list.size());
	}
	DIR *dir = opendir(dirname);
	if (!dir) {
		return static_cast<int>(list.size());
	}
	std::string prefix = dirname;
	if (prefix.empty() || prefix.back() != '/') {
		prefix += '/';
	}
	while (struct dirent *dp = readdir(dir)) {
		const char *name = dp->d_name;
		if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
			continue;
		}
		struct stat st;
		if (stat((prefix + name).c_str(), &st) != 0) {
			continue;
		}
		FileList entry;
		if (S_ISDIR(st.st_mode)) {
			entry.type = 0;
		} else if (S_ISREG(st.st_mode)) {
			entry.type = 1;
		} else {
			continue;
		}
		entry.name = name;
		// Directories first, then files, each group in byte-wise name order.
		auto pos = std::find_if(list.begin(), list.end(), [&entry](const FileList &other) {
			return other.type > entry.type || (other.type == entry.type && other.name > entry.name);
		});
		list.insert(pos, std::move(entry));
	}
	closedir(dir);
	return static_cast<int>(list.size());
}

// ---------------------------------------------------------------------------
// Lua listing functions

// Lists a directory for the scripts; an entry is taken when its type AND mask equals value.
static int ListDirectoryEntries(lua_State *l, int value, int mask)
{
	LuaCheckArgs(l, 1);
	const char *name = LuaToString(l, 1);
	// No way out of the data and user folders, and no names other systems refuse.
	if (strpbrk(name, ":*?\"<>|") || strstr(name, "..")) {
		LuaError(l, "Forbidden directory");
	}

	std::vector<FileList> list;
	char path[ListPathSize];
	bool fits;
	if (name[0] == '~') {
		fits = FormatName(path, sizeof(path), "%s/%s", UserDirectory.c_str(), name + 1);
	} else {
		fits = FormatName(path, sizeof(path), "%s/%s", DataPath.c_str(), name);
	}
	if (fits) {
		ReadDataDirectory(path, list);
	}

	lua_newtable(l);
	int index = 1;
	for (const FileList &entry : list) {
		if ((entry.type & mask) == value) {
			lua_pushstring(l, entry.name.c_str());
			lua_rawseti(l, -2, index++);
		}
	}
	return 1;
}

int CclListDirectory(lua_State *l)
{
	return ListDirectoryEntries(l, 0, 0);
}

int CclListFilesInDirectory(lua_State *l)
{
	return ListDirectoryEntries(l, 1, 1);
}

int CclListDirsInDirectory(lua_State *l)
{
	return ListDirectoryEntries(l, 0, 1);
}
