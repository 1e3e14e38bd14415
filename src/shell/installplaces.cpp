/*
 * Passes the running program's paths from Qt to the placement rules as file-name bytes, and
 * applies the answer by creating the settings folder or switching the process's current folder.
 */
#include "shell/installplaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "system/installpaths.h"

namespace zorvek {

namespace {

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString Path(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

} // namespace

QString SettingsFilePath()
{
    const IniPlace place = RunningIniPlace(Bytes(QCoreApplication::applicationFilePath()));
    // An empty Folder means there is none to create.
    if (!place.Folder.empty()) QDir().mkpath(Path(place.Folder));
    return Path(place.File);
}

// previous_ is taken before the switch, since both the choice and the destructor need it.
InViewerFilesFolder::InViewerFilesFolder() : previous_(QDir::currentPath())
{
    const std::string folder = ChooseDataFolder(Bytes(previous_), Bytes(QCoreApplication::applicationDirPath()),
                                                HoldsViewerFiles);
    QDir::setCurrent(Path(folder));
}

InViewerFilesFolder::~InViewerFilesFolder() { QDir::setCurrent(previous_); }

} // namespace zorvek
