/*
 * Shows the sound settings in a modal box and reads them back from the controls. Execute fills the
 * controls through LoadValues, starts a thread for the device query and shows the box without
 * waiting; the answer is queued to the main thread, where ShowDevices refills the two device
 * lists. The number boxes accept out-of-range input, set it to the nearest bound when editing ends
 * and raise Note and noteUnseen_, which makes accept refuse once. Chosen builds the result, taking
 * the shift from CustomShift whichever entry ShiftPreset shows.
 */
#include "ui/dialogs/audioform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "modem/tuningview.h"
#include "options/audiooptions.h"

namespace zorvek {

namespace {

// "Custom" is added right after the presets, so its index equals their number.
constexpr int kCustomIndex = static_cast<int>(kShiftPresets.size());

template <class T>
T* Named(T* widget, const char* name, const char* accessibleName)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(QString::fromLatin1(accessibleName));
    return widget;
}

// A number box that lets any number be typed: Qt's own refuses the digit that takes a number
// out of range, so 5000 typed for the mark tone would silently stay 500. Leaving the box (or
// Enter) brings a number out of range to the nearest end of it, and `told` hears what was
// typed so the dialog can say what it set.
template <class Base>
class TTypedNumberBox : public Base {
public:
    TTypedNumberBox(QWidget* parent, std::function<void(double typed)> told) : Base(parent), told_(std::move(told))
    {
        this->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // Qt runs fixup before it emits editingFinished, so corrected_ is already set here. It is
        // emptied before told_ is called: Enter followed by leaving the box emits the signal
        // twice, and the second time must not repeat the note.
        QObject::connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
            if (!corrected_) return;
            const double typed = *corrected_;
            corrected_.reset();
            told_(typed);
        });
    }

protected:
    // Only input that reads as a number is let through as Intermediate; stray letters stay Invalid
    // and are refused as they are typed. Intermediate is also what makes Qt call fixup when
    // editing ends.
    QValidator::State validate(QString& input, int& pos) const override
    {
        const QValidator::State state = Base::validate(input, pos);
        return state == QValidator::Invalid && Typed(input) ? QValidator::Intermediate : state;
    }
    // With the range 50 to 1000 and the suffix " Hz", typing 2500 stores 2500 in corrected_ and
    // rewrites the text to "1000 Hz", which then passes validate; 20 becomes "50 Hz". Text that is
    // no number, or a number within the range, goes to Qt's own fixup and leaves corrected_ alone.
    void fixup(QString& input) const override
    {
        const std::optional<double> typed = Typed(input);
        if (!typed || (*typed >= this->minimum() && *typed <= this->maximum())) {
            Base::fixup(input);
            return;
        }
        corrected_ = *typed;
        const auto bound = *typed > this->maximum() ? this->maximum() : this->minimum();
        input = this->prefix() + this->textFromValue(bound) + this->suffix();
    }

private:
    // The number in the box's text without its prefix and suffix, if it is one.
    std::optional<double> Typed(QString text) const
    {
        if (text.startsWith(this->prefix())) text.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && text.endsWith(this->suffix())) text.chop(this->suffix().size());
        bool ok = false;
        // A whole-number box parses with toInt, so "12.5" or a value too large for an int is not a
        // number here, and validate leaves Qt's verdict on it unchanged.
        const double value = std::is_same_v<Base, QSpinBox> ? this->locale().toInt(text.trimmed(), &ok)
                                                            : this->locale().toDouble(text.trimmed(), &ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }

    std::function<void(double)> told_;
    mutable std::optional<double> corrected_;
};

// The range given here and the one bound into `told` must be the same numbers, or the note would
// name another bound than the one the box was set to.
QSpinBox* HzBox(QWidget* parent, const char* name, const char* accessibleName, int min, int max,
                std::function<void(double)> told)
{
    auto* box = Named(new TTypedNumberBox<QSpinBox>(parent, std::move(told)), name, accessibleName);
    box->setRange(min, max);
    box->setSuffix(QStringLiteral(" Hz"));
    return box;
}

// A choice of the file's words (as item data), shown by their captions.
QComboBox* WordBox(QWidget* parent, const char* name, const char* accessibleName,
                   std::initializer_list<std::pair<const char*, const char*>> words)
{
    auto* box = Named(new QComboBox(parent), name, accessibleName);
    for (const auto& [word, caption] : words) box->addItem(QString::fromLatin1(caption), QString::fromLatin1(word));
    return box;
}

// The match is exact and case-sensitive. A word the list lacks selects the first entry, so Word
// finds a current item after every load.
void SetWord(QComboBox* box, const std::string& word)
{
    const int index = box->findData(QString::fromStdString(word));
    box->setCurrentIndex(index >= 0 ? index : 0);
}

