#pragma once
// The terminal's eight windows, created in their fixed order at start-up.

#include <QString>

#include <memory>

namespace zorvek {

class Platform;
class TMainForm;
class THereIsToolBar;
class TFontForm;
class TAboutForm;
class TSendFileDlg;
class TFeaturesForm;
class TASCIIOptForm;
class THelpForm;
class TAudioForm;

struct TWindows {
    TWindows();
    ~TWindows();
    TWindows(TWindows&&) noexcept;
    TWindows& operator=(TWindows&&) noexcept;

    std::unique_ptr<TMainForm> MainForm;
    // The dialogs below are children of the main window and go with it.
    THereIsToolBar* HereIsToolBar = nullptr;
    TFontForm* FontForm = nullptr;
    TAboutForm* AboutForm = nullptr;
    TSendFileDlg* SendFileDlg = nullptr;
    std::unique_ptr<TFeaturesForm> FeaturesForm;
    TASCIIOptForm* ASCIIOptForm = nullptr;
    std::unique_ptr<THelpForm> HelpForm;
    TAudioForm* AudioForm = nullptr;
};

// Creates the windows in order; the main window runs its creation handler first (its
// errors are shown and start-up goes on). A viewer whose file is missing throws: that
// ends start-up. The program passes `showMainOncePlaced` (see TMainForm::RunStartUp).
TWindows CreateWindows(Platform& platform, const QString& iniFileName, bool showMainOncePlaced = false);

} // namespace zorvek
