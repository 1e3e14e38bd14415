/*
 * Shows the three ASCII option lists in a modal box and keeps the user's picks apart from what the
 * lists display. Load copies the settings into state_ and then sets the lists with loading_
 * raised, so only a pick by the user reaches state_ through the lists' text signal. Execute runs
 * Load, shows the box and hands back Chosen, which reads state_ and not the lists.
 */
#include "ui/dialogs/asciioptform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/support/latin1.h"

namespace zorvek {

namespace {

QComboBox* List(QWidget* parent, const char* name, const auto& choices)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (std::string_view c : choices) box->addItem(FromLatin1(c));
    return box;
}

void Show(QComboBox* box, const std::string& text)
{
    // A text outside the list shows an empty box; the setting keeps its text.
    box->setCurrentIndex(box->findText(FromLatin1(text), Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

} // namespace

TASCIIOptForm::TASCIIOptForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ASCIIOptForm"));
    setWindowTitle(QStringLiteral("ASCII Options"));
    setFixedSize(210, 173);

    auto* heading = new QLabel(QStringLiteral(" ASCII Options "), this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    DataBits = List(this, "DataBits", kDataBitsChoices);
    Parity = List(this, "Parity", kParityChoices);
    StopBits = List(this, "StopBits", kStopBitsChoices);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    const std::pair<QComboBox*, AsciiOptionsDialogState::Box> boxes[] = {
        {DataBits, AsciiOptionsDialogState::Box::DataBits},
        {Parity, AsciiOptionsDialogState::Box::Parity},
        {StopBits, AsciiOptionsDialogState::Box::StopBits}};
    for (const auto& [combo, which] : boxes) {
        // Typed characters are thrown away (a list would otherwise jump to a matching
        // entry): values are only picked.
        combo->installEventFilter(this);
        // The init-capture copies the enum value: `boxes` is a local array, gone when the
        // constructor returns, while this lambda runs for as long as the list exists.
        connect(combo, &QComboBox::currentTextChanged, this, [this, which = which](const QString& text) {
            if (!loading_) state_.Pick(which, Latin1(text));
        });
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data Bits:"), DataBits);
    form->addRow(QStringLiteral("Parity: "), Parity);
    form->addRow(QStringLiteral("Stop Bits:"), StopBits);
    auto* all = new QVBoxLayout(this);
    all->addWidget(heading);
    all->addWidget(bevel);
    all->addLayout(form);
    all->addWidget(OKBtn, 0, Qt::AlignHCenter);
}

bool TASCIIOptForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key whose text starts with a printable character is swallowed. Arrows carry no text
    // and Enter gives a control character, so both still get through to move in a list or press
    // OK.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TASCIIOptForm::Load(const AsciiOptions& current)
{
    state_ = AsciiOptionsDialogState(current);
    // Must be raised before the first Show: setting an index can emit currentTextChanged, and a
    // box left empty would then overwrite its text in state_.
    loading_ = true;
    Show(DataBits, current.DataBits);
    Show(Parity, current.Parity);
    Show(StopBits, current.StopBits);
    loading_ = false;
}

std::optional<AsciiOptions> TASCIIOptForm::Execute(const AsciiOptions& current)
{
    Load(current);
    // Closing the box or pressing Escape rejects, so the picks are not handed back; the next Load
    // replaces state_.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen();
}

} // namespace zorvek
