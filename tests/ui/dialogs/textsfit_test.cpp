// Every text of every fixed-size dialog fits its label or button, with the fonts this system
// really has: the Arial the windows ask for is often absent, and the fallback is wider.
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fakeplatform.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/audioform.h"
#include "ui/dialogs/fontform.h"
#include "ui/dialogs/sendfiledlg.h"

namespace zorvek {
namespace {

// The texts of `dialog` that do not fit where they are shown, one line each.
std::vector<std::string> ClippedTexts(QWidget& dialog)
{
    std::vector<std::string> clipped;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) continue;
        const QString text = QTextDocument(label->text()).toPlainText().remove(QLatin1Char('&'));
        const int need = QFontMetrics(label->font()).horizontalAdvance(text);
        const int room = label->contentsRect().width() - 2 * label->margin() - label->indent() * (label->indent() > 0);
        if (need > room)
            clipped.push_back(label->objectName().toStdString() + " '" + text.toStdString() + "': " +
                              std::to_string(need) + " px in " + std::to_string(room));
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const int need = QFontMetrics(button->font()).horizontalAdvance(text);
        // What the style keeps round the text: the size a button needs with no text, as it
        // reports it for its own text, less the text.
        const int room = button->width() - (button->sizeHint().width() - need);
        if (need > room && button->sizeHint().width() > button->width())
            clipped.push_back(button->objectName().toStdString() + " '" + text.toStdString() + "': " +
                              std::to_string(need) + " px in " + std::to_string(room));
    }
    return clipped;
}

struct Dialog {
    const char* Name;
    std::function<std::unique_ptr<QWidget>(Platform&, QWidget*)> Make;
};

// Arial as this machine gives it, and as a machine with only a wide sans gives it.
class TextsFit : public ::testing::TestWithParam<bool> {
protected:
    testkit::FakePlatform platform_;
    QMainWindow window_;
    void SetUp() override
    {
        if (GetParam()) QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"));
    }
    void TearDown() override { QFont::removeSubstitutions(QStringLiteral("Arial")); }
};

TEST_P(TextsFit, EveryFixedSizeDialogShowsItsTextsWhole)
{
    const Dialog dialogs[] = {
        {"About", [](Platform& p, QWidget* w) { return std::make_unique<TAboutForm>(p, w); }},
        {"ASCII options", [](Platform&, QWidget* w) { return std::make_unique<TASCIIOptForm>(w); }},
        {"Fonts", [](Platform& p, QWidget* w) { return std::make_unique<TFontForm>(p, w); }},
        {"Send file", [](Platform&, QWidget* w) { return std::make_unique<TSendFileDlg>(w); }},
        {"Audio settings", [](Platform&, QWidget* w) { return std::make_unique<TAudioForm>(w); }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.Name);
        std::unique_ptr<QWidget> dialog = d.Make(platform_, &window_);
        dialog->show();
        QApplication::processEvents();
        const std::vector<std::string> clipped = ClippedTexts(*dialog);
        EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
        dialog->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextsFit, ::testing::Values(false, true),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "WideFallback" : "SystemFonts"); });

} // namespace
} // namespace zorvek
