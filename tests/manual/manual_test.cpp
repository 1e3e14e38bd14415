// The operator's manual as the build renders it: the PDF exists, opens, and starts with the
// title of Setup's button. That it names every key and menu item of the running program is
// checked with the window tests, which read both from the program itself.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/manualtext.h"

namespace {

using namespace zorvek::testkit;

const QString kPdf = QStringLiteral(MANUAL_PDF);
const QString kChapters = QStringLiteral(MANUAL_SOURCE);

class ManualPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { manual_ = ReadManual(kPdf); }
    static inline ManualText manual_;
};

TEST(ManualPhraseMatch, FindsWholeNamesOnly)
{
    const QString text = Normalised(QStringLiteral("Press ALT-F10 or F12; COM10 and\n  Cut       Ctrl+X"));
    EXPECT_TRUE(ContainsPhrase(text, QStringLiteral("ALT-F10")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("ALT-F1")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("F10")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("F1")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("COM1")));
    EXPECT_TRUE(ContainsPhrase(text, Shown(QStringLiteral("Cu&t       Ctrl+X"))));
    EXPECT_EQ(Shown(QStringLiteral("Clear TX  (ALT-&V)")), QStringLiteral("Clear TX (ALT-V)"));
}

TEST_F(ManualPdf, IsAPdfThatOpens)
{
    QFile pdf(kPdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the build did not produce " << kPdf.toStdString();
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_EQ(manual_.ExitCode, 0) << manual_.Error.toStdString();
    EXPECT_GT(manual_.Text.size(), 20000) << "the manual's text is missing or cut short";
}

TEST_F(ManualPdf, CarriesTheTitleOfSetupsButton)
{
    EXPECT_TRUE(manual_.Text.startsWith(QStringLiteral("ZORVEK-Win Operation"))) << manual_.Text.left(200).toStdString();
}

// Every picture the chapters show was drawn by the build: a missing one would stand in the
// text as "[Picture: ...]".
TEST_F(ManualPdf, ShowsEveryPictureItRefersTo)
{
    ASSERT_FALSE(manual_.Text.isEmpty()) << manual_.Error.toStdString();
    const qsizetype missing = manual_.Text.indexOf(QStringLiteral("[Picture:"));
    EXPECT_EQ(missing, -1) << manual_.Text.mid(missing, 80).toStdString();
}

// The body of a page: its lines without the footer (the manual's title and "Page N").
QStringList BodyLines(const QStringList& page)
{
    static const QRegularExpression footer(QStringLiteral("^(ZORVEK-Win Operation ?)?(Page \\d+)?$"));
    QStringList body;
    for (const QString& line : page)
        if (!footer.match(line).hasMatch()) body << line;
    return body;
}

class ManualPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = ReadManualPages(kPdf); }
    static inline std::vector<QStringList> pages_;
};

// A line that ends exactly on a page's edge must be in the text of one page only: copying
// or searching the manual would otherwise find it twice.
TEST_F(ManualPages, NoLineIsReadOnTwoPages)
{
    ASSERT_GT(pages_.size(), 10u) << "pdftotext read no pages";
    for (std::size_t i = 1; i + 1 < pages_.size(); ++i) {
        const QStringList here = BodyLines(pages_[i]);
        const QStringList next = BodyLines(pages_[i + 1]);
        if (here.isEmpty() || next.isEmpty()) continue;
        EXPECT_NE(here.last(), next.first()) << "pages " << i + 1 << " and " << i + 2;
    }
}

