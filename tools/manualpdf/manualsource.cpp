/*
 * Turns a folder of Markdown chapters into the single text that the PDF is rendered from.
 * ChapterFiles settles which files are read and in what order; ManualMarkdown then reads each one
 * as UTF-8, passes it through ResolvePictures and joins the results. A chapter that cannot be read
 * ends the work with an exception, while a missing picture only leaves a note in the text.
 */
#include "manualsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace manualpdf {

static QString ReadUtf8(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

QStringList ChapterFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    if (dir.exists(QStringLiteral("ORDER"))) {
        const QStringList lines = ReadUtf8(dir.filePath(QStringLiteral("ORDER"))).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            // Trimming also drops the carriage return of a file with Windows line ends.
            const QString name = raw.trimmed();
            if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) continue;
            const QString path = dir.filePath(name);
            if (!QFileInfo::exists(path))
                throw std::runtime_error("ORDER lists " + name.toStdString() + ", which does not exist");
            files << path;
        }
    } else {
        for (const QString& name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

QString ResolvePictures(const QString& markdown, const QString& folder, const QString& pictures)
{
    // A picture stands alone on its line: ![caption](path), optionally with a "title".
    static const QRegularExpression picture(
        QStringLiteral(R"(^([ \t]*)!\[([^\]]*)\]\(([^)\s]+)(?:\s+"[^"]*")?\)[ \t]*$)"),
        QRegularExpression::MultilineOption);
    QString out;
    qsizetype last = 0;
    auto it = picture.globalMatch(markdown);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous picture and this one unchanged; last marks how far
        // the input has been used.
        out += markdown.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString caption = m.captured(2).trimmed();
        const QString target = m.captured(3);
        const QUrl url(target);
        if (!url.isRelative() && !url.isLocalFile()) { // a web address: left as written
            out += m.captured(0);
            continue;
        }
        QString path = url.isLocalFile() ? url.toLocalFile() : QDir(folder).absoluteFilePath(target);
        if (url.isRelative() && !pictures.isEmpty()) {
            // Only the file name counts here: img/main.png is looked for as main.png, so drawn
            // pictures need names that are unique across chapters.
            const QString drawn = QDir(pictures).absoluteFilePath(QFileInfo(target).fileName());
            if (QFileInfo(drawn).isFile()) path = drawn;
        }
        if (QFileInfo(path).isFile())
            out += QStringLiteral("![%1](%2)\n\n*%1*").arg(caption, QUrl::fromLocalFile(path).toString());
        else
            out += QStringLiteral("*[Picture: %1]*").arg(caption.isEmpty() ? QFileInfo(path).fileName() : caption);
    }
    // The rest after the last picture, or the whole text if there was none.
    out += markdown.mid(last);
    return out;
}

QString ManualMarkdown(const QStringList& chapterFiles, const QString& pictures)
{
    QString all;
    for (const QString& file : chapterFiles) {
        // The blank line keeps a chapter's first line from joining the last paragraph before it.
        if (!all.isEmpty()) all += QStringLiteral("\n\n");
        all += ResolvePictures(ReadUtf8(file), QFileInfo(file).absolutePath(), pictures);
    }
    return all;
}

} // namespace manualpdf
