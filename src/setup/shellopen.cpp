#include "shellopen.h"

#include "setupplatform.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace zorvek {

ShellOpenResult shellOpenDocument(SetupPlatform& platform, const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return ShellOpenResult::FileNotFound;
    // Associations go by the file's extension, not by what the bytes look like.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    if (platform.defaultApplication(mimeType).isEmpty())
        return ShellOpenResult::NoAssociation;
    return platform.openDocument(path) ? ShellOpenResult::Opened : ShellOpenResult::Failed;
}

} // namespace zorvek
