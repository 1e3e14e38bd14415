// Every control of the fonts and audio dialogs is reached from the keyboard: Tab walks them in
// their order and Shift+Tab back, and each caption's shortcut (ALT and its underlined letter)
// takes the keyboard to the control it names.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fakeplatform.h"
#include "ui/dialogs/audioform.h"
#include "ui/dialogs/fontform.h"

namespace zorvek {
namespace {

// Opens the fonts and the audio dialog in turn, sends them synthetic key presses, and compares the
// names of the widgets that get the focus with a hand-written table. A row gives a factory for the
// dialog, its tab order and its shortcut letters. The test first tabs forward, then walks back,
// then tries the shortcuts. The order of these phases matters: the backward walk starts at the
// last control because the forward walk left the focus there.
struct Reach {
    const char* Dialog;
    std::function<QDialog*(QWidget* parent, testkit::FakePlatform& platform)> Make;
    std::vector<std::string> TabOrder;                  // object names, from the first control
    std::vector<std::pair<char, std::string>> Shortcuts; // ALT + letter -> object name
};

std::string FocusName()
{
    QWidget* w = QApplication::focusWidget();
    // A combo box that can be typed in has the keyboard in its line edit.
    while (w && w->objectName().isEmpty()) w = w->parentWidget();
    return w ? w->objectName().toStdString() : std::string("(none)");
}

TEST(DialogKeyboardReach, TabShiftTabAndEveryCaptionShortcutReachEachControl)
{
    const std::vector<Reach> dialogs{
        {"fonts",
         [](QWidget* parent, testkit::FakePlatform& platform) { return new TFontForm(platform, parent); },
         {"ReceiveFont", "ReceiveText", "ReceiveSize", "EchoColor", "ReceiveColor", "TransmitFont", "TransmitText",
          "TransmitSize", "HighLight", "TransmitColor", "OKBtn", "Button1", "ApplyBtn"},
         {{'F', "ReceiveFont"},
          {'T', "ReceiveText"},
          {'S', "ReceiveSize"},
          {'E', "EchoColor"},
          {'G', "ReceiveColor"},
          {'N', "TransmitFont"},
          {'X', "TransmitText"},
          {'Z', "TransmitSize"},
          {'H', "HighLight"},
          {'K', "TransmitColor"}}},
        {"audio",
         [](QWidget* parent, testkit::FakePlatform&) {
             auto* audio = new TAudioForm(parent);
             audio->ShiftPreset->setCurrentIndex(audio->ShiftPreset->count() - 1); // "Custom": its box takes part
             return audio;
         },
         {"MarkTone", "ShiftPreset", "CustomShift", "Reverse", "Afc", "AutoShiftRate", "AfcRange", "AfcSpeed", "Squelch", "FilterWidth",
          "DecodeTones", "TransmitLevel", "InputDevice", "OutputDevice", "OKBtn", "CancelBtn"},
         {{'M', "MarkTone"},
          {'H', "ShiftPreset"},
          {'N', "AfcRange"},
          {'P', "AfcSpeed"},
          {'Q', "Squelch"},
          {'F', "FilterWidth"},
          {'D', "DecodeTones"},
          {'T', "TransmitLevel"},
          {'I', "InputDevice"},
          {'U', "OutputDevice"}}},
    };
    for (const Reach& reach : dialogs) {
        SCOPED_TRACE(reach.Dialog);
        testkit::FakePlatform platform;
        QWidget parent;
        // Declared after the parent and the platform, so the dialog is destroyed before both: the
        // parent never deletes it a second time, and the platform outlives the form that was given
        // it.
        std::unique_ptr<QDialog> dialog(reach.Make(&parent, platform));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        dialog->findChild<QWidget*>(QString::fromStdString(reach.TabOrder.front()))->setFocus();
        QCoreApplication::processEvents();

        std::vector<std::string> forward{FocusName()};
        // Counting starts at 1 because the first control already has the focus and is recorded:
        // the 13 names of the fonts dialog take 12 Tabs.
        for (std::size_t i = 1; i < reach.TabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.push_back(FocusName());
        }
        EXPECT_EQ(forward, reach.TabOrder);
        std::vector<std::string> backward{FocusName()};
        for (std::size_t i = 1; i < reach.TabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(FocusName());
        }
        EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), reach.TabOrder);

        for (const auto& [letter, name] : reach.Shortcuts) {
            // The last control is a button that no shortcut in the table names, so a shortcut that
            // does nothing leaves the focus there and fails the comparison.
            dialog->findChild<QWidget*>(QString::fromStdString(reach.TabOrder.back()))->setFocus();
            // Qt numbers its letter keys in sequence from Key_A, so 'F' - 'A' = 5 gives Key_F. The
            // letters in the table must therefore be capitals.
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')),
                            Qt::AltModifier);
            EXPECT_EQ(FocusName(), name) << "ALT-" << letter;
        }
        dialog->hide();
    }
}

} // namespace
} // namespace zorvek
