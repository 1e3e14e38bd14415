// The audio settings dialog: values in and out, the shift presets and the custom shift, the
// device lists, Cancel, and its labels' keys; on the main window, OK reaches the settings and
// an open sound-card port's tones, Cancel changes nothing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "settings/inifile.h"
#include "support/faketuningfeed.h"
#include "support/mainformfixture.h"
#include "ui/dialogs/audioform.h"
#include "ui/tuning/tuningdisplay.h"

namespace zorvek {
namespace {

const SoundDeviceLists kDevices{
    {{"alsa_input.usb-radio", "USB Audio CODEC"}, {"alsa_input.pci.analog", "Built-in Audio"}},
    {{"alsa_output.usb-radio", "USB Audio CODEC"}},
};

class AudioFormTest : public ::testing::Test {
protected:
    QWidget parent_;
    TAudioForm dialog_{&parent_};
};

// A number typed out of its box's range is typed whole (5000 does not stay 500), set to the
// nearest end of the range when the box is left, and said so below the boxes; OK then stays
// open once, so the word is seen before the value is taken.
TEST_F(AudioFormTest, ANumberTypedOutOfRangeIsSetToItsEndAndSaidSo)
{
    struct Case {
        const char* Box;
        const char* Typed;
        double Value;
        const char* Note;
    };
    for (const Case& c : {Case{"MarkTone", "5000", 2900, "Mark tone 5000 Hz is above 2900 Hz: 2900 Hz is set"},
                          Case{"MarkTone", "30", 300, "Mark tone 30 Hz is below 300 Hz: 300 Hz is set"},
                          Case{"TransmitLevel", "150", 100, "Transmit level 150% is above 100%: 100% is set"},
                          Case{"Squelch", "75", 50, "Squelch 75.0 is above 50.0: 50.0 is set"},
                          Case{"MarkTone", "1275", 1275, ""}}) {
        SCOPED_TRACE(std::string(c.Box) + " " + c.Typed);
        dialog_.Load(AudioSettings{}, kDevices);
        dialog_.show();
        QApplication::setActiveWindow(&dialog_);
        auto* box = dialog_.findChild<QAbstractSpinBox*>(QString::fromLatin1(c.Box));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.Typed));
        EXPECT_TRUE(box->text().contains(QString::fromLatin1(c.Typed))) << box->text().toStdString();
        QTest::keyClick(box, Qt::Key_Tab); // leaves the box
        const double value = c.Box == std::string("Squelch") ? dialog_.Squelch->value()
                             : c.Box == std::string("TransmitLevel") ? dialog_.TransmitLevel->value()
                                                                     : dialog_.MarkTone->value();
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(dialog_.Note->isVisible(), c.Note[0] != '\0');
        EXPECT_EQ(dialog_.Note->text().toStdString(), c.Note);
        dialog_.OKBtn->click();
        EXPECT_EQ(dialog_.isVisible(), c.Note[0] != '\0') << "the first OK after a note keeps the dialog open";
        if (dialog_.isVisible()) dialog_.OKBtn->click();
        EXPECT_FALSE(dialog_.isVisible());
        EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    }
}

TEST_F(AudioFormTest, ValuesGoInAndComeBackOut)
{
    const AudioSettings cases[] = {
        AudioSettings{},
        {1275, 850, true, false, 2.5, 0.8, "alsa_input.usb-radio", "alsa_output.usb-radio"},
        {915, 240, false, true, 0, 0.0, "alsa_input.pci.analog", ""},
        {2900, 1000, true, true, 50, 1.0, "", ""},
        // Devices the server does not list now (unplugged) are kept.
        {2125, 170, false, true, 4, 0.5, "alsa_input.gone", "bluez_sink.gone"},
        // The receiver's settings, each at a limit or a word other than the default.
        {2125, 170, false, true, 4, 0.5, "", "", 10, "SLOW", "NARROW", "MARK"},
        {2125, 170, false, true, 4, 0.5, "", "", 250, "FAST", "WIDE", "SPACE"},
    };
    for (const AudioSettings& a : cases) {
        dialog_.Load(a, kDevices);
        EXPECT_EQ(dialog_.Chosen(), a) << a.MarkHz << " " << a.ShiftHz;
    }
    dialog_.Load(cases[4], kDevices);
    EXPECT_EQ(dialog_.InputDevice->currentText(), QStringLiteral("alsa_input.gone (not present)"));
}