// No page holds just the end of something that began on the page before (a last line of a
// paragraph or list item alone).
TEST_F(ManualPages, EveryPageCarriesMoreThanOneLine)
{
    ASSERT_GT(pages_.size(), 10u) << "pdftotext read no pages";
    for (std::size_t i = 1; i < pages_.size(); ++i) {
        const QStringList body = BodyLines(pages_[i]);
        EXPECT_GT(body.size(), 1) << "page " << i + 1 << ": " << body.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ManualPdf, SaysHowTheKeyboardReachesTheMenus)
{
    EXPECT_TRUE(manual_.Text.contains(QStringLiteral("press and release ALT alone"))) << manual_.Error.toStdString();
    EXPECT_TRUE(ContainsPhrase(manual_.Text, QStringLiteral("arrow keys")));
}


// The reader of the chapters finds each kind of part, in order, with the line it starts on.
TEST(ManualPartsReader, FindsEachKindOfPart)
{
    const QString markdown = QStringLiteral(
        "# Title\n"
        "\n"
        "A paragraph\n"
        "on two lines.\n"
        "\n"
        "- an item\n"
        "  going on\n"
        "1. a numbered item\n"
        "\n"
        "| Key | Meaning |\n"
        "|---|:--:|\n"
        "| `A\\|B` | two |\n"
        "\n"
        "```\n"
        "[Ports]\n"
        "```\n"
        "![The window](images/w.png)\n");
    std::vector<std::pair<int, std::string>> found;
    for (const ManualPart& part : ManualParts(markdown, QStringLiteral("x.md")))
        found.emplace_back(part.Line, part.Text.toStdString());
    const std::vector<std::pair<int, std::string>> expected{
        {1, "Title"},   {3, "A paragraph on two lines."}, {6, "an item going on"}, {8, "a numbered item"},
        {10, "Key"},    {10, "Meaning"},                  {12, "`A\\|B`"},           {12, "two"},
        {15, "[Ports]"}, {17, "The window"}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(ManualParts(markdown, QStringLiteral("x.md")).front().Heading, 1);
}

// Every heading, paragraph, list item, table cell, code line and picture caption of the
// chapters stands in the PDF, in the chapters' order: nothing lost at a page break, a table or
// a code block.
TEST_F(ManualPages, HoldEveryPartOfTheChaptersInOrder)
{
    const std::vector<QStringList> pages = ReadManualPages(kPdf, QStringLiteral("-raw"));
    ASSERT_GT(pages.size(), 10u) << "pdftotext read no pages";
    QString text;
    for (const QStringList& page : pages) text += BodyLines(page).join(QLatin1Char(' '));
    text = Squashed(text);
    const std::vector<ManualPart> parts = ManualFolderParts(kChapters);
    ASSERT_GT(parts.size(), 500u) << "the chapters were not read from " << kChapters.toStdString();
    qsizetype from = 0;
    int missing = 0;
    for (const ManualPart& part : parts) {
        const QString wanted = Squashed(part.Text);
        const qsizetype at = text.indexOf(wanted, from);
        if (at < 0) {
            if (++missing <= 20)
                ADD_FAILURE() << part.File.toStdString() << ":" << part.Line << " is not in the PDF (after what came before): "
                              << part.Text.toStdString();
            continue;
        }
        from = at + wanted.size();
    }
    EXPECT_EQ(missing, 0) << "parts missing of " << parts.size();
}

// No word stands beyond a margin: nothing is cut at the right edge, and no text is set in
// the margins where a viewer clips it away (the footer has room below the text).
TEST(ManualWords, StayInsideTheMargins)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), kPdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(60000) && extract.exitCode() == 0) << "pdftotext -bbox did not run";
    const QString html = QString::fromUtf8(extract.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    constexpr double kPointsPerMm = 72 / 25.4;
    constexpr double kSlack = 1.0; // points: a glyph's box may overhang its advance a little
    double width = 0, height = 0;
    int page = 0, words = 0, outside = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
            ++page;
            continue;
        }
        ++words;
        const double left = m.captured(3).toDouble(), top = m.captured(4).toDouble();
        const double right = m.captured(5).toDouble(), bottom = m.captured(6).toDouble();
        const bool inside = left >= 20 * kPointsPerMm - kSlack && right <= width - 20 * kPointsPerMm + kSlack &&
                            top >= 18 * kPointsPerMm - kSlack && bottom <= height - 15 * kPointsPerMm + kSlack;
        if (!inside && ++outside <= 10)
            ADD_FAILURE() << "page " << page << ": \"" << m.captured(7).toStdString() << "\" at x " << left << ".." << right
                          << ", y " << top << ".." << bottom << " of " << width << " x " << height;
    }
    EXPECT_GT(words, 5000);
    EXPECT_EQ(outside, 0);
}

// The contents list each chapter and section of the chapters, in order, and send each to the
// page that holds its heading.
TEST_F(ManualPages, ContentsSendEachEntryToThePageOfItsHeading)
{
    const std::vector<QStringList> layout = ReadManualPages(kPdf, QStringLiteral("-layout"));
    ASSERT_GT(layout.size(), 10u) << "pdftotext read no pages";
    ASSERT_FALSE(layout[1].isEmpty());
    ASSERT_EQ(layout[1].first(), QStringLiteral("Contents"));
    static const QRegularExpression entryLine(QStringLiteral("^(.*\\S) (\\d+)$"));
    std::vector<std::pair<QString, int>> entries;
    int firstBodyPage = int(layout.size());
    for (int page = 2; page <= firstBodyPage; ++page) {
        for (const QString& line : BodyLines(layout[page - 1])) {
            const QRegularExpressionMatch m = entryLine.match(line);
            if (!m.hasMatch()) continue;
            entries.emplace_back(m.captured(1), m.captured(2).toInt());
            firstBodyPage = std::min(firstBodyPage, entries.back().second);
        }
    }
    QStringList headings;
    for (const ManualPart& part : ManualFolderParts(kChapters))
        if (part.Heading == 1 || part.Heading == 2) headings << Normalised(part.Text);
    QStringList titles;
    for (const auto& entry : entries) titles << entry.first;
    EXPECT_EQ(titles.join(QLatin1Char('\n')).toStdString(), headings.join(QLatin1Char('\n')).toStdString());
    for (const auto& [title, page] : entries) {
        ASSERT_GE(page, 1);
        ASSERT_LE(page, int(pages_.size())) << title.toStdString();
        const QStringList body = BodyLines(pages_[page - 1]);
        EXPECT_TRUE(body.contains(title)) << title.toStdString() << " is not on page " << page << ": "
                                          << body.join(QLatin1Char('|')).left(300).toStdString();
    }
}

} // namespace
