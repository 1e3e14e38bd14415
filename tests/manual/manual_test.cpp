// The operator's manual as the build renders it: the PDF exists, opens, and its text (read back
// with pdftotext) names every key of the key table and every menu item of the main window.
//
// The names below are the terminal's key table and menu captions as its design gives them. When
// the program exposes its own key table and menu tree, read them from there instead, so that a
// new key or menu item without a manual entry fails here.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kPdf = QStringLiteral(MANUAL_PDF);

// Every key of the main window's key-down table.
const std::vector<const char*> kKeyNames = {
    "ESC",    "ALT-I",  "ALT-Q",  "ALT-S",  "ALT-T",  "ALT-D",  "ALT-L",  "ALT-F",   "ALT-W",  "ALT-Z",
    "ALT-R",  "ALT-Y",  "ALT-P",  "ALT-U",  "ALT-V",  "ALT-B",  "ALT-C",  "ALT-X",   "ALT-M",  "ALT-H",
    "CTRL-M", "CTRL-F", "ALT-F1", "ALT-F2", "ALT-F3", "ALT-F4", "ALT-F5", "ALT-F7",  "ALT-F8", "ALT-F9",
    "ALT-F10", "F1",    "F2",     "F3",     "F4",     "F5",     "F6",     "F7",      "F8",     "F9",
    "F10",
};

// Every caption of the menu bar, its menus and submenus, the panes' context menu and the
// Here-Is buttons' menu, with their accelerator marks.
const std::vector<const char*> kMenuCaptions = {
    // menu bar
    "&File", "&Edit", "&Options", "Confi&gure", "&View", "Clear RX (ALT-&U)", "Clear TX  (ALT-&V)", "&Help",
    // File
    "Save &Receive", "Save &Continuous", "&Load Transmit", "Send &Text File", "&Print Receive...", "E&xit",
    // Edit
    "Cu&t       Ctrl+X", "&Copy    Ctrl+C", "&Paste   Ctrl+V", "&Delete  Ctrl+Del",
    // Options and its submenus
    "Code        (ALT-F1)", "&Baudot", "&ASCII", "Rate         (ALT-F2)", "30", "45", "50", "57", "75", "100",
    "110", "200", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600",
    "TX Mode  (ALT-F7)", "&Char", "&Word", "&Line", "USOS      (ALT-F3)", "SYNC       (ALT-F8)",
    "ASR         (ALT-F9)", "TX EN      (ALT-F10)",
    // Configure and its submenus
    "&Fonts...   (CTRL-F)", "My &Call... (CTRL-M)", "&ASCII (Data/Parity)...", "&Port", "None", "COM1",
    "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "&CTS", "&Active", "&Ignore", "&Echo",
    // View
    "&Tool Bar", "&Status Bar", "&Here-Is Bar    (ALT-X)",
    // Help
    "&Hotkeys...", "&Features...", "&About...",
    // context menu of the panes
    "&HisCall", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All",
    // Here-Is button menu
    "Edit &File", "Edit &Caption",
};

// Text as a reader sees it: ligatures spelt out, every run of blanks and line breaks one blank.
QString Normalised(QString text)
{
    static const std::pair<QChar, const char*> ligatures[] = {
        {QChar(0xFB00), "ff"}, {QChar(0xFB01), "fi"}, {QChar(0xFB02), "fl"}, {QChar(0xFB03), "ffi"},
        {QChar(0xFB04), "ffl"}};
    for (const auto& [ligature, letters] : ligatures) text.replace(ligature, QLatin1String(letters));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// A caption as it is shown: the accelerator marks dropped ("&&" would be a literal "&").
QString Shown(const char* caption)
{
    QString text = QString::fromUtf8(caption);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return Normalised(text.replace(QChar(1), QLatin1Char('&')));
}

// The phrase stands on its own: not part of a longer word or key name ("ALT-F1" is not
// found in "ALT-F10", "F1" not in "ALT-F1", "COM1" not in "COM10").
bool ContainsPhrase(const QString& text, const QString& phrase)
{
    const QRegularExpression whole(QStringLiteral("(?<![\\w-])") + QRegularExpression::escape(phrase) +
                                   QStringLiteral("(?![\\w-])"));
    return text.contains(whole);
}

class ManualPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QProcess extract;
        extract.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), kPdf,
                       QStringLiteral("-")});
        if (!extract.waitForFinished(60000) || extract.exitStatus() != QProcess::NormalExit) {
            error_ = QStringLiteral("pdftotext did not run (poppler-utils installed?): ") + extract.errorString();
            return;
        }
        exitCode_ = extract.exitCode();
        error_ = QString::fromUtf8(extract.readAllStandardError());
        text_ = Normalised(QString::fromUtf8(extract.readAllStandardOutput()));
    }

    static QStringList Missing(const std::vector<const char*>& names, QString (*shown)(const char*))
    {
        QStringList missing;
        for (const char* name : names)
            if (!ContainsPhrase(text_, shown(name))) missing << shown(name);
        return missing;
    }

    static inline QString text_;
    static inline QString error_;
    static inline int exitCode_ = -1;
};

QString AsIs(const char* name) { return QString::fromUtf8(name); }

TEST(ManualPhraseMatch, FindsWholeNamesOnly)
{
    const QString text = Normalised(QStringLiteral("Press ALT-F10 or F12; COM10 and\n  Cut       Ctrl+X"));
    EXPECT_TRUE(ContainsPhrase(text, QStringLiteral("ALT-F10")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("ALT-F1")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("F10")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("F1")));
    EXPECT_FALSE(ContainsPhrase(text, QStringLiteral("COM1")));
    EXPECT_TRUE(ContainsPhrase(text, Shown("Cu&t       Ctrl+X")));
    EXPECT_EQ(Shown("Clear TX  (ALT-&V)"), QStringLiteral("Clear TX (ALT-V)"));
}

TEST_F(ManualPdf, IsAPdfThatOpens)
{
    QFile pdf(kPdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the build did not produce " << kPdf.toStdString();
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_EQ(exitCode_, 0) << error_.toStdString();
    EXPECT_GT(text_.size(), 20000) << "the manual's text is missing or cut short";
}

TEST_F(ManualPdf, CarriesTheTitleOfSetupsButton)
{
    EXPECT_TRUE(text_.startsWith(QStringLiteral("ZORVEK-Win Operation"))) << text_.left(200).toStdString();
}

TEST_F(ManualPdf, NamesEveryKeyOfTheKeyTable)
{
    ASSERT_FALSE(text_.isEmpty()) << error_.toStdString();
    const QStringList missing = Missing(kKeyNames, AsIs);
    EXPECT_TRUE(missing.isEmpty()) << "keys without an entry: " << missing.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ManualPdf, NamesEveryMenuItem)
{
    ASSERT_FALSE(text_.isEmpty()) << error_.toStdString();
    const QStringList missing = Missing(kMenuCaptions, Shown);
    EXPECT_TRUE(missing.isEmpty()) << "menu items not named: " << missing.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
