#ifndef PLATFORM_FILEUTILS_H
#define PLATFORM_FILEUTILS_H

// The folders of the application on this system: where its resources are, where each user's
// files go, and making a path with its missing parents.

#include <QString>

namespace vlx {

class FileUtils
{
public:
	// The folder named by TARVENOTH_RESOURCE_DIR, else the folder above the executable's own.
	static QString applicationResourceFolder();
	// "Velmora/Korrindel/" under the XDG data home ($XDG_DATA_HOME, else ~/.local/share), with
	// a trailing separator. The flag asks for a folder shared by all users, which this system
	// does not have: the per-user folder is returned either way.
	static QString userApplicationSupportFolderOSX(bool allUsers);
	// Creates the folder and its missing parents; true when it exists afterwards.
	static bool makePath(const QString &path);
	// Joins two path pieces with exactly one separator.
	static QString makePath(const QString &folder, const QString &name);
};

} // namespace vlx

#endif