TEST_F(AudioFormTest, ThePresetsSetTheShiftAndCustomTakesAnyOther)
{
    dialog_.Load({2125, 240, false, true, 4, 0.5, "", ""}, kDevices);
    EXPECT_EQ(dialog_.ShiftPreset->currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(dialog_.CustomShift->isEnabled());

    const struct { const char* Preset; double Shift; } presets[] = {
        {"170 Hz", 170}, {"200 Hz", 200}, {"425 Hz", 425}, {"450 Hz", 450}, {"850 Hz", 850}};
    for (const auto& p : presets) {
        dialog_.ShiftPreset->setCurrentText(QString::fromLatin1(p.Preset));
        EXPECT_EQ(dialog_.Chosen().ShiftHz, p.Shift) << p.Preset;
        EXPECT_FALSE(dialog_.CustomShift->isEnabled()) << p.Preset;
    }
    // Custom starts from the shift as it stands and takes what is typed.
    dialog_.ShiftPreset->setCurrentText(QStringLiteral("Custom"));
    EXPECT_TRUE(dialog_.CustomShift->isEnabled());
    EXPECT_EQ(dialog_.Chosen().ShiftHz, 850.0);
    dialog_.CustomShift->setValue(310);
    EXPECT_EQ(dialog_.Chosen().ShiftHz, 310.0);
    // A preset loads as the preset, not as Custom.
    dialog_.Load({2125, 425, false, true, 4, 0.5, "", ""}, kDevices);
    EXPECT_EQ(dialog_.ShiftPreset->currentText(), QStringLiteral("425 Hz"));
}

TEST_F(AudioFormTest, TheDeviceListsStartWithTheServersDefault)
{
    dialog_.Load(AudioSettings{}, kDevices);
    ASSERT_EQ(dialog_.InputDevice->count(), 3);
    EXPECT_EQ(dialog_.InputDevice->itemText(0), QStringLiteral("Default"));
    EXPECT_EQ(dialog_.InputDevice->itemText(1), QStringLiteral("USB Audio CODEC"));
    EXPECT_EQ(dialog_.InputDevice->currentIndex(), 0);
    dialog_.InputDevice->setCurrentIndex(2);
    dialog_.OutputDevice->setCurrentIndex(1);
    EXPECT_EQ(dialog_.Chosen().InputDevice, "alsa_input.pci.analog");
    EXPECT_EQ(dialog_.Chosen().OutputDevice, "alsa_output.usb-radio");
    // No sound server: the defaults alone.
    dialog_.Load(AudioSettings{}, SoundDeviceLists{});
    EXPECT_EQ(dialog_.OutputDevice->count(), 1);
    EXPECT_EQ(dialog_.Chosen().OutputDevice, "");
}

TEST_F(AudioFormTest, EveryControlHasANameAndEveryLabelAKeyOfItsOwn)
{
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Audio Settings"));
    // With ZORVEK_PICTURE_DIR set, the dialog as shown is kept there as audiosettings.png.
    if (const char* dir = std::getenv("ZORVEK_PICTURE_DIR")) {
        dialog_.Load({1275, 240, true, true, 2.5, 0.6, "alsa_input.usb-radio", ""}, kDevices);
        dialog_.show();
        QApplication::processEvents();
        dialog_.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/audiosettings.png"));
        dialog_.hide();
    }
    std::set<QChar> keys;
    auto key = [&](const QString& text, const std::string& who) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << who << " has no key";
        EXPECT_TRUE(keys.insert(text.at(amp + 1).toLower()).second) << who << ": its key is taken";
    };
    for (QLabel* label : dialog_.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        ASSERT_NE(label->buddy(), nullptr) << label->text().toStdString();
        key(label->text(), label->text().toStdString());
    }
    for (QAbstractButton* b : dialog_.findChildren<QAbstractButton*>()) key(b->text(), b->text().toStdString());
    for (QWidget* w : std::initializer_list<QWidget*>{dialog_.MarkTone, dialog_.ShiftPreset, dialog_.CustomShift,
                                                      dialog_.Reverse, dialog_.Afc, dialog_.AutoShiftRate, dialog_.AfcRange, dialog_.AfcSpeed,
                                                      dialog_.Squelch, dialog_.FilterWidth, dialog_.DecodeTones,
                                                      dialog_.TransmitLevel,
                                                      dialog_.InputDevice, dialog_.OutputDevice, dialog_.OKBtn,
                                                      dialog_.CancelBtn}) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
    }
}

// On the main window, with a sound-card port's feed on the tuning display.
class AudioDialogOnTheWindow : public testkit::MainFormTest {
protected:
    testkit::FakeTuningFeed feed_;
    TAudioForm* dialog_ = nullptr;
    ~AudioDialogOnTheWindow() override { form_.reset(); }

    void Start() override
    {
        MainFormTest::Start();
        dialog_ = new TAudioForm(form_.get());
        // The server answers at once, unless the test holds it (then Answer() lets it).
        if (!holdServer_) answer_.set_value();
        form_->SetAudioForm(dialog_, [gate = answer_.get_future().share()] {
            gate.wait();
            return kDevices;
        });
        form_->TuningDisplay().SetFeed(&feed_);
    }
    // `act` runs once the dialog shows the server's devices.
    void WhileOpen(const std::function<void()>& act)
    {
        bool ran = false;
        const auto once = QObject::connect(dialog_, &TAudioForm::DevicesListed, dialog_, [&] {
            ran = true;
            act();
            if (dialog_->isVisible()) dialog_->reject();
        });
        Find("Audio1")->trigger();
        QObject::disconnect(once);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog_->isVisible());
    }

    bool holdServer_ = false;
    std::promise<void> answer_;
};

