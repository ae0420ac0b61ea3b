/*
 * Builds throwaway folders, fills them with plain or gzip files, and runs a program as a child
 * process whose output, status and sanitizer reports come back to the test. GameFolders::run adds
 * the settings of a headless run to the environment and hands it to RunProgram, which forks,
 * drains both output pipes, reaps the child and only then looks for reports. A report found there
 * fails the running test in addition to the returned RunResult. A program that cannot be executed
 * gives status 127 instead of an exception.
 */
#include "support/test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

extern char **environ;

namespace testing_support {

TempDir::TempDir()
{
	const char *base = getenv("TMPDIR");
	std::string templ = std::string(base && *base ? base : "/tmp") + "/tvn-test-XXXXXX";
	// mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
	// copy.
	std::vector<char> buf(templ.begin(), templ.end());
	buf.push_back('\0');
	if (!mkdtemp(buf.data())) {
		throw std::runtime_error("mkdtemp failed");
	}
	dir = buf.data();
}

static int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
	return remove(path);
}

TempDir::~TempDir()
{
	// FTW_DEPTH visits the content before its folder, since remove() takes only empty folders.
	// FTW_PHYS keeps the walk from following symbolic links out of the tree: the link goes, its
	// target stays.
	nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::operator/(const std::string &relative) const
{
	return dir + "/" + relative;
}

static void MakeParents(const std::string &path)
{
	// Starting at 1 skips the root slash: "/tmp/a/b.txt" makes "/tmp" and "/tmp/a". A folder that
	// exists already makes mkdir fail, which is ignored; a folder that is really missing shows
	// when the caller opens its file.
	for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
		mkdir(path.substr(0, pos).c_str(), 0755);
	}
}

void WriteFile(const std::string &path, const std::string &content)
{
	MakeParents(path);
	FILE *f = fopen(path.c_str(), "wb");
	if (!f) {
		throw std::runtime_error("cannot write " + path);
	}
	fwrite(content.data(), 1, content.size(), f);
	fclose(f);
}

void WriteGzFile(const std::string &path, const std::string &content)
{
	MakeParents(path);
	gzFile f = gzopen(path.c_str(), "wb9");
	if (!f) {
		throw std::runtime_error("cannot write " + path);
	}
	gzwrite(f, content.data(), static_cast<unsigned>(content.size()));
	gzclose(f);
}

std::string ReadFile(const std::string &path)
{
	std::string out;
	FILE *f = fopen(path.c_str(), "rb");
	// A missing file and an empty one look the same to the caller; FileExists tells them apart.
	if (!f) {
		return out;
	}
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
		out.append(buf, n);
	}
	fclose(f);
	return out;
}

bool FileExists(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of log_path in a sanitizer's option string ("a=1:log_path=/x/asan:b=2"), or
// empty when the reports go to the error stream.
static std::string SanitizerLogPath(const std::string &options)
{
	size_t at = 0;
	while (at < options.size()) {
		size_t end = options.find_first_of(": ,\t", at);
		if (end == std::string::npos) {
			end = options.size();
		}
		const std::string option = options.substr(at, end - at);
		if (option.compare(0, 9, "log_path=") == 0) {
			return option.substr(9);
		}
		// Steps over the separator. In "a=1:log_path=/x/asan:b=2" the first option ends at 3, so
		// the next search starts at 4 and finds the path.
		at = end + 1;
	}
	return "";
}

// The sanitizer reports that a finished child wrote. A sanitized program writes each report
// into "<log_path>.<pid>" (or "<log_path>.<program>.<pid>" with log_exe_name) when its
// options name a log path, else onto its error stream. The files are left in place for the
// test run's final check.
static std::string ChildSanitizerReports(const std::vector<std::string> &envStrings, pid_t pid,
                                         const std::string &err)
{
	std::string reports;
	for (const std::string &entry : envStrings) {
		const size_t eq = entry.find('=');
		const std::string name = entry.substr(0, eq);
		if (name != "ASAN_OPTIONS" && name != "UBSAN_OPTIONS" && name != "LSAN_OPTIONS") {
			continue;
		}
		const std::string path = SanitizerLogPath(entry.substr(eq + 1));
		if (path.empty() || path == "stderr" || path == "stdout") {
			continue;
		}
		const size_t slash = path.rfind('/');
		const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
		const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
		const std::string number = std::to_string(pid);
		// With the path "/x/asan" and process 42, "asan.42" and "asan.tarvenoth.42" match. The dot
		// in the suffix keeps out "asan.tarvenoth.142".
		const std::string suffix = "." + number;
		DIR *dir = opendir(folder.c_str());
		if (!dir) {
			continue;
		}
		while (const dirent *file = readdir(dir)) {
			const std::string fileName = file->d_name;
			if (fileName.compare(0, prefix.size(), prefix) != 0) {
				continue;
			}
			const std::string rest = fileName.substr(prefix.size());
			if (rest == number || (rest.size() > suffix.size() &&
			                       rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0)) {
				reports += ReadFile(folder + "/" + fileName);
			}
		}
		closedir(dir);
	}
	// Reports on the error stream: every sanitizer opens its report with "ERROR: <name>Sanitizer"
	// or ends it with "SUMMARY: <name>Sanitizer".
	for (const char *mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "SUMMARY: AddressSanitizer",
	                         "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: LeakSanitizer"}) {
		if (err.find(mark) != std::string::npos) {
			reports += err;
			// One report can hold several of the marks; stopping at the first adds the error text
			// only once.
			break;
		}
	}
	return reports;
}

