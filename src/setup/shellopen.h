#pragma once
// Opening a document the way a desktop shell does: the answer tells a missing file apart
// from a file type that no program is registered for.
#include <QString>

namespace zorvek {

class SetupPlatform;

enum class ShellOpenResult {
    Opened,
    FileNotFound,
    NoAssociation, // no program is registered for the document's type
    Failed,        // a handler exists but refused the document
};

ShellOpenResult shellOpenDocument(SetupPlatform& platform, const QString& path);

} // namespace zorvek
