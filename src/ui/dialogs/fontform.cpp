/*
 * Lets the user set the fonts, sizes and colours of the receive and transmit buffers and see them
 * in a live preview. The ten editable boxes sit in boxes_, indexed by FontBox; a change of text
 * goes through Changed into state_, and ShowPreview repaints the sample texts from it. Load must
 * run before Apply and OK do anything, since it sets both state_ and target_. Both buttons hand
 * the target to state_, which may return an error text to show; without one, OK also closes the
 * dialog.
 */
#include "ui/dialogs/fontform.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include <algorithm>

#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/qtcolor.h"

namespace zorvek {

namespace {

// The position is the box's identity: the constructor casts the same index to FontBox, so this
// table, kSpokenNames and the enum must keep one order.
const char* const kBoxNames[kFontBoxCount] = {
    "ReceiveFont", "ReceiveText", "ReceiveSize", "EchoColor", "ReceiveColor",
    "TransmitFont", "TransmitText", "TransmitSize", "HighLight", "TransmitColor"};

QStringList ListOf(const auto& texts)
{
    QStringList list;
    for (std::string_view t : texts) list << FromLatin1(t);
    return list;
}

// Changes one colour in a copy of the label's palette and sets the copy back, since palette()
// gives read-only access and the other colours must stay.
void SetTextColor(QLabel* label, const Rgb& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(p);
}

// Has an effect only with autoFillBackground on, which PreviewPanel sets; a plain child frame does
// not paint its Window colour by itself.
void SetBackground(QFrame* panel, const Rgb& color)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    panel->setPalette(p);
}

void SetFont(QLabel* label, const std::string& family, int points)
{
    QFont f = label->font();
    f.setFamily(FromLatin1(family));
    // A size the font cannot take (0 or less) leaves the label's size alone.
    if (points > 0) f.setPointSize(points);
    label->setFont(f);
}

QLabel* PreviewLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(QFont(QStringLiteral("Courier"), 10));
    return label;
}

QFrame* PreviewPanel(QWidget* parent, const char* name, int width, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedSize(width, height);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    SetBackground(panel, Rgb{255, 255, 255});
    return panel;
}

} // namespace

