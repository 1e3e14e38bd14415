#pragma once
// The operator's manual as a reader sees it: the rendered PDF's text (read back with
// pdftotext), and how a key name or menu caption is looked for in it.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zorvek::testkit {

// Text as a reader sees it: ligatures spelt out, every run of blanks and line breaks one blank.
inline QString Normalised(QString text)
{
    static const std::pair<QChar, const char*> ligatures[] = {
        {QChar(0xFB00), "ff"}, {QChar(0xFB01), "fi"}, {QChar(0xFB02), "fl"}, {QChar(0xFB03), "ffi"},
        {QChar(0xFB04), "ffl"}};
    for (const auto& [ligature, letters] : ligatures) text.replace(ligature, QLatin1String(letters));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// A caption as it is shown: the accelerator marks dropped ("&&" would be a literal "&").
inline QString Shown(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return Normalised(caption.replace(QChar(1), QLatin1Char('&')));
}

// The phrase stands on its own: not part of a longer word or key name ("ALT-F1" is not
// found in "ALT-F10", "F1" not in "ALT-F1", "COM1" not in "COM10").
inline bool ContainsPhrase(const QString& text, const QString& phrase)
{
    const QRegularExpression whole(QStringLiteral("(?<![\\w-])") + QRegularExpression::escape(phrase) +
                                   QStringLiteral("(?![\\w-])"));
    return text.contains(whole);
}

struct ManualText {
    QString Text;   // normalised
    QString Error;  // pdftotext's complaint, or why it did not run
    int ExitCode = -1;
};

inline ManualText ReadManual(const QString& pdf)
{
    ManualText m;
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(60000) || extract.exitStatus() != QProcess::NormalExit) {
        m.Error = QStringLiteral("pdftotext did not run (poppler-utils installed?): ") + extract.errorString();
        return m;
    }
    m.ExitCode = extract.exitCode();
    m.Error = QString::fromUtf8(extract.readAllStandardError());
    m.Text = Normalised(QString::fromUtf8(extract.readAllStandardOutput()));
    return m;
}

// The manual page by page, as pdftotext reads each in reading order (`mode` "-raw": in the
// order it was drawn; "-layout": as the lines stand on the page, columns side by side): the
// lines of each page (blank ones dropped, blanks inside a line normalised). Empty when
// pdftotext did not run.
inline std::vector<QStringList> ReadManualPages(const QString& pdf, const QString& mode = {})
{
    QProcess extract;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
    if (!mode.isEmpty()) args.prepend(mode);
    extract.start(QStringLiteral("pdftotext"), args);
    if (!extract.waitForFinished(60000) || extract.exitStatus() != QProcess::NormalExit || extract.exitCode() != 0)
        return {};
    std::vector<QStringList> pages;
    const QStringList raw = QString::fromUtf8(extract.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (const QString& page : raw) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QString text = Normalised(line).trimmed();
            if (!text.isEmpty()) lines << text;
        }
        pages.push_back(lines);
    }
    // pdftotext ends the last page with a form feed too.
    while (!pages.empty() && pages.back().isEmpty()) pages.pop_back();
    return pages;
}

// One part of the manual's Markdown that a reader must find in the PDF: a heading, a paragraph,
// a list item, a table cell, a line of a code block or a picture's caption.
struct ManualPart {
    QString File;
    int Line = 0; // 1-based, where the part starts
    QString Text; // as written, Markdown marks and all
    int Heading = 0; // a heading's level, 0 for every other part
};

// The parts of one chapter, in reading order. Kept simple on purpose (the chapters use
// headings, paragraphs, "-" and "1." lists, pipe tables, fenced code and pictures alone on
// their line), and written apart from the Markdown reader the manual is rendered with.
inline std::vector<ManualPart> ManualParts(const QString& markdown, const QString& file)
{
    static const QRegularExpression picture(QStringLiteral(R"(^!\[([^\]]*)\]\()"));
    static const QRegularExpression listItem(QStringLiteral(R"(^([-*+]|\d+[.)])\s+)"));
    static const QRegularExpression cellEdge(QStringLiteral(R"((?<!\\)\|)"));
    static const QRegularExpression delimiterCell(QStringLiteral(R"(^\s*:?-+:?\s*$)"));
    std::vector<ManualPart> parts;
    ManualPart paragraph;
    const auto flush = [&] {
        if (!paragraph.Text.isEmpty()) parts.push_back(paragraph);
        paragraph = {};
    };
    const auto add = [&](int line, const QString& text) {
        flush();
        if (!text.trimmed().isEmpty()) parts.push_back({file, line, text.trimmed()});
    };
    bool fenced = false;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("```"))) {
            flush();
            fenced = !fenced;
        } else if (fenced) {
            add(i + 1, raw);
        } else if (line.isEmpty()) {
            flush();
        } else if (line.startsWith(QLatin1Char('#'))) {
            const qsizetype level = line.indexOf(QRegularExpression(QStringLiteral("[^#]")));
            add(i + 1, line.mid(level));
            parts.back().Heading = int(level);
        } else if (const auto m = picture.match(line); m.hasMatch()) {
            add(i + 1, m.captured(1));
        } else if (line.startsWith(QLatin1Char('|'))) {
            flush();
            QStringList cells = line.mid(1, line.endsWith(QLatin1Char('|')) ? line.size() - 2 : -1).split(cellEdge);
            const bool delimiterRow =
                std::all_of(cells.begin(), cells.end(), [](const QString& c) { return delimiterCell.match(c).hasMatch(); });
            if (!delimiterRow)
                for (const QString& cell : cells) add(i + 1, cell);
        } else if (const auto item = listItem.match(line); item.hasMatch()) {
            flush();
            paragraph = {file, i + 1, line.mid(item.capturedLength())};
        } else {
            if (paragraph.Text.isEmpty()) paragraph = {file, i + 1, line};
            else paragraph.Text += QLatin1Char(' ') + line;
        }
    }
    flush();
    return parts;
}

// The parts of every chapter of a manual folder, in the order its ORDER file lists them.
inline std::vector<ManualPart> ManualFolderParts(const QString& folder)
{
    std::vector<ManualPart> parts;
    QFile order(folder + QStringLiteral("/ORDER"));
    if (!order.open(QIODevice::ReadOnly)) return parts;
    for (const QString& raw : QString::fromUtf8(order.readAll()).split(QLatin1Char('\n'))) {
        const QString name = raw.trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) continue;
        QFile chapter(folder + QLatin1Char('/') + name);
        if (!chapter.open(QIODevice::ReadOnly)) {
            parts.push_back({name, 0, QStringLiteral("(chapter missing)")});
            continue;
        }
        const std::vector<ManualPart> more = ManualParts(QString::fromUtf8(chapter.readAll()), name);
        parts.insert(parts.end(), more.begin(), more.end());
    }
    return parts;
}

// What is compared when a part is looked for in the PDF: the visible characters only. Line
// breaks and blanks fall where the layout puts them, and Markdown's emphasis and code marks and
// escapes are not printed.
inline QString Squashed(QString text)
{
    static const QRegularExpression unprinted(QStringLiteral(R"([\s*`\\])"));
    return Normalised(std::move(text)).remove(unprinted);
}

} // namespace zorvek::testkit
