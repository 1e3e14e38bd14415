#pragma once
// Start-up's view of where it runs: the settings file and the viewer files' folder, chosen
// by the rules in system/installpaths.h from what this machine says.

#include <QString>

namespace zorvek {

// The settings file of the running program. When it is kept in the user's configuration
// folder, that folder is created here, so that saving at exit can succeed.
QString SettingsFilePath();

// While it lives, the current folder is the one holding the viewer files (the viewers read
// them from the current folder when they are created); the previous one comes back after.
class InViewerFilesFolder {
public:
    InViewerFilesFolder();
    ~InViewerFilesFolder();
    InViewerFilesFolder(const InViewerFilesFolder&) = delete;
    InViewerFilesFolder& operator=(const InViewerFilesFolder&) = delete;

private:
    QString previous_;
};

} // namespace zorvek