std::string Word(const QComboBox* box) { return box->currentData().toString().toStdString(); }

QComboBox* DeviceBox(QWidget* parent, const char* name, const char* accessibleName)
{
    auto* box = Named(new QComboBox(parent), name, accessibleName);
    // Long device names do not widen the dialog; the open list shows them whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(32);
    return box;
}

// Each entry carries the server's name for the device, byte for byte, as its data. Before
// the server has answered (`listed` false) the chosen device is shown by its name alone.
void FillDevices(QComboBox* box, const std::vector<SoundDeviceName>& devices, const std::string& current,
                 bool listed = true)
{
    // Clearing drops the current choice, which is why the wanted id comes in as a separate string
    // and is looked up again below.
    box->clear();
    box->addItem(QStringLiteral("Default"), QByteArray());
    for (const SoundDeviceName& d : devices)
        box->addItem(QString::fromStdString(d.Description.empty() ? d.Id : d.Description), QByteArray::fromStdString(d.Id));
    // Looked up by id and not by caption, since two devices may share a description. An empty id
    // matches the "Default" entry added above.
    int index = box->findData(QByteArray::fromStdString(current));
    if (index < 0) {
        // Unplugged, or the server is away: kept, so OK does not lose the operator's choice.
        box->addItem(QString::fromStdString(current) + (listed ? QStringLiteral(" (not present)") : QString()),
                     QByteArray::fromStdString(current));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

TAudioForm::TAudioForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AudioForm"));
    setWindowTitle(QStringLiteral("Audio Settings"));

    // A number typed out of a box's range is set to the nearest end of it, and the note below
    // the boxes says so (as a bad value of the settings file is told); OK then keeps the
    // dialog open once, so the note is seen before the dialog takes the value.
    Note = Named(new QLabel(this), "Note", "Note");
    Note->setWordWrap(true);
    Note->setStyleSheet(QStringLiteral("color: #a00000"));
    Note->hide();
    // Builds the callback for one box. The inner lambda copies the field's name, bounds and unit,
    // because it is called long after these arguments are gone.
    const auto told = [this](const char* field, double min, double max, int decimals, const char* unit) {
        return [=, this](double typed) {
            const TypedNumber bound = BoundTypedNumber(field, typed, min, max, decimals, unit);
            Note->setText(QString::fromStdString(bound.Note));
            Note->setVisible(!bound.Note.empty());
            noteUnseen_ = !bound.Note.empty();
        };
    };
    MarkTone = HzBox(this, "MarkTone", "Mark tone", static_cast<int>(kMarkMinHz), static_cast<int>(kMarkMaxHz),
                     told("Mark tone", kMarkMinHz, kMarkMaxHz, 0, "Hz"));
    MarkTone->setSingleStep(5);
    ShiftPreset = Named(new QComboBox(this), "ShiftPreset", "Shift");
    for (int shift : kShiftPresets) ShiftPreset->addItem(QStringLiteral("%1 Hz").arg(shift));
    ShiftPreset->addItem(QStringLiteral("Custom"));
    CustomShift = HzBox(this, "CustomShift", "Custom shift", 50, 1000, told("Shift", 50, 1000, 0, "Hz"));
    Reverse = Named(new QCheckBox(QStringLiteral("&Reverse (space below mark)"), this), "Reverse", "Reverse");
    Afc = Named(new QCheckBox(QStringLiteral("&AFC (follow a station off the tones)"), this), "Afc", "AFC");
    AutoShiftRate = Named(new QCheckBox(QStringLiteral("&Shift and rate: auto (found on the station under the markers)"), this),
                          "AutoShiftRate", "Automatic shift and rate");
    AfcRange = HzBox(this, "AfcRange", "AFC range", 10, 250, told("AFC range", 10, 250, 0, "Hz"));
    AfcRange->setSingleStep(5);
    AfcRange->setToolTip(QStringLiteral("How far the AFC may pull the tones either way"));
    AfcSpeed = WordBox(this, "AfcSpeed", "AFC speed", {{"SLOW", "Slow"}, {"NORMAL", "Normal"}, {"FAST", "Fast"}});
    FilterWidth = WordBox(this, "FilterWidth", "Filter width",
                          {{"NARROW", "Narrow (crowded band)"}, {"NORMAL", "Normal"}, {"WIDE", "Wide (drifting signal)"}});
    DecodeTones = WordBox(this, "DecodeTones", "Decode on",
                          {{"BOTH", "Both tones"}, {"MARK", "Mark only"}, {"SPACE", "Space only"}});
    DecodeTones->setToolTip(QStringLiteral("One tone alone, when the other has faded out or is weak at the sender"));
    Squelch = Named(new TTypedNumberBox<QDoubleSpinBox>(this, told("Squelch", 0.0, 50.0, 1, "")), "Squelch",
                    "Squelch");
    Squelch->setRange(0.0, 50.0);
    Squelch->setDecimals(1);
    Squelch->setSingleStep(0.5);
    Squelch->setSpecialValueText(QStringLiteral("Off"));
    Squelch->setToolTip(QStringLiteral("How far a signal must stand over the noise before text prints (1 is noise)"));
    TransmitLevel = Named(new TTypedNumberBox<QSpinBox>(this, told("Transmit level", 0, 100, 0, "%")),
                          "TransmitLevel", "Transmit level");
    TransmitLevel->setRange(0, 100);
    TransmitLevel->setSuffix(QStringLiteral(" %"));
    InputDevice = DeviceBox(this, "InputDevice", "Input device");
    OutputDevice = DeviceBox(this, "OutputDevice", "Output device");
    OKBtn = Named(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelBtn", "Cancel");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now: adding the first entry already changes the index, and PresetPicked would
    // then have used CustomShift before it was created.
    connect(ShiftPreset, &QComboBox::currentIndexChanged, this, &TAudioForm::PresetPicked);

    auto* form = new QFormLayout;
    auto label = [this](const char* name, const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label("MarkToneLabel", "&Mark tone:", MarkTone), MarkTone);
    auto* shiftRow = new QHBoxLayout;
    shiftRow->addWidget(ShiftPreset);
    shiftRow->addWidget(CustomShift);
    form->addRow(label("ShiftLabel", "S&hift:", ShiftPreset), shiftRow);
    form->addRow(QString(), Reverse);
    form->addRow(QString(), Afc);
    form->addRow(QString(), AutoShiftRate);
    form->addRow(label("AfcRangeLabel", "AFC ra&nge:", AfcRange), AfcRange);
    form->addRow(label("AfcSpeedLabel", "AFC s&peed:", AfcSpeed), AfcSpeed);
    form->addRow(label("SquelchLabel", "S&quelch:", Squelch), Squelch);
    form->addRow(label("FilterWidthLabel", "&Filter width:", FilterWidth), FilterWidth);
    form->addRow(label("DecodeTonesLabel", "&Decode on:", DecodeTones), DecodeTones);
    form->addRow(label("TransmitLevelLabel", "&Transmit level:", TransmitLevel), TransmitLevel);
    form->addRow(label("InputDeviceLabel", "&Input device:", InputDevice), InputDevice);
    form->addRow(label("OutputDeviceLabel", "O&utput device:", OutputDevice), OutputDevice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(Note);
    all->addLayout(buttons);
    // The dialog follows its layout's size, so it grows when Note appears and shrinks again when
    // it is hidden.
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Spelled out because Squelch is created after FilterWidth and DecodeTones but stands above
    // them; the default order is the order of creation.
    setTabOrder(MarkTone, ShiftPreset);
    setTabOrder(ShiftPreset, CustomShift);
    setTabOrder(CustomShift, Reverse);
    setTabOrder(Reverse, Afc);
    setTabOrder(Afc, AutoShiftRate);
    setTabOrder(AutoShiftRate, AfcRange);
    setTabOrder(AfcRange, AfcSpeed);
    setTabOrder(AfcSpeed, Squelch);
    setTabOrder(Squelch, FilterWidth);
    setTabOrder(FilterWidth, DecodeTones);
    setTabOrder(DecodeTones, TransmitLevel);
    setTabOrder(TransmitLevel, InputDevice);
    setTabOrder(InputDevice, OutputDevice);
    setTabOrder(OutputDevice, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    Load(AudioSettings{}, SoundDeviceLists{});
}

// Picking a preset writes its value into the disabled CustomShift, the one place Chosen reads the
// shift from. "Custom" leaves the number alone, so editing starts from the last preset. An index
// of -1, no entry, changes no value.
void TAudioForm::PresetPicked(int index)
{
    const bool custom = index == kCustomIndex;
    CustomShift->setEnabled(custom);
    if (!custom && index >= 0) CustomShift->setValue(kShiftPresets[static_cast<std::size_t>(index)]);
}

void TAudioForm::Load(const AudioSettings& current, const SoundDeviceLists& devices)
{
    LoadValues(current, devices, /*listed=*/true);
}

// Enter in a number box ends the edit before the key reaches the default button, so an
// out-of-range number and its OK can come in one stroke. That first OK only clears the flag; the
// next one closes the dialog.
void TAudioForm::accept()
{
    if (noteUnseen_) {
        noteUnseen_ = false;
        return;
    }
    QDialog::accept();
}

void TAudioForm::LoadValues(const AudioSettings& current, const SoundDeviceLists& devices, bool listed)
{
    // A note from the last showing must not be seen again, nor cost this one an extra OK.
    Note->clear();
    Note->hide();
    noteUnseen_ = false;
    MarkTone->setValue(static_cast<int>(std::lround(current.MarkHz)));
    CustomShift->setValue(static_cast<int>(std::lround(current.ShiftHz)));
    const int preset = ShiftPresetIndex(current.ShiftHz);
    ShiftPreset->setCurrentIndex(preset >= 0 ? preset : kCustomIndex);
    // Called by hand because setCurrentIndex emits nothing when the index stays the same, and
    // CustomShift must still be enabled or disabled and hold the preset's value.
    PresetPicked(ShiftPreset->currentIndex());
    Reverse->setChecked(current.Reverse);
    Afc->setChecked(current.Afc);
    AutoShiftRate->setChecked(current.AutoShiftRate);
    AfcRange->setValue(static_cast<int>(std::lround(current.AfcRangeHz)));
    SetWord(AfcSpeed, current.AfcSpeed);
    Squelch->setValue(current.Squelch);
    SetWord(FilterWidth, current.FilterWidth);
    SetWord(DecodeTones, current.DecodeTones);
    // The setting is a fraction, the box a percentage. Rounding matters: 0.29 * 100.0 comes to
    // slightly less than 29 in a double, and a plain cast would show 28.
    TransmitLevel->setValue(static_cast<int>(std::lround(current.TransmitLevel * 100.0)));
    FillDevices(InputDevice, devices.Inputs, current.InputDevice, listed);
    FillDevices(OutputDevice, devices.Outputs, current.OutputDevice, listed);
    MarkTone->setFocus();
}

// The thread's lambda holds `this`, and destroying a joinable std::thread ends the program, so it
// is joined here.
TAudioForm::~TAudioForm()
{
    if (lister_.joinable()) lister_.join();
}

std::optional<AudioSettings> TAudioForm::Execute(const AudioSettings& current,
                                                 std::function<SoundDeviceLists()> devices)
{
    LoadValues(current, SoundDeviceLists{}, /*listed=*/false);
    // A listing of an earlier opening still under way answers this one: the main thread
    // never waits for the server. A finished one is joined at once.
    if (devices && !listing_) {
        if (lister_.joinable()) lister_.join();
        // Raised before the thread starts; set afterwards, it could overwrite the false of a query
        // that had already finished and block later listings.
        listing_ = true;
        lister_ = std::thread([this, query = std::move(devices)] {
            SoundDeviceLists lists = query();
            // Widgets may be touched only on the main thread, so the answer is queued to it and
            // handled by the event loop that exec runs.
            QMetaObject::invokeMethod(
                this,
                [this, lists = std::move(lists)] {
                    if (!isVisible()) return;  // closed before the server answered
                    ShowDevices(lists);
                    emit DevicesListed();
                },
                Qt::QueuedConnection);
            // Lowered after the answer is queued, so once Execute reads false the thread has
            // nothing left to do and the join there does not hold up the main thread.
            listing_ = false;
        });
    }
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen();
}

// The current ids are read as arguments, before FillDevices clears the lists, so a pick made while
// the server was answering is kept. With `listed` at its default of true, an absent device now
// gets its " (not present)" mark.
void TAudioForm::ShowDevices(const SoundDeviceLists& devices)
{
    FillDevices(InputDevice, devices.Inputs, InputDevice->currentData().toByteArray().toStdString());
    FillDevices(OutputDevice, devices.Outputs, OutputDevice->currentData().toByteArray().toStdString());
}

// Starts from default AudioSettings and not from the loaded ones, so a setting added to the dialog
// needs a line both here and in LoadValues.
AudioSettings TAudioForm::Chosen() const
{
    AudioSettings a;
    a.MarkHz = MarkTone->value();
    a.ShiftHz = CustomShift->value();
    a.Reverse = Reverse->isChecked();
    a.Afc = Afc->isChecked();
    a.AutoShiftRate = AutoShiftRate->isChecked();
    a.AfcRangeHz = AfcRange->value();
    a.AfcSpeed = Word(AfcSpeed);
    a.Squelch = Squelch->value();
    a.FilterWidth = Word(FilterWidth);
    a.DecodeTones = Word(DecodeTones);
    a.TransmitLevel = TransmitLevel->value() / 100.0;
    a.InputDevice = InputDevice->currentData().toByteArray().toStdString();
    a.OutputDevice = OutputDevice->currentData().toByteArray().toStdString();
    return a;
}

} // namespace zorvek
