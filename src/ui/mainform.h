#pragma once
// The terminal's main window: composition root of settings, serial link, transmit and
// receive state. Work is handed to small collaborators; the operations keep the names
// operators' documentation uses (LoadSettings, ApplyCode, ...).

#include <QMainWindow>
#include <QString>

#include <string>
#include <vector>

#include "settings/settingsio.h"
#include "settings/terminalsettings.h"

class QFrame;
class QLabel;
class QSplitter;

namespace zorvek {

class Platform;
class TRxBuffer;
class THereIsToolBar;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // iniFileName: where the settings live (the program's path with ".ini").
    TMainForm(Platform& platform, const QString& iniFileName);
    ~TMainForm() override;  // FormDestroy

    // Runs the creation handler; an exception ends it early and is shown in the error
    // box, as for every handler. The window keeps what was set so far.
    void RunFormCreate();
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);

    bool LoadSettings();
    bool SaveSettings();

    // The windows created after this one; the main window reaches them for geometry and menus.
    void SetHereIsToolBar(THereIsToolBar* bar) { HereIsToolBar_ = bar; }

    // Mode operations: set one setting and bring what shows it into step.
    void ApplyTXMode(const std::string& mode);
    void ApplyRate(const std::string& rate);
    void ApplyCode(const std::string& code);
    void ApplyMode(const std::string& mode);
    void ApplyUSOS(const std::string& usos);
    void ApplySync(const std::string& sync);
    void ApplyEcho(const std::string& echo);
    void ApplyCTSMode(const std::string& cts);
    void ApplyTXEnabled(bool enabled);

    // Settings accessors for the font dialog and the Here-Is bar.
    std::string GetReceiveFont() const { return Settings.ReceiveFont; }
    bool SetReceiveFont(const std::string& name);
    std::string GetTransmitFont() const { return Settings.TransmitFont; }
    bool SetTransmitFont(const std::string& name);
    std::string GetReceiveFontSize() const { return Settings.ReceiveFontSize; }
    bool SetReceiveFontSize(const std::string& size);
    std::string GetTransmitFontSize() const { return Settings.TransmitFontSize; }
    bool SetTransmitFontSize(const std::string& size);
    std::string GetReceiveColor() const { return Settings.Receive; }
    bool SetReceiveColor(const std::string& color);
    std::string GetTransmitColor() const { return Settings.Transmit; }
    bool SetTransmitColor(const std::string& color);
    std::string GetReceiveTextColor() const { return Settings.ReceiveText; }
    bool SetReceiveTextColor(const std::string& color) { Settings.ReceiveText = color; return true; }
    std::string GetTransmitTextColor() const { return Settings.TransmitText; }
    bool SetTransmitTextColor(const std::string& color) { Settings.TransmitText = color; return true; }
    std::string GetTransmitHighLightColor() const { return Settings.TransmitHighLight; }
    bool SetTransmitHighLightColor(const std::string& color) { Settings.TransmitHighLight = color; return true; }
    std::string GetEchoColor() const { return Settings.EchoColor; }
    bool SetEchoColor(const std::string& color) { Settings.EchoColor = color; return true; }
    std::string GetToolbarDimension() const { return Settings.ToolbarDimension; }
    bool SetToolbarDimension(const std::string& d) { Settings.ToolbarDimension = d; return true; }
    int GetHereISLeft() const { return Settings.HereISLeft; }
    int GetHereISTop() const { return Settings.HereISTop; }

    // State owned here for the whole run.
    TerminalSettings Settings;
    QString IniFileName;
    bool ReceiveLocked = false;
    bool SendingFile = false;
    bool DeadManArmed = false;
    bool PTTKeyed = false;
    int SentPosition = 0;
    std::vector<std::string> FileLines;
    std::vector<std::string> RateTable;
    std::string RYLine;

    // Components, named as operators' documentation names them.
    TRxBuffer* ReceiveMemo = nullptr;
    TRxBuffer* TransmitMemo = nullptr;
    QFrame* ReceivePanel = nullptr;
    QFrame* TransmitPanel = nullptr;
    QSplitter* Splitter2 = nullptr;
    QLabel* StatusPanels[3] = {nullptr, nullptr, nullptr};

    int TransmitPanelHeight() const;
    void SetTransmitPanelHeight(int height);
    WindowGeometry CurrentGeometry() const;

signals:
    // The operator closed the window (the exit question allowed it).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void ApplyDisplaySettings();
    void ReleasePortLines();

    Platform& platform_;
    THereIsToolBar* HereIsToolBar_ = nullptr;
    bool shown_ = false;
};

} // namespace zorvek
