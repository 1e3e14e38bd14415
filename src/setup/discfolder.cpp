/*
 * Changes the process's current directory, turning down an empty path.
 */
#include "discfolder.h"

#include <QDir>

namespace zorvek {

bool EnterDiscFolder(const QString& programFolder)
{
    return !programFolder.isEmpty() && QDir::setCurrent(programFolder);
}

} // namespace zorvek