TFontForm::TFontForm(Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      platform_(platform)
{
    setObjectName(QStringLiteral("FontForm"));
    setWindowTitle(QStringLiteral("Font Configuration"));
    setFixedSize(536, 309);

    for (std::size_t i = 0; i < kFontBoxCount; ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(kBoxNames[i]));
        box->setEditable(true);
        // Typed text stays out of the list; with the default policy, Enter would add it as a new
        // entry.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Names are exact and case-sensitive: the box must not complete "red" to "Red", or
        // the preview (which shows what was typed) and Apply (what the box ends with) differ.
        box->completer()->setCaseSensitivity(Qt::CaseSensitive);
        boxes_[i] = box;
        const auto which = static_cast<FontBox>(i);
        // Fires for typing as well as for picking. It also fires while the lists are filled below,
        // where Changed does nothing because state_ is not yet set.
        connect(box, &QComboBox::currentTextChanged, this, [this, which](const QString& t) { Changed(which, t); });
    }
    // What assistive tools call each box and its text field (the captions repeat per group).
    static constexpr std::array<const char*, kFontBoxCount> kSpokenNames = {
        "Receive font", "Receive text colour", "Receive size", "Echo colour", "Receive background",
        "Transmit font", "Transmit text colour", "Transmit size", "HighLight colour", "Transmit background"};
    for (std::size_t i = 0; i < kFontBoxCount; ++i) {
        boxes_[i]->setAccessibleName(QString::fromLatin1(kSpokenNames[i]));
        // The text field is a widget of its own and takes the typing, so it needs the name too.
        boxes_[i]->lineEdit()->setAccessibleName(QString::fromLatin1(kSpokenNames[i]));
    }
    const QStringList colors = ListOf(kColorChoices);
    for (FontBox b : {FontBox::ReceiveText, FontBox::EchoColor, FontBox::ReceiveColor, FontBox::TransmitText,
                      FontBox::HighLight, FontBox::TransmitColor})
        Box(b)->addItems(colors);
    Box(FontBox::ReceiveSize)->addItems(ListOf(kFontSizeChoices));
    Box(FontBox::TransmitSize)->addItems(ListOf(kFontSizeChoices));
    Box(FontBox::ReceiveFont)->setFixedWidth(183);
    Box(FontBox::TransmitFont)->setFixedWidth(182);
    Box(FontBox::ReceiveSize)->setFixedWidth(47);
    Box(FontBox::TransmitSize)->setFixedWidth(47);
    GetFontNames();

    // Every caption has a shortcut of its own (the two groups' differ), so each box can be
    // reached from the keyboard by its name as well as by Tab.
    struct Captions {
        const char* Font;
        const char* Text;
        const char* Size;
        const char* Back;
    };
    // Lays out one group: the font box across three columns, text colour and size side by side,
    // then the extra colour (echo or highlight) and the background. Adding a box to the grid also
    // moves it from the dialog to the group box, which becomes its parent.
    auto group = [this](const char* title, Captions captions, FontBox font, FontBox text, FontBox size, FontBox extra,
                        const char* extraLabel, FontBox back) {
        auto* g = new QGroupBox(QString::fromLatin1(title), this);
        auto* grid = new QGridLayout(g);
        // Each caption is its box's buddy, so assistive tools name the box by it.
        const auto caption = [g](const char* captionText, QComboBox* box) {
            auto* label = new QLabel(QString::fromLatin1(captionText), g);
            label->setBuddy(box);
            return label;
        };
        grid->addWidget(caption(captions.Font, Box(font)), 0, 0);
        grid->addWidget(Box(font), 0, 1, 1, 3);
        grid->addWidget(caption(captions.Text, Box(text)), 1, 0);
        grid->addWidget(Box(text), 1, 1);
        grid->addWidget(caption(captions.Size, Box(size)), 1, 2);
        grid->addWidget(Box(size), 1, 3);
        auto* extraCaption = new QLabel(QString::fromLatin1(extraLabel), g);
        extraCaption->setBuddy(Box(extra));
        grid->addWidget(extraCaption, 2, 0);
        grid->addWidget(Box(extra), 2, 1);
        auto* backCaption = new QLabel(QString::fromLatin1(captions.Back), g);
        backCaption->setBuddy(Box(back));
        grid->addWidget(backCaption, 3, 0);
        grid->addWidget(Box(back), 3, 1);
        return g;
    };
    // Letters in use are F, T, S, G, E here, N, X, Z, K, H in the transmit group and O, C, A on
    // the buttons. A new caption needs one outside these thirteen, as a letter shared by two
    // widgets becomes ambiguous to Qt.
    QGroupBox* receive = group("Receive Buffer", {"&Font:", "&Text:", "&Size:", "Back&ground:"}, FontBox::ReceiveFont,
                               FontBox::ReceiveText, FontBox::ReceiveSize, FontBox::EchoColor, "&Echo:",
                               FontBox::ReceiveColor);
    QGroupBox* transmit = group("Transmit Buffer", {"Fo&nt:", "Te&xt:", "Si&ze:", "Bac&kground:"}, FontBox::TransmitFont,
                                FontBox::TransmitText, FontBox::TransmitSize, FontBox::HighLight, "&HighLight:",
                                FontBox::TransmitColor);

    auto* preview = new QGroupBox(QStringLiteral("Preview"), this);
    ReceivePreview_ = PreviewPanel(preview, "ReceivePreview", 180, 145);
    TransmitPreview_ = PreviewPanel(preview, "TransmitPreview", 180, 73);
    ReceiveTextlabel_ = PreviewLabel(ReceivePreview_, "ReceiveTextlabel", "Receive Text");
    EchoText_ = PreviewLabel(ReceivePreview_, "EchoText", "Echo Text");
    TransmitTextLabel_ = PreviewLabel(TransmitPreview_, "TransmitTextLabel", "Transmit Text");
    HighLightLabel_ = PreviewLabel(TransmitPreview_, "HighLightLabel", "HighLight Text");
    auto* rl = new QVBoxLayout(ReceivePreview_);
    rl->addWidget(ReceiveTextlabel_);
    rl->addWidget(EchoText_);
    auto* tl = new QVBoxLayout(TransmitPreview_);
    tl->addWidget(TransmitTextLabel_);
    tl->addWidget(HighLightLabel_);
    auto* pl = new QVBoxLayout(preview);
    pl->addWidget(ReceivePreview_);
    pl->addWidget(TransmitPreview_);
    pl->addStretch();

    OKBtn_ = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    OKBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelBtn_->setObjectName(QStringLiteral("Button1"));
    ApplyBtn_ = new QPushButton(QStringLiteral("&Apply"), this);
    ApplyBtn_->setObjectName(QStringLiteral("ApplyBtn"));
    connect(OKBtn_, &QPushButton::clicked, this, &TFontForm::OKBtnClick);
    connect(cancelBtn_, &QPushButton::clicked, this, &TFontForm::CancelBtnClick);
    connect(ApplyBtn_, &QPushButton::clicked, this, &TFontForm::ApplyBtnClick);

    auto* left = new QVBoxLayout;
    left->addWidget(receive);
    left->addWidget(transmit);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(preview);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn_);
    buttons->addWidget(cancelBtn_);
    buttons->addWidget(ApplyBtn_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // Tab follows the index order of boxes_, receive group first, then the buttons. The chain is
    // set after the groups are built, because that is when the boxes get their final parents.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{boxes_[0], boxes_[1], boxes_[2], boxes_[3], boxes_[4],
                                                      boxes_[5], boxes_[6], boxes_[7], boxes_[8], boxes_[9],
                                                      OKBtn_, cancelBtn_, ApplyBtn_}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

