/*
 * Finds the handler of a MIME type by reading the desktop's key files directly, from the strongest
 * statement to the weakest. A default from the lists wins; failing that come their added
 * associations, then the mimeinfo.cache of each data folder, and last a scan of the desktop
 * entries. Ids from lists and caches must have a desktop file on disk, so a stale one falls
 * through to the next candidate. Nothing is kept between calls: a lookup reads the files anew.
 */
#include "mimeappslists.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>

namespace zorvek {

namespace {

// The semicolon-separated desktop ids under `key` in `section` of a desktop-style key file.
QStringList idsInSection(const QString& path, const QString& section, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The first matching key ends the search, even if its value is empty.
        // `text/plain=a.desktop;b.desktop;` gives two ids, as the empty piece after the last
        // semicolon is skipped.
        if (current == section && eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

// A desktop id names a file under applications/, with '-' standing for a subfolder.
bool isInstalled(const QString& id, const QStringList& dataDirs)
{
    QStringList candidates{id};
    // Each dash in turn is tried as the folder separator: kde-okular.desktop is also looked for as
    // kde/okular.desktop.
    for (qsizetype i = id.indexOf(u'-'); i > 0; i = id.indexOf(u'-', i + 1))
        candidates << id.left(i) + u'/' + id.mid(i + 1);
    for (const QString& dir : dataDirs)
        for (const QString& candidate : candidates)
            if (QFileInfo(dir + "/applications/" + candidate).isFile())
                return true;
    return false;
}

QStringList listFiles(const MimeAppsDirs& dirs)
{
    QStringList files;
    auto addFrom = [&](const QString& dir) {
        // The order is the precedence, because callers stop at the first hit: with the desktop
        // kde, /etc/xdg gives kde-mimeapps.list before mimeapps.list.
        for (const QString& desktop : dirs.Desktops)
            files << dir + u'/' + desktop + "-mimeapps.list";
        files << dir + "/mimeapps.list";
    };
    for (const QString& dir : dirs.ConfigDirs)
        addFrom(dir);
    for (const QString& dir : dirs.DataDirs)
        addFrom(dir + "/applications");
    return files;
}

std::optional<QString> firstInstalled(const QStringList& ids, const QSet<QString>& removed,
                                      const QStringList& dataDirs)
{
    for (const QString& raw : ids) {
        const QString id = raw.trimmed();
        if (!removed.contains(id) && isInstalled(id, dataDirs))
            return id;
    }
    return std::nullopt;
}

} // namespace

MimeAppsDirs mimeAppsDirsOfSession()
{
    MimeAppsDirs dirs;
    dirs.ConfigDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    dirs.DataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // "ubuntu:GNOME" becomes ubuntu and gnome, the prefixes listFiles puts before -mimeapps.list.
    // An unset variable leaves only the plain lists.
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        dirs.Desktops << desktop.toLower();
    return dirs;
}

QString defaultApplicationFromLists(const QString& mimeType, const MimeAppsDirs& dirs)
{
    const QStringList lists = listFiles(dirs);
    // The removed set is empty here, so a chosen default holds even where a list removes the same
    // association.
    for (const QString& list : lists)
        if (auto id = firstInstalled(idsInSection(list, "Default Applications", mimeType), {}, dirs.DataDirs))
            return *id;

    // No default chosen: any program associated with the type will do, unless a list took it away.
    QSet<QString> removed;
    for (const QString& list : lists) {
        // Removals are gathered before this list's additions are tried, so they hide additions in
        // this list and in later, less important ones, but not in earlier ones.
        for (const QString& id : idsInSection(list, "Removed Associations", mimeType))
            removed.insert(id.trimmed());
        if (auto id = firstInstalled(idsInSection(list, "Added Associations", mimeType), removed, dirs.DataDirs))
            return *id;
    }
    for (const QString& dir : dirs.DataDirs) {
        const QString cache = dir + "/applications/mimeinfo.cache";
        if (auto id = firstInstalled(idsInSection(cache, "MIME Cache", mimeType), removed, dirs.DataDirs))
            return *id;
    }
    // Desktop entries installed without refreshing the cache still count.
    for (const QString& dir : dirs.DataDirs) {
        const QString apps = dir + "/applications";
        QDirIterator it(apps, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The reverse of isInstalled's mapping: kde/okular.desktop below applications gives
            // the id kde-okular.desktop. The + 1 drops the slash after the folder.
            const QString id = path.mid(apps.size() + 1).replace(u'/', u'-');
            if (!removed.contains(id) && idsInSection(path, "Desktop Entry", "MimeType").contains(mimeType))
                return id;
        }
    }
    return {};
}

} // namespace zorvek
