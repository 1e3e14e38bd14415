// The operator's manual as the build renders it: the PDF exists, opens, and starts with the
// title of Setup's button. That it names every key and menu item of the running program is
// checked with the window tests, which read both from the program itself.
#include <QByteArray>
#include <QFile>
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

} // namespace
