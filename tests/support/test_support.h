#ifndef TESTS_SUPPORT_TEST_SUPPORT_H
#define TESTS_SUPPORT_TEST_SUPPORT_H

// Helpers for the tests: temporary folders, small files, and running the game binary on a
// data folder of the test's own.

#include <atomic>
#include <map>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;
	const std::string &path() const { return dir; }
	// path() + "/" + relative
	std::string operator/(const std::string &relative) const;

private:
	std::string dir;
};

// Writes a file, creating its missing parent folders.
void WriteFile(const std::string &path, const std::string &content);
// Writes a gzip-compressed file.
void WriteGzFile(const std::string &path, const std::string &content);
// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string &path);
bool FileExists(const std::string &path);
bool IsDirectory(const std::string &path);

struct RunResult
{
	int status = -1;   // exit status (0..255), or 128 + signal number when killed
	std::string out;   // standard output
	std::string err;   // standard error
};

// Runs build/tarvenoth with the given environment additions (they replace variables of the
// same name) and a time limit in seconds, and collects its output.
// When pid is given, the started program's process id is stored there (for a test that
// runs programs side by side and ends one of them).
RunResult RunProgram(const std::string &program, const std::map<std::string, std::string> &env,
                     int timeoutSeconds = 60, std::atomic<int> *pid = nullptr);

// A private runtime folder under the given home, as Qt expects one.
std::string RuntimeDir(const TempDir &home);

// A game folder for one run: a resource folder holding Data/, and an XDG data home.
struct GameFolders
{
	TempDir resources;
	TempDir home;
	std::string data() const { return resources / "Data"; }
	std::string user() const { return home / "Velmora/Korrindel/"; }
	// Writes Data/<relative>.
	void data(const std::string &relative, const std::string &content) const;
	RunResult run(std::map<std::string, std::string> env = {}, int timeoutSeconds = 60,
	              std::atomic<int> *pid = nullptr) const;
};

} // namespace testing_support

#endif
