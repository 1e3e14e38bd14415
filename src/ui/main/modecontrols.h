#pragma once
// The tool bar and the mode operations: each Apply... sets one setting and brings the
// button caption, its pressed state and the menu check marks that show it into step.
// The line code and rate also reach the serial port through the port link.

#include <QObject>
#include <QIcon>

#include <cstdint>
#include <string>

class QMainWindow;
class QToolBar;

namespace zorvek {

class MenuMarks;
class Platform;
class TPortLink;
class TSpeedButton;
class TUpDown;
class Transmitter;
struct TerminalRuntime;
struct TerminalSettings;

class TModeControls : public QObject {
    Q_OBJECT
public:
    // The tool bar, for the buttons other collaborators add at its end.
    QToolBar* ToolBar() const { return MainToolBar_; }
    // Builds the tool bar into the window's top area.
    TModeControls(Platform& platform, QMainWindow* window, TerminalSettings& settings, TerminalRuntime& runtime,
                  TPortLink& port, MenuMarks& marks);

    void ApplyTXMode(const std::string& mode);
    void ApplyRate(const std::string& rate);
    void ApplyCode(const std::string& code);
    void ApplyMode(const std::string& mode);
    void ApplyUSOS(const std::string& usos);
    void ApplySync(const std::string& sync);
    void ApplyEcho(const std::string& echo);
    void ApplyCTSMode(const std::string& cts);
    void ApplyTXEnabled(bool enabled);
    // The keying operations go to the transmitter once it exists; its displays come back here.
    void SetTransmitter(Transmitter* transmitter) { transmitter_ = transmitter; }
    void ShowTXEnabled(bool enabled);
    void ShowContPicture(bool keyed);
    void ShowCTSMode(const std::string& cts);
    // The rate the port runs at, as a number.
    std::int32_t RateNumber() const { return rateNumber_; }

    // Buttons and the menu items that do the same.
    void CodeSpeedButtonClick();
    void BaudotMenuClick();
    void ASCIIMenuClick();
    void RateSpeedButtonClick();
    void RateUpDownClick();
    void RateMenuItemClick(int index);  // Rate30Click .. N576001Click
    void CharMenuClick();
    void WordMenuClick();
    void LineMenuClick();
    void TXModeSpeedButtonClick();
    void USOSSpeedButtonClick();
    void USOSMenuClick() { USOSSpeedButtonClick(); }
    void SyncSpeedButtonClick();
    void SyncMenuClick() { SyncSpeedButtonClick(); }
    void EchoMenuClick();
    void TXDisableSpeedButtonClick();
    void TXENMenuClick() { TXDisableSpeedButtonClick(); }
    void TXCONTSpeedButtonClick();
    void ASRMenuClick() { TXCONTSpeedButtonClick(); }
    void Active1Click() { ApplyCTSMode("ACTIVE"); }
    void Ignore1Click() { ApplyCTSMode("IGNORE"); }

    // View > Tool Bar.
    void ShowToolBar(bool on);
    void ToolbarMenuClick();

signals:
    // The mouse moved over the bar or one of its controls.
    void MouseMovedOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar(QMainWindow* window);
    void ShowCode(bool baudot);

    Platform& platform_;
    QWidget* window_;
    TerminalSettings& settings_;
    TerminalRuntime& runtime_;
    TPortLink& port_;
    MenuMarks& marks_;
    Transmitter* transmitter_ = nullptr;
    std::int32_t rateNumber_ = 45;

    QToolBar* MainToolBar_ = nullptr;
    TSpeedButton* TXDisableSpeedButton_ = nullptr;
    TSpeedButton* TXCONTSpeedButton_ = nullptr;
    TSpeedButton* TXModeSpeedButton_ = nullptr;
    TSpeedButton* CodeSpeedButton_ = nullptr;
    TSpeedButton* RateSpeedButton_ = nullptr;
    TUpDown* RateUpDown_ = nullptr;
    TSpeedButton* USOSSpeedButton_ = nullptr;
    TSpeedButton* SyncSpeedButton_ = nullptr;
    // The two pictures of the CONT button: not keyed, keyed.
    QIcon ContImage1_;
    QIcon ContImage2_;
};

} // namespace zorvek
