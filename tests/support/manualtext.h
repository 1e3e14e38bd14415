#pragma once
// The operator's manual as a reader sees it: the rendered PDF's text (read back with
// pdftotext), and how a key name or menu caption is looked for in it.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
    QString text;   // normalised
    QString error;  // pdftotext's complaint, or why it did not run
    int exitCode = -1;
};

inline ManualText ReadManual(const QString& pdf)
{
    ManualText m;
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(60000) || extract.exitStatus() != QProcess::NormalExit) {
        m.error = QStringLiteral("pdftotext did not run (poppler-utils installed?): ") + extract.errorString();
        return m;
    }
    m.exitCode = extract.exitCode();
    m.error = QString::fromUtf8(extract.readAllStandardError());
    m.text = Normalised(QString::fromUtf8(extract.readAllStandardOutput()));
    return m;
}

// The manual page by page, as pdftotext reads each in reading order: the lines of each page
// (blank ones dropped, blanks inside a line normalised). Empty when pdftotext did not run.
inline std::vector<QStringList> ReadManualPages(const QString& pdf)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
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

} // namespace zorvek::testkit
