// The main window's side of the three dialogs: each is shown with the settings' texts and
// what it hands back goes through the same setters and core decisions as everything else.
#include "ui/main/mainform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "system/installpaths.h"
#include "options/asciioptions.h"
#include "options/fontchoices.h"
#include "options/texteditor.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/audioform.h"
#include "ui/dialogs/fontform.h"
#include "ui/main/mainmenu.h"
#include "ui/main/portlink.h"
#include "ui/support/errorbox.h"
#include "ui/support/platform.h"
#include "ui/tuning/tuningdisplay.h"
#include "ui/widgets/paneappearance.h"

namespace zorvek {

void TMainForm::SetDialogs(TFontForm* fonts, TAboutForm* about, TASCIIOptForm* ascii)
{
    fontForm_ = fonts;
    aboutForm_ = about;
    asciiOptForm_ = ascii;
    menu_->SetDialogCommands([this] { Fonts1Click(); }, [this] { ASCII1Click(); }, [this] { About1Click(); });
}

void TMainForm::SetAudioForm(TAudioForm* audio, std::function<SoundDeviceLists()> devices)
{
    audioForm_ = audio;
    soundDevices_ = std::move(devices);
    menu_->BindAudio([this] { Audio1Click(); });
}

void TMainForm::OpenManual()
{
    // The desktop's PDF reader, as Setup's "ZORVEK-Win Operation" does it; where the desktop
    // has no opener (no xdg-utils), the reader it would choose, or a known one on the PATH.
    const auto places = ManualCandidates(QCoreApplication::applicationDirPath().toStdString());
    for (const std::string& place : places) {
        const QString path = QString::fromStdString(place);
        if (!QFileInfo(path).isFile()) continue;
        if (platform_.openUrl(QUrl::fromLocalFile(path))) return;
        if (const auto command = PdfReaderCommand(DesktopDirsOfThisProcess(), QFile::encodeName(path).toStdString())) {
            QStringList arguments;
            for (std::size_t i = 1; i < command->size(); ++i) arguments << QFile::decodeName((*command)[i].c_str());
            if (platform_.startProgram(QFile::decodeName(command->front().c_str()), arguments)) return;
        }
        ShowErrorBox(platform_, this, QStringLiteral("No program is set up to open PDF files. The manual is ") + path);
        return;
    }
    ShowErrorBox(platform_, this, QStringLiteral("Cannot open file ") + QString::fromLatin1(kManualFile));
}

void TMainForm::Fonts1Click()
{
    if (!fontForm_) return;
    fontForm_->Execute(FontChoicesFrom(settings_), *appearance_);
}

void TMainForm::ASCII1Click()
{
    if (!asciiOptForm_) return;
    const std::optional<AsciiOptions> chosen = asciiOptForm_->Execute(AsciiOptionsFrom(settings_));
    if (!chosen) return;
    if (portLink_->HasPort()) {
        ConfirmAsciiOptions(settings_, *chosen, portLink_->Port());
    } else {
        settings_.ASCIIDataBits = chosen->DataBits;
        settings_.ASCIIParity = chosen->Parity;
        settings_.ASCIIStopBits = chosen->StopBits;
    }
}

void TMainForm::Audio1Click()
{
    if (!audioForm_) return;
    const std::optional<AudioSettings> chosen =
        audioForm_->Execute(settings_.Audio, soundDevices_);
    if (!chosen) return;
    settings_.Audio = *chosen;
    // The tones reach an open sound-card port at once, through its feed; AFC, squelch,
    // transmit level and the devices take effect when the port opens next.
    tuningDisplay_->SetTones({chosen->MarkHz, chosen->ShiftHz, chosen->Reverse});
}

void TMainForm::About1Click()
{
    if (aboutForm_) aboutForm_->exec();
}

} // namespace zorvek
