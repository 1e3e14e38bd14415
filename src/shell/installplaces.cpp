#include "shell/installplaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdlib>

#include "system/installpaths.h"

namespace zorvek {

namespace {

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString Path(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

bool HoldsViewerFiles(const std::string& folder)
{
    for (const char* name : kViewerFiles)
        if (!QFileInfo(Path(folder) + QLatin1Char('/') + QLatin1String(name)).isFile()) return false;
    return true;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

QString SettingsFilePath()
{
    const std::string programDir = Bytes(QCoreApplication::applicationDirPath());
    IniPlaceInputs in;
    in.ProgramPath = Bytes(QCoreApplication::applicationFilePath());
    // access() asks for this user, as the save at exit will.
    in.ProgramDirWritable = ::access(programDir.c_str(), W_OK) == 0;
    in.Installed = HoldsViewerFiles(InstalledDataFolder(programDir));
    in.XdgConfigHome = Environment("XDG_CONFIG_HOME");
    in.Home = Environment("HOME");
    const IniPlace place = ChooseIniPlace(in);
    if (!place.Folder.empty()) QDir().mkpath(Path(place.Folder));
    return Path(place.File);
}

InViewerFilesFolder::InViewerFilesFolder() : previous_(QDir::currentPath())
{
    const std::string folder = ChooseDataFolder(Bytes(previous_), Bytes(QCoreApplication::applicationDirPath()),
                                                HoldsViewerFiles);
    QDir::setCurrent(Path(folder));
}

InViewerFilesFolder::~InViewerFilesFolder() { QDir::setCurrent(previous_); }

} // namespace zorvek
