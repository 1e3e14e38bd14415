// manualpictures: the windows the operator's manual shows, drawn by the program's own code
// offscreen and written as PNG files into one folder. The build runs it before the manual is
// rendered, so the pictures always show the windows as they are.
//   manualpictures <folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mainunit.h"
#include "qtsetupplatform.h"
#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"
#include "modem/fskdemodulator.h"
#include "modem/fskmodulator.h"
#include "modem/tuningfeed.h"
#include "modem/tuningspectrum.h"
#include "options/fontchoices.h"
#include "ui/dialogs/audioform.h"
#include "ui/tuning/tuningdisplay.h"
#include "ui/tuning/xyscope.h"
#include "shell/startup.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/fontform.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/main/mainform.h"
#include "ui/main/statuspanel.h"
#include "ui/receive/receivepane.h"
#include "ui/support/platform.h"
#include "ui/widgets/paneedit.h"

namespace {

using namespace zorvek;

// A desktop that shows nothing and answers every question with its first button.
class QuietPlatform final : public Platform {
public:
    // The message goes to stderr, so a box the program raises while a picture is taken leaves a
    // trace in the build's output instead of waiting for a click.
    MsgAnswer messageBox(QWidget*, const QString& text, const QString&, MsgIcon, MsgButtons buttons) override
    {
        std::fprintf(stderr, "manualpictures: the program said: %s\n", qPrintable(text));
        // Ok and OkCancel are answered with Ok, and every other set of buttons with Yes.
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool printDialog(QWidget*, QPrinter*) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    QString clipboardText() override { return {}; }
    void setClipboardText(const QString&) override {}
};

// The font dialog's Load wants a target for the chosen fonts; this one drops them, since the
// dialog is only drawn.
class NoTarget final : public FontSettingsTarget {
public:
    void Set(FontBox, const std::string&) override {}
};

// Shows the widget, draws it into a pixmap and writes that to the file; false means the write
// failed. The widget stays shown, so callers hide a window themselves once its picture is done.
bool Save(QWidget& window, const QString& file)
{
    window.show();
    // Runs the events that show() has queued, so that layout is settled before the grab.
    QApplication::processEvents();
    if (window.grab().save(file)) return true;
    std::fprintf(stderr, "manualpictures: could not write %s\n", qPrintable(file));
    return false;
}

// A station in the middle of a contact: traffic received, a reply being typed, TX off so
// nothing is sent while the picture is taken.
const char kIni[] =
    "[Settings]\r\nMyCall=K9XYZ\r\nCode=BAUDOT\r\nRate=45\r\n"
    "[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\nTXMode=CONT\r\nMode=CHAR\r\n"
    "[Display]\r\nHereISToolbar=OFF\r\n"
    "[Ports]\r\nCOM1=loop\r\n"
    "[HERE-IS #1]\r\nCaption=CQ\r\n[HERE-IS #2]\r\nCaption=Station\r\n[HERE-IS #3]\r\nCaption=Rig\r\n"
    "[HERE-IS #4]\r\nCaption=QTH\r\n[HERE-IS #5]\r\nCaption=73\r\n";
const char kReceived[] =
    "RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY\r\n"
    "CQ CQ CQ DE W1AW W1AW W1AW PSE K\r\n"
    "\r\nW1AW DE K9XYZ K9XYZ\r\nGM OM TNX FER CALL UR RST 599 599\r\nNAME IS JOE QTH CHICAGO\r\n"
    "HW CPY? W1AW DE K9XYZ KN\r\n\r\nK9XYZ DE W1AW R R FB JOE\r\n";

// What a sound-card port reports while a station calls: the tuning display is fed rows the
// modem's own spectrum made from a real transmission (the modulator's audio with noise and a
// slow fade, slightly off the set tones), and the demodulator's own signal quality and AFC.
class RecordedFeed final : public TuningFeed {
public:
    // The whole transmission is made and received here, in one go, before the constructor returns;
    // afterwards the feed replays the results. The received text goes out through decoded, so the
    // receive pane can show what the same audio produced.
    RecordedFeed(const ModemTones& tones, double offsetHz, std::string& decoded)
        : tones_(tones)
    {
        constexpr double kRate = 12000.0;
        // Only the mark is moved and the shift stays as it is, so both tones sit offsetHz away
        // from the set ones. The demodulator below is still given the set tones, which leaves its
        // AFC a real offset to measure.
        const ModemTones sent{tones.MarkHz + offsetHz, tones.ShiftHz, tones.Reverse};
        FskModulator modulator(kRate, sent, ModemFraming::Baudot(), 0.25f);
        BaudotEncoder encoder;
        modulator.Queue(encoder.EncodeTransmitText("RYRYRYRYRYRY CQ CQ CQ DE W1AW W1AW W1AW PSE K\r\n"));
        TuningSpectrum spectrum(kRate);
        DemodulatorOptions options;
        options.Afc = true;
        FskDemodulator demodulator(kRate, tones, ModemFraming::Baudot(), options);
        // A fixed seed gives the same noise on every run, so the pictures don't change from build
        // to build by chance.
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0.0f, 0.08f);
        std::vector<float> block(600);  // 50 ms
        std::string codes;
        // Two seconds of band noise, then the call.
        for (int n = 0; n < 40 || modulator.PendingBytes() > 0; ++n) {
            // The modulator isn't asked for audio during the first 40 blocks, so the queued text
            // stays pending until block 40. Those blocks must be zeroed each time, because the
            // noise is added in place and would otherwise pile up.
            if (n >= 40) modulator.Render(block.data(), block.size());
            else std::fill(block.begin(), block.end(), 0.0f);
            // The factor swings between 0.2 and 1.0, one swing taking about 90 blocks, or 4.5
            // seconds. At block 40, where the call starts, sin(2.8) is about 0.33 and the factor
            // about 0.73.
            const float fade = 0.6f + 0.4f * static_cast<float>(std::sin(n * 0.07));
            // The noise is added after the fade, so its level holds steady while the signal sinks
            // into it and rises again.
            for (float& v : block) v = v * fade + noise(random);
            spectrum.Process(block.data(), block.size());
            demodulator.Process(block.data(), block.size(), codes);
            std::vector<ScopePoint> points;
            demodulator.TakeScopePoints(points);
            scope_.Add(points);  // the newest, from the call itself
        }
        // The flush must come before the decoding below, as it can still add to codes.
        demodulator.Flush(codes);
        rows_ = spectrum.TakeRows();
        quality_ = demodulator.SignalQuality();
        afc_ = demodulator.AfcOffsetHz();
        squelch_ = demodulator.SquelchOpen();
        BaudotDecoder decoder;
        decoded = decoder.DecodeReceivedText(codes, DecodeOptions{false, false});
    }
    // Hands the rows over once and leaves rows_ empty, so a second read gets nothing. Whoever
    // reads first must be ready to draw them.
    std::vector<std::vector<float>> TakeSpectrumRows() override { return std::exchange(rows_, {}); }
    ModemTones Tones() const override { return tones_; }
    // Changes only what Tones() reports; the recorded rows, quality and AFC offset stay as the
    // constructor left them.
    void SetTones(const ModemTones& tones) override { tones_ = tones; }
    double AfcOffsetHz() const override { return afc_; }
    double SignalQuality() const override { return quality_; }
    bool SquelchOpen() const override { return squelch_; }
    std::vector<ScopePoint> TakeScopePoints() override { return scope_.Points(); }

private:
    ModemTones tones_;
    ScopeTrace scope_;
    std::vector<std::vector<float>> rows_;
    double quality_ = 0.0;
    double afc_ = 0.0;
    bool squelch_ = false;
};

// The main window with the tuning display under the panes, as on a sound-card port.
bool SaveSoundCardPictures(Platform& platform, const QDir& out, const QString& ini)
{
    {
        // Appends to the settings main() wrote, and must be done before CreateWindows is given the
        // file.
        QFile f(ini);
        if (!f.open(QIODevice::Append) || f.write("[Audio]\r\nTuningDisplay=ON\r\nXYScope=ON\r\n") < 0) return false;
    }
    TWindows windows = CreateWindows(platform, ini);
    TMainForm& form = *windows.MainForm;
    form.resize(640, 560);
    std::string decoded;
    // The feed is built before ShowReceivedText because its constructor fills decoded.
    RecordedFeed feed(ModemTones{}, 12.0, decoded);
    form.ReceivePane().ShowReceivedText(decoded);
    form.StatusPanel().RefreshStatus();
    form.show();
    // The form is shown and laid out before the feed is attached, since the spectrum rows can be
    // read only once.
    QApplication::processEvents();
    form.TuningDisplay().SetFeed(&feed);
    form.TuningDisplay().ReadFeed();
    auto* scope = form.findChild<TXYScope*>(QStringLiteral("XYScope"));
    if (!scope) return false;
    scope->SetFeed(&feed);
    scope->ReadFeed();
    bool ok = Save(form, out.filePath(QStringLiteral("soundcard.png")));
    // Save stands to the left of && so that it runs even when an earlier picture failed; one bad
    // file doesn't keep the others from being written.
    ok = Save(form.TuningDisplay(), out.filePath(QStringLiteral("tuningdisplay.png"))) && ok;
    ok = Save(*scope, out.filePath(QStringLiteral("xyscope.png"))) && ok;
    // The feed is a local declared after windows and so is destroyed before them; both displays
    // must let go of it first.
    scope->SetFeed(nullptr);
    form.TuningDisplay().SetFeed(nullptr);
    form.hide();

    // Made-up device lists keep the picture independent of the sound hardware on the build
    // machine.
    windows.AudioForm->Load(form.Settings().Audio, SoundDeviceLists{{{"alsa_input.usb-radio", "USB Audio CODEC Analog Mono"}},
                                                                    {{"alsa_output.usb-radio", "USB Audio CODEC Analog Stereo"}}});
    ok = Save(*windows.AudioForm, out.filePath(QStringLiteral("audiodialog.png"))) && ok;
    windows.AudioForm->hide();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // This has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counted after QApplication has removed the Qt options it knows from argc, so those may be
    // given besides the folder.
    if (argc != 2) {
        std::fputs("manualpictures: give the folder for the pictures\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "manualpictures: cannot make %s\n", argv[1]);
        return 1;
    }
    // The settings file lives in a temporary folder that is deleted when main() returns, so the
    // windows work on a file of their own.
    QTemporaryDir home;
    const QString ini = home.filePath(QStringLiteral("zorvek.ini"));
    {
        // The inner scope closes the file, which flushes the text to disk before any window reads
        // it.
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly) || f.write(kIni) < 0) return 1;
    }
    QuietPlatform platform;
    bool ok = true;
    {
        // This set of windows goes out of scope at the end of the block, before
        // SaveSoundCardPictures builds its own from the same settings file.
        TWindows windows = CreateWindows(platform, ini);
        TMainForm& form = *windows.MainForm;
        form.resize(640, 480);
        form.ReceivePane().ShowReceivedText(kReceived);
        // A missing memo just leaves the reply out of the picture; it doesn't count as a failure.
        if (auto* memo = form.findChild<TPaneEdit*>(QStringLiteral("TransmitMemo")))
            memo->insertPlainText(QStringLiteral("K9XYZ DE W1AW TNX JOE UR 579 579 NAME IS"));
        form.StatusPanel().RefreshStatus();
        ok = Save(form, out.filePath(QStringLiteral("mainwindow.png"))) && ok;

        NoTarget target;
        windows.FontForm->Load(FontChoicesFrom(form.Settings()), target);
        ok = Save(*windows.FontForm, out.filePath(QStringLiteral("fontdialog.png"))) && ok;
        windows.FontForm->hide();

        windows.ASCIIOptForm->Load(AsciiOptions{"8", "NONE", "1"});
        ok = Save(*windows.ASCIIOptForm, out.filePath(QStringLiteral("asciioptions.png"))) && ok;
        windows.ASCIIOptForm->hide();

        // The settings start with this bar off, so the main window was taken without it; it is
        // switched on just for its own picture.
        form.ShowHereIsBar(true);
        windows.HereIsToolBar->ApplyDimension("5X2");
        ok = Save(*windows.HereIsToolBar, out.filePath(QStringLiteral("hereisbar.png"))) && ok;
        form.ShowHereIsBar(false);
        form.hide();
    }
    ok = SaveSoundCardPictures(platform, out, ini) && ok;
    QtSetupPlatform setupPlatform;
    TForm1 setup(setupPlatform);
    ok = Save(setup, out.filePath(QStringLiteral("setup.png"))) && ok;
    // One failed picture is enough for exit code 1, which lets the build notice; a wrong argument
    // count gives 2.
    return ok ? 0 : 1;
}