RunResult RunProgram(const std::string &program, const std::map<std::string, std::string> &env,
                     int timeoutSeconds, std::atomic<int> *startedPid)
{
	std::vector<std::string> envStrings;
	for (char **e = environ; *e; ++e) {
		std::string entry = *e;
		std::string name = entry.substr(0, entry.find('='));
		// Inherited variables that the caller sets are left out, so the child sees one value for
		// each of those names.
		if (env.count(name) == 0) {
			envStrings.push_back(entry);
		}
	}
	for (const auto &kv : env) {
		envStrings.push_back(kv.first + "=" + kv.second);
	}
	// These pointers lead into envStrings, which must not change from here on. The list is built
	// before the fork because a child forked from a threaded process should not allocate memory
	// before execve.
	std::vector<char *> envp;
	for (auto &s : envStrings) {
		envp.push_back(&s[0]);
	}
	envp.push_back(nullptr);

	int outPipe[2], errPipe[2];
	// Close-on-exec, so that a program started beside another does not hold its pipes open.
	if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
		throw std::runtime_error("pipe failed");
	}
	pid_t pid = fork();
	if (pid < 0) {
		throw std::runtime_error("fork failed");
	}
	if (pid == 0) {
		// The copies made by dup2 do not carry the close-on-exec flag, so descriptors 1 and 2 stay
		// open in the started program.
		dup2(outPipe[1], 1);
		dup2(errPipe[1], 2);
		close(outPipe[0]);
		close(errPipe[0]);
		close(outPipe[1]);
		close(errPipe[1]);
		int devnull = open("/dev/null", O_RDONLY);
		if (devnull >= 0) {
			dup2(devnull, 0);
		}
		char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
		execve(program.c_str(), argv, envp.data());
		// Reached only when execve fails. _exit leaves the buffers and exit handlers inherited
		// from the test process alone.
		_exit(127);
	}
	// While the parent held a write end, its reads would never meet the end of the output and the
	// loop below would not finish.
	close(outPipe[1]);
	close(errPipe[1]);
	// Stored before any output is read, so that another thread can signal the program while it
	// runs.
	if (startedPid) {
		*startedPid = pid;
	}

	RunResult result;
	struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
	int openCount = 2;
	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	bool killed = false;
	while (openCount > 0) {
		// Waking every 200 ms lets the time limit be checked even when the program prints nothing.
		// Waiting on both pipes together keeps the program from blocking on a full one while the
		// other is read.
		int ready = poll(fds, 2, 200);
		if (ready < 0 && errno != EINTR) {
			break;
		}
		for (int i = 0; i < 2; ++i) {
			if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
				char buf[4096];
				ssize_t n = read(fds[i].fd, buf, sizeof(buf));
				if (n > 0) {
					(i == 0 ? result.out : result.err).append(buf, n);
				} else {
					close(fds[i].fd);
					// poll skips negative descriptors, so the closed pipe can keep its place in
					// the array.
					fds[i].fd = -1;
					--openCount;
				}
			}
		}
		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		// Only whole seconds are compared, so a limit of 60 strikes when the difference reaches
		// 61. The loop then goes on, to collect what was written before the kill.
		if (!killed && now.tv_sec - start.tv_sec > timeoutSeconds) {
			kill(pid, SIGKILL);
			killed = true;
		}
	}
	for (auto &fd : fds) {
		if (fd.fd >= 0) {
			close(fd.fd);
		}
	}
	int status = 0;
	waitpid(pid, &status, 0);
	if (WIFEXITED(status)) {
		result.status = WEXITSTATUS(status);
	} else if (WIFSIGNALED(status)) {
		// A program killed at the time limit gives 128 + 9 = 137.
		result.status = 128 + WTERMSIG(status);
	}
	// A program that met a memory fault, undefined behaviour or a leak fails the test that ran
	// it, whatever its exit status (a test may expect a failure status of its own).
	const std::string reports = ChildSanitizerReports(envStrings, pid, result.err);
	if (!reports.empty()) {
		ADD_FAILURE() << program << " reported:\n" << reports;
	}
	return result;
}

std::string RuntimeDir(const TempDir &home)
{
	// Qt complains on the error stream when the runtime folder is missing or open to others.
	const std::string dir = home / "runtime";
	mkdir(dir.c_str(), 0700);
	return dir;
}

void GameFolders::data(const std::string &relative, const std::string &content) const
{
	WriteFile(data() + "/" + relative, content);
}

RunResult GameFolders::run(std::map<std::string, std::string> env, int timeoutSeconds,
                           std::atomic<int> *pid) const
{
	// emplace keeps an entry that is already there, so values given by the test win over these
	// defaults, and both replace inherited variables in RunProgram.
	env.emplace("TARVENOTH_RESOURCE_DIR", resources.path());
	env.emplace("XDG_DATA_HOME", home.path());
	env.emplace("HOME", home.path());
	env.emplace("XDG_RUNTIME_DIR", RuntimeDir(home));
	env.emplace("SDL_VIDEODRIVER", "dummy");
	env.emplace("SDL_AUDIODRIVER", "dummy");
	env.emplace("QT_QPA_PLATFORM", "offscreen");
	return RunProgram(TARVENOTH_BINARY, env, timeoutSeconds, pid);
}

} // namespace testing_support
