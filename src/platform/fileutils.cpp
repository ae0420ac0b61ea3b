#include "platform/fileutils.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace vlx {

static const char OrganizationFolder[] = "Velmora";
static const char ApplicationFolder[] = "Korrindel";

QString FileUtils::applicationResourceFolder()
{
	const QString fromEnvironment = qEnvironmentVariable("TARVENOTH_RESOURCE_DIR");
	if (!fromEnvironment.isEmpty()) {
		return QDir::cleanPath(QDir(fromEnvironment).absolutePath());
	}
	// The executable's own path, from the kernel, so that no application object is needed.
	const QFileInfo exe(QFileInfo("/proc/self/exe").symLinkTarget());
	QDir folder = exe.absoluteDir();
	folder.cdUp();
	return QDir::cleanPath(folder.absolutePath());
}

QString FileUtils::userApplicationSupportFolderOSX(bool)
{
	QString base = qEnvironmentVariable("XDG_DATA_HOME");
	// The XDG rules ignore a relative data home.
	if (base.isEmpty() || QDir::isRelativePath(base)) {
		base = QDir::homePath() + "/.local/share";
	}
	return makePath(makePath(base, OrganizationFolder), ApplicationFolder) + "/";
}

bool FileUtils::makePath(const QString &path)
{
	return QDir().mkpath(path);
}

QString FileUtils::makePath(const QString &folder, const QString &name)
{
	if (folder.endsWith('/')) {
		return folder + name;
	}
	return folder + "/" + name;
}

} // namespace vlx