void TFontForm::GetFontNames()
{
    // One entry per typeface, sorted without regard to case; built once per run.
    QStringList names = QFontDatabase::families();
    names.removeDuplicates();
    // QString's plain order puts capitals before small letters, so "fixed" would come after
    // "Times".
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    Box(FontBox::ReceiveFont)->addItems(names);
    Box(FontBox::TransmitFont)->addItems(names);
}

// Only the address of `target` is kept, so the target must live until the dialog is done with it
// or the next Load replaces it.
void TFontForm::Load(const FontChoices& settings, FontSettingsTarget& target)
{
    target_ = &target;
    state_.reset();  // the boxes' signals change nothing while they are filled
    for (std::size_t i = 0; i < kFontBoxCount; ++i) {
        QComboBox* box = boxes_[i];
        const QString text = FromLatin1(settings.Texts[i]);
        const int index = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // A text outside the list gives -1, which empties the field; setEditText then writes the
        // setting's own text, so an uninstalled font or an unlisted size is still shown as set.
        box->setCurrentIndex(index);
        box->setEditText(text);
    }
    // Set only after all ten boxes hold their texts; earlier, filling a box would count as a
    // change by the user. Changed was idle until now, so the preview has to be drawn by hand.
    state_.emplace(settings);
    ShowPreview();
    if (const auto& error = state_->ShowError()) ShowErrorBox(platform_, this, FromLatin1(*error));
}

// Returns nothing: results reach the target through Apply and OK while exec runs, and the caller's
// references stay valid for that time.
void TFontForm::Execute(const FontChoices& settings, FontSettingsTarget& target)
{
    Load(settings, target);
    exec();
}

// state_ must take the text before ShowPreview reads the outcome from it. Half-typed colour and
// font names arrive here too, since typing emits the signal with each change of the text.
void TFontForm::Changed(FontBox box, const QString& text)
{
    if (!state_) return;
    state_->Change(box, Latin1(text));
    ShowPreview();
}

// Needs state_ to be set. The echo sample shares the receive font and the highlight sample the
// transmit font; only their colours differ.
void TFontForm::ShowPreview()
{
    const FontPreview& p = state_->Preview();
    SetBackground(ReceivePreview_, p.ReceiveBackground);
    SetBackground(TransmitPreview_, p.TransmitBackground);
    SetFont(ReceiveTextlabel_, p.ReceiveFont, p.ReceiveSize);
    SetFont(EchoText_, p.ReceiveFont, p.ReceiveSize);
    SetFont(TransmitTextLabel_, p.TransmitFont, p.TransmitSize);
    SetFont(HighLightLabel_, p.TransmitFont, p.TransmitSize);
    SetTextColor(ReceiveTextlabel_, p.ReceiveText);
    SetTextColor(EchoText_, p.EchoText);
    SetTextColor(TransmitTextLabel_, p.TransmitText);
    SetTextColor(HighLightLabel_, p.HighLightText);
}

// Leaves the dialog open whether or not there was an error, so the user can go on changing and
// apply again.
void TFontForm::ApplyBtnClick()
{
    if (!state_ || !target_) return;
    if (const auto error = state_->Apply(*target_)) ShowErrorBox(platform_, this, FromLatin1(*error));
}

void TFontForm::OKBtnClick()
{
    if (!state_ || !target_) return;
    // An error keeps the dialog open with the boxes as they are, so the entry can be corrected;
    // accept is reached only without one.
    if (const auto error = state_->Ok(*target_)) {
        ShowErrorBox(platform_, this, FromLatin1(*error));
        return;
    }
    accept();
}

void TFontForm::CancelBtnClick()
{
    // Absent only while no Load has set it; the dialog must still close then, so reject stands
    // outside the test.
    if (state_) state_->Cancel();
    reject();
}

} // namespace zorvek
