/*
 * Carries out Setup's desktop requests through Qt and the xdg-mime tool. The lookup of a default
 * handler blocks the caller while the tool runs, and an empty answer can mean either no handler or
 * a failed query.
 */
#include "qtsetupplatform.h"

#include "mimeappslists.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zorvek {

QString QtSetupPlatform::defaultApplication(const QString& mimeType)
{
    // xdg-mime knows each desktop's own way of keeping associations; without it, read the lists.
    QProcess query;
    query.start("xdg-mime", {"query", "default", mimeType}, QIODevice::ReadOnly);
    // The lists stand in only when the tool cannot be started; one that runs and fails gives an
    // empty answer.
    if (!query.waitForStarted())
        return defaultApplicationFromLists(mimeType, mimeAppsDirsOfSession());
    if (!query.waitForFinished(5000)) {
        // After five seconds the tool is killed, and the second wait lets it end before the
        // QProcess is destroyed.
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

bool QtSetupPlatform::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool QtSetupPlatform::openDocument(const QString& path)
{
    // A file URL needs an absolute path, so a relative one is resolved against the current folder.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QMessageBox::StandardButton QtSetupPlatform::askOkCancel(QWidget* parent, const QString& title,
                                                         const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void QtSetupPlatform::tell(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace zorvek
