/*
 * Builds the About box and opens the maker's web page from it. The constructor makes the widgets
 * and their layout, and showEvent fills in the version and fits the size before the box appears. A
 * click, a key press and an assistive tool's press action all end in Label7Click, which opens the
 * page through Platform. The accessible factory recognises the link by its object name and its
 * parent, so both must stay as the constructor sets them.
 */
#include "ui/dialogs/aboutform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "codes/versiontext.h"
#include "ui/support/errorbox.h"
#include "ui/support/hourglass.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"

namespace zorvek {

namespace {

// The least size in each direction: a layout that asks for 300 by 150 gets 300 by 165.
constexpr QSize kUsualSize(268, 165);

// The web address is a link to assistive tools: named by its text, pressed by their action
// as by the mouse or the keyboard.
class WebLinkAccessible : public QAccessibleWidget {
public:
    WebLinkAccessible(QLabel* label, TAboutForm* form) : QAccessibleWidget(label, QAccessible::Link), form_(form) {}
    QString text(QAccessible::Text t) const override
    {
        // The name is read from the label at the time of asking, so it follows the text shown.
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) form_->Label7Click();
    }

private:
    // Borrowed from the label's parent, not owned.
    TAboutForm* form_;
};

// Qt offers this factory objects from the whole program. Null for anything but the link lets Qt go
// on to its usual interface for them.
QAccessibleInterface* WebLinkAccessibleFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || label->objectName() != QLatin1String("Label7")) return nullptr;
    if (auto* form = qobject_cast<TAboutForm*>(label->parent())) return new WebLinkAccessible(label, form);
    return nullptr;
}

QLabel* Line(QWidget* parent, const char* name, const QString& text, int points, bool bold = true)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

} // namespace

TAboutForm::TAboutForm(Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      platform_(platform)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About ZORVEK/Win"));
    setFixedSize(kUsualSize);

    auto* iconPanel = new QFrame(this);
    iconPanel->setObjectName(QStringLiteral("Panel1"));
    iconPanel->setFixedSize(57, 105);
    iconPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    iconPanel->setLineWidth(2);
    // Without this the panel would not paint the palette's Window colour set below.
    iconPanel->setAutoFillBackground(true);
    QPalette navy = iconPanel->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    iconPanel->setPalette(navy);
    auto* icon = new QLabel(iconPanel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* iconLayout = new QVBoxLayout(iconPanel);
    iconLayout->addWidget(icon, 0, Qt::AlignCenter);

    auto* name = Line(this, "ProductName", QStringLiteral("ZORVEK/Win"), 16);
    version_ = Line(this, "Version", QString(), 11);
    auto* notice = Line(this, "Copyright", QStringLiteral("RTTY and ASCII terminal"), 11);
    auto* maker = Line(this, "Label6", QStringLiteral("Ostrel Communications Corp."), 11);
    label7_ = Line(this, "Label7", QString::fromLatin1(kMakerWebAddress), 9, false);
    QFont linkFont = label7_->font();
    linkFont.setItalic(true);
    linkFont.setUnderline(true);
    label7_->setFont(linkFont);
    label7_->setStyleSheet(QStringLiteral("QLabel { color: blue; } QLabel:focus { background: rgb(220, 220, 255); }"));
    // The pointing hand over the link; the box and the maker's name keep the arrow.
    label7_->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal, so the form watches the label's mouse and key events
    // itself.
    label7_->installEventFilter(this);
    // Reached by Tab and pressed with Enter or Space too, like any link.
    label7_->setFocusPolicy(Qt::StrongFocus);
    // The factory serves the whole program, so the static installs it with the first box and not
    // again for later ones. The comma expression is there to give the initialiser a value.
    static const bool factoryInstalled = (QAccessible::installFactory(&WebLinkAccessibleFactory), true);
    (void)factoryInstalled;

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(version_), static_cast<QWidget*>(notice),
                       static_cast<QWidget*>(maker), static_cast<QWidget*>(label7_)})
        texts->addWidget(w);
    auto* top = new QHBoxLayout;
    top->addWidget(iconPanel, 0, Qt::AlignTop);
    top->addLayout(texts);
    // Being made on the form, this layout becomes the form's own and takes over the nested ones.
    // It is also the one showEvent asks for its size.
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(bevel);
    all->addWidget(ok, 0, Qt::AlignHCenter);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Set before the size is worked out, because the width of this text counts in the layout's
    // hint.
    version_->setText(FromLatin1(VersionText(ProgramVersion())));
    // The box's usual size, grown where this machine's fonts (Arial is often absent: the
    // fallback is wider) need more for the texts to show whole.
    setFixedSize(kUsualSize.expandedTo(layout()->sizeHint()));
    QDialog::showEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Other mouse buttons fall through to the base class and do not open the page.
    if (watched == label7_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label7Click();
        return true;
    }
    if (watched == label7_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true stops the key here. Otherwise Enter would travel on to the dialog, press
        // the default OK button and close the box instead of opening the page.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            Label7Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::Label7Click()
{
    // Declared outside the inner block so that the result outlives the hourglass: the block ends
    // first, and the message box for a failure comes up with the normal pointer.
    bool opened = false;
    {
        const HourglassCursor wait;  // puts the previous pointer back when it ends
        opened = platform_.openUrl(QUrl(QString::fromLatin1(kMakerWebAddress)));
    }
    if (!opened)
        platform_.messageBox(this, QStringLiteral("Could not open the Ostrel Communications Corp. Website"),
                             QString::fromLatin1(kApplicationTitle), MsgIcon::None, MsgButtons::Ok);
}

} // namespace zorvek
