#pragma once
// The audio settings dialog: the sound-card port's tones (mark, shift with its presets and
// a custom value, reverse), AFC (its range and speed), squelch, the receiver's filter width
// and tones, transmit level and the sound devices. Created once
// at start-up, hidden; shown with the settings' values and the sound server's devices, it
// hands the chosen values back only when OK closed it. The devices are asked for on a thread
// of the dialog's own: the dialog shows at once and the lists fill in when the server answers.

#include <QDialog>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "settings/audiosettings.h"
#include "ui/audio/sounddevices.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zorvek {

class TAudioForm : public QDialog {
    Q_OBJECT
public:
    explicit TAudioForm(QWidget* parent);
    // Waits for a listing still under way (at most the query's own limit, 2 s).
    ~TAudioForm() override;

    // Fills the controls without showing. The device lists start with "Default" (the
    // server's default, an empty name); a device the settings name that the server does not
    // list stays choosable, marked as not present.
    void Load(const AudioSettings& current, const SoundDeviceLists& devices);
    // Load with the settings' devices alone, ask `devices` off the main thread, then show
    // modally: the chosen values when OK closed it, else nothing.
    std::optional<AudioSettings> Execute(const AudioSettings& current, std::function<SoundDeviceLists()> devices);
    // The server's devices in both lists, each keeping the device chosen in it.
    void ShowDevices(const SoundDeviceLists& devices);
    // The controls' values as they stand.
    AudioSettings Chosen() const;

    QSpinBox* MarkTone = nullptr;
    QComboBox* ShiftPreset = nullptr;  // the presets, then "Custom"
    QSpinBox* CustomShift = nullptr;   // enabled with "Custom"
    QCheckBox* Reverse = nullptr;
    QCheckBox* Afc = nullptr;
    QCheckBox* AutoShiftRate = nullptr;
    QSpinBox* AfcRange = nullptr;
    QComboBox* AfcSpeed = nullptr;      // SLOW, NORMAL, FAST as item data
    QDoubleSpinBox* Squelch = nullptr;
    QComboBox* FilterWidth = nullptr;   // NARROW, NORMAL, WIDE
    QComboBox* DecodeTones = nullptr;   // BOTH, MARK, SPACE
    QSpinBox* TransmitLevel = nullptr;  // percent
    QComboBox* InputDevice = nullptr;
    QComboBox* OutputDevice = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* Note = nullptr;  // what became of a number typed out of its box's range

    // Stays open once after a number typed out of range was set to its range's end.
    void accept() override;

signals:
    // The lists asked for by Execute are shown.
    void DevicesListed();

private:
    void PresetPicked(int index);
    // `listed` false: the server has not answered yet, the chosen devices show by name.
    void LoadValues(const AudioSettings& current, const SoundDeviceLists& devices, bool listed);

    bool noteUnseen_ = false;  // a note came up since OK was last pressed
    std::thread lister_;
    std::atomic<bool> listing_{false};  // lister_ still waits for the server
};

} // namespace zorvek
