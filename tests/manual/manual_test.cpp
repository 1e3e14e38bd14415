// The operator's manual as the build renders it: the PDF exists, opens, and starts with the
// title of Setup's button. That it names every key and menu item of the running program is
// checked with the window tests, which read both from the program itself.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include "support/manualtext.h"

namespace {

using namespace zorvek::testkit;

const QString kPdf = QStringLiteral(MANUAL_PDF);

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
    EXPECT_EQ(manual_.exitCode, 0) << manual_.error.toStdString();
    EXPECT_GT(manual_.text.size(), 20000) << "the manual's text is missing or cut short";
}

TEST_F(ManualPdf, CarriesTheTitleOfSetupsButton)
{
    EXPECT_TRUE(manual_.text.startsWith(QStringLiteral("ZORVEK-Win Operation"))) << manual_.text.left(200).toStdString();
}

// Every picture the chapters show was drawn by the build: a missing one would stand in the
// text as "[Picture: ...]".
TEST_F(ManualPdf, ShowsEveryPictureItRefersTo)
{
    ASSERT_FALSE(manual_.text.isEmpty()) << manual_.error.toStdString();
    const qsizetype missing = manual_.text.indexOf(QStringLiteral("[Picture:"));
    EXPECT_EQ(missing, -1) << manual_.text.mid(missing, 80).toStdString();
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
    EXPECT_TRUE(manual_.text.contains(QStringLiteral("press and release ALT alone"))) << manual_.error.toStdString();
    EXPECT_TRUE(ContainsPhrase(manual_.text, QStringLiteral("arrow keys")));
}

} // namespace