TEST_F(AudioDialogOnTheWindow, OkStoresTheValuesAndRetunesTheOpenPort)
{
    WriteIni("[Audio]\r\nMarkTone=2125\r\nSquelch=3\r\n");
    Start();
    WhileOpen([&] {
        EXPECT_EQ(dialog_->Squelch->value(), 3.0) << "the settings' values are shown";
        dialog_->MarkTone->setValue(1275);
        dialog_->ShiftPreset->setCurrentText(QStringLiteral("850 Hz"));
        dialog_->Reverse->setChecked(true);
        dialog_->InputDevice->setCurrentIndex(1);
        dialog_->OKBtn->click();
    });
    const AudioSettings& a = form_->Settings().Audio;
    EXPECT_EQ(a.MarkHz, 1275.0);
    EXPECT_EQ(a.ShiftHz, 850.0);
    EXPECT_TRUE(a.Reverse);
    EXPECT_EQ(a.Squelch, 3.0);
    EXPECT_EQ(a.InputDevice, "alsa_input.usb-radio");
    ASSERT_EQ(feed_.Set.size(), 1u);
    EXPECT_EQ(feed_.Set[0], (ModemTones{1275, 850, true}));
    EXPECT_EQ(form_->TuningDisplay().Tones(), (ModemTones{1275, 850, true}));

    ASSERT_TRUE(form_->SaveSettings());
    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), "Audio", "MarkTone", ""), "1275");
    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), "Audio", "Shift", ""), "850");
}

// A sound server slow to answer holds nothing up: the dialog shows at once with the chosen
// device by its name, and the lists fill in when the answer comes, keeping that choice.
TEST_F(AudioDialogOnTheWindow, TheDialogShowsAtOnceAndTheDevicesFillInWhenTheServerAnswers)
{
    WriteIni("[Audio]\r\nInputDevice=alsa_input.usb-radio\r\n");
    holdServer_ = true;
    Start();
    bool checked = false;
    QTimer::singleShot(0, dialog_, [&] {
        checked = true;
        EXPECT_TRUE(dialog_->isVisible());
        ASSERT_EQ(dialog_->InputDevice->count(), 2);
        EXPECT_EQ(dialog_->InputDevice->currentText(), QStringLiteral("alsa_input.usb-radio"));
        QEventLoop listed;
        QObject::connect(dialog_, &TAudioForm::DevicesListed, &listed, &QEventLoop::quit);
        answer_.set_value();
        listed.exec();
        EXPECT_EQ(dialog_->InputDevice->count(), 3);
        EXPECT_EQ(dialog_->InputDevice->currentText(), QStringLiteral("USB Audio CODEC"));
        EXPECT_EQ(dialog_->OutputDevice->count(), 2);
        dialog_->OKBtn->click();
    });
    Find("Audio1")->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(form_->Settings().Audio.InputDevice, "alsa_input.usb-radio");
}

// Closed before the server answered and opened again: the listing still under way answers
// the new opening, and the window did not wait for it in between.
TEST_F(AudioDialogOnTheWindow, AListingStillUnderWayAnswersTheNextOpening)
{
    holdServer_ = true;
    Start();
    QTimer::singleShot(0, dialog_, [&] { dialog_->reject(); });
    Find("Audio1")->trigger();

    std::promise<void> shown;
    bool answeredLate = false;
    // The server answers once the dialog shows again; a window that waits for it first is
    // let go after 5 s and told.
    std::thread server([&, seen = shown.get_future()] {
        answeredLate = seen.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
        answer_.set_value();
    });
    bool listed = false;
    QTimer::singleShot(0, dialog_, [&] {
        shown.set_value();
        QEventLoop loop;
        QObject::connect(dialog_, &TAudioForm::DevicesListed, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // no answer: the check below fails
        loop.exec();
        listed = dialog_->InputDevice->count() == 3;
        dialog_->reject();
    });
    Find("Audio1")->trigger();
    server.join();
    EXPECT_FALSE(answeredLate) << "the second opening waited for the first one's listing";
    EXPECT_TRUE(listed);
}

TEST_F(AudioDialogOnTheWindow, CancelAndTheCloseBoxChangeNothing)
{
    Start();
    const TerminalSettings before = form_->Settings();
    for (bool closeBox : {false, true})
        WhileOpen([&] {
            dialog_->MarkTone->setValue(915);
            dialog_->Afc->setChecked(false);
            if (closeBox)
                dialog_->close();
            else
                dialog_->CancelBtn->click();
        });
    EXPECT_TRUE(form_->Settings() == before);
    EXPECT_TRUE(feed_.Set.empty());
}

} // namespace
} // namespace zorvek
