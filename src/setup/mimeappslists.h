#pragma once
// Finds the default handler of a MIME type in the desktop's MIME applications lists
// (mimeapps.list, mimeinfo.cache and the desktop entries themselves), for desktops
// without the xdg-mime tool.
#include <QString>
#include <QStringList>

namespace zorvek {

struct MimeAppsDirs {
    QStringList ConfigDirs; // most important first: ~/.config, then /etc/xdg
    QStringList DataDirs;   // most important first: ~/.local/share, then /usr/share
    QStringList Desktops;   // XDG_CURRENT_DESKTOP, lower case
};

MimeAppsDirs mimeAppsDirsOfSession();

// The desktop file id of the first installed handler, empty when no program is registered.
QString defaultApplicationFromLists(const QString& mimeType, const MimeAppsDirs& dirs);

} // namespace zorvek
