/*
 * Builds the program's windows and fixes the order in which they are released. The main form comes
 * first because most of the others take it as their parent; each group is then handed back to it
 * through its setters. The two viewers have no parent, so TWindows owns them itself.
 */
#include "shell/startup.h"

#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/audioform.h"
#include "ui/dialogs/fontform.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/main/mainform.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/dialogs/textviewer.h"

namespace zorvek {

// Defined here, where the form types are complete, as unique_ptr needs that to delete them.
TWindows::TWindows() = default;
TWindows::~TWindows()
{
    // Viewers first: they are plain windows that the main window does not own.
    HelpForm.reset();
    FeaturesForm.reset();
    MainForm.reset();
}
TWindows::TWindows(TWindows&&) noexcept = default;
TWindows& TWindows::operator=(TWindows&&) noexcept = default;

TWindows CreateWindows(Platform& platform, const QString& iniFileName, bool showMainOncePlaced)
{
    TWindows w;
    w.MainForm = std::make_unique<TMainForm>(platform, iniFileName);
    // Runs before the toolbar, dialogs and viewers exist, so start-up code cannot count on them.
    w.MainForm->RunStartUp(showMainOncePlaced);
    w.HereIsToolBar = new THereIsToolBar(platform, *w.MainForm, w.MainForm.get());
    w.MainForm->SetHereIsToolBar(w.HereIsToolBar);
    w.FontForm = new TFontForm(platform, w.MainForm.get());
    w.AboutForm = new TAboutForm(platform, w.MainForm.get());
    w.SendFileDlg = new TSendFileDlg(w.MainForm.get());
    w.MainForm->SetSendFileDlg(w.SendFileDlg);
    // If a viewer's constructor throws, the destructor of w releases the windows made so far.
    w.FeaturesForm = std::make_unique<TFeaturesForm>(platform);
    w.ASCIIOptForm = new TASCIIOptForm(w.MainForm.get());
    w.HelpForm = std::make_unique<THelpForm>(platform);
    w.MainForm->SetViewers(w.FeaturesForm.get(), w.HelpForm.get());
    w.MainForm->SetDialogs(w.FontForm, w.AboutForm, w.ASCIIOptForm);
    w.AudioForm = new TAudioForm(w.MainForm.get());
    w.MainForm->SetAudioForm(w.AudioForm);
    return w;
}

} // namespace zorvek
