// The main window's text files: the Here-Is entries with their bar, Send Text File with
// its progress window, and Load Transmit. What a file holds and how it becomes text is
// decided in the core (transmit/textfeed, options/hereis); here it meets the panes.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include "system/filenames.h"
#include "options/hereis.h"
#include "options/texteditor.h"
#include "operator/textfeed.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/keyboard/paneinserting.h"
#include "ui/main/mainform.h"
#include "ui/main/modecontrols.h"
#include "ui/transmit/transmitsession.h"
#include "ui/main/mainmenu.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

// ---- the Here-Is entries ----------------------------------------------------------------

void TMainForm::SetHereIsToolBar(THereIsToolBar* bar)
{
    hereIsToolBar_ = bar;
    menu_->BindHereIsBar([this] { SwitchHereIsBar(); });
}

std::string TMainForm::GetHereIsCaption(const std::string& section)
{
    return zorvek::GetHereIsCaption(Latin1(iniFileName_), section);
}

std::string TMainForm::GetHereIsFile(const std::string& section)
{
    return zorvek::GetHereIsFile(Latin1(iniFileName_), section);
}

bool TMainForm::SetHereIsCaption(const std::string& section, const std::string& caption)
{
    return zorvek::SetHereIsCaption(Latin1(iniFileName_), section, caption);
}

void TMainForm::InsertHereIs(int entry) { InsertHereIs(HereIsSection(entry)); }

void TMainForm::InsertHereIs(const std::string& section)
{
    const std::string file = GetHereIsFile(section);
    std::string text;
    // A folder, a pipe, a program or a huge file is refused like a missing one: one box,
    // and the pane is left as it was.
    if (ReadHereIsFile(file, text) != TextFileStatus::Ok) {
        ShowErrorBox(platform_, this, QStringLiteral("Cannot open file ") + FromLatin1(file));
        return;
    }
    TransmitMemo_->setFocus();
    // An empty file inserts nothing, so a selection is not replaced by nothing either.
    if (!text.empty()) InsertButtonIntoPane(TransmitMemo_, text);
}

void TMainForm::EditHereIsFile(const std::string& section)
{
    const std::string file = GetHereIsFile(section);
    // The desktop's text editor with the file as one argument (no shell); with no file
    // configured it starts with an empty document. A missing editor is not reported.
    const auto command = TextEditorCommand(DesktopDirsFrom(Environment), file);
    if (!command) return;
    QStringList arguments;
    for (std::size_t i = 1; i < command->size(); ++i) arguments << QFile::decodeName((*command)[i].c_str());
    platform_.startProgram(QFile::decodeName(command->front().c_str()), arguments);
}

void TMainForm::ShowHereIsBar(bool on)
{
    if (hereIsToolBar_) hereIsToolBar_->setVisible(on);
    settings_.HereISToolbar = on ? "ON" : "OFF";
    menu_->CheckHereIsBar(on);
}

void TMainForm::SwitchHereIsBar() { ShowHereIsBar(!(hereIsToolBar_ && hereIsToolBar_->isVisible())); }

QPoint TMainForm::HereIsStartPlace() const { return QPoint(settings_.HereISLeft, settings_.HereISTop); }

void TMainForm::HereIsBarHidden()
{
    menu_->CheckHereIsBar(false);
    settings_.HereISToolbar = "OFF";
}

void TMainForm::FocusMainWindow()
{
    if (!isVisible()) return;
    activateWindow();
    if (!focusWidget()) TransmitMemo_->setFocus();
}

// ---- Send Text File ------------------------------------------------------------------------

void TMainForm::SetSendFileDlg(TSendFileDlg* dialog)
{
    sendFileDlg_ = dialog;
    // Cancel stops the feed before any further cycle can run.
    connect(dialog, &TSendFileDlg::Stopped, this, [this] { runtime_.Transmit.SendingFile = false; });
    connect(transmit_.get(), &TTransmitSession::FileProgressAdvanced, dialog, &TSendFileDlg::AdvanceProgress);
    connect(transmit_.get(), &TTransmitSession::FileProgressFinished, dialog, &TSendFileDlg::FinishProgress);
    menu_->BindSendFile([this] { SendFile1Click(); });
}

void TMainForm::SendFile1Click()
{
    if (!sendFileDlg_) return;
    // No title, filter or folder of its own: the name box offers "*.txt".
    const QString chosen = platform_.openFileName(this, QString(), QStringLiteral("*.txt"), QString());
    if (chosen.isEmpty()) return;
    const std::string path = QFile::encodeName(chosen).toStdString();
    const QString shownName = QFile::decodeName(FileNameOnly(path).c_str());

    std::vector<std::string> lines;
    const TextFileStatus status = ReadSendFileLines(path, lines);
    if (status == TextFileStatus::Binary) {
        // A program or an image is refused as a Here-Is button refuses it.
        ShowErrorBox(platform_, this, QStringLiteral("Cannot open file ") + chosen);
        return;
    }
    if (status != TextFileStatus::Ok) {
        platform_.messageBox(this, QStringLiteral("Error Opening ") + shownName,
                             QString::fromLatin1(kApplicationTitle), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    if (lines.empty()) return;
    if (!settings_.TXEnabled) {
        const MsgAnswer answer =
            platform_.messageBox(this, QStringLiteral("Transmit is Disabled...\r\n\r\n Enable Transmit?"),
                                 QString::fromLatin1(kApplicationTitle), MsgIcon::Warning, MsgButtons::OkCancel);
        if (answer != MsgAnswer::Ok) return;
        modes_->ApplyTXEnabled(true);
    }
    TransmitState& tx = runtime_.Transmit;
    tx.FileLines = std::move(lines);
    tx.FileLinePosition = 0;  // a file cancelled before starts nothing of its own
    tx.SendingFile = true;
    sendFileDlg_->Prepare(shownName, SendFileGaugeMax(tx.FileLines));
    // The I/O cycle goes on feeding the file while the window is shown.
    sendFileDlg_->exec();
    tx.SendingFile = false;
    TransmitMemo_->setFocus();
}

// ---- Load Transmit --------------------------------------------------------------------------

void TMainForm::LoadTXClick()
{
    const QString caption =
        QStringLiteral("Load ") + QString::fromLatin1(kApplicationTitle).toUpper() + QStringLiteral(" Transmit ");
    const QString chosen =
        platform_.openFileName(this, caption, QCoreApplication::applicationDirPath(), QString());
    if (chosen.isEmpty()) return;
    std::vector<std::string> lines;
    if (ReadSendFileLines(QFile::encodeName(chosen).toStdString(), lines) != TextFileStatus::Ok) {
        ShowErrorBox(platform_, this, QStringLiteral("Cannot open file ") + chosen);
        return;
    }
    AppendToPane(TransmitMemo_, LoadTransmitAddition(Latin1(TransmitMemo_->toPlainText()), JoinLinesCrLf(lines)));
    TransmitMemo_->setFocus();
}

} // namespace zorvek
