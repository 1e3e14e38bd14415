#include "mainunit.h"

#include "logo.h"
#include "panel.h"
#include "setupplatform.h"
#include "shellopen.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

namespace zorvek {

namespace {

// A plain widget window is a "filler" to assistive tools; the menu is a window of its own.
QAccessibleInterface* MenuWindowAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("zorvek::TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// Paths are relative: Setup runs with the disc's top folder as its current directory.
const QString installerPath = QStringLiteral("./INSTALL/SETUP.EXE");
const QString manualPath = QStringLiteral("./MANUAL/ZORVEK-WIN.pdf");
const QString readerInstallerPath = QStringLiteral("./ACR4/Acrobat.exe");

const QColor frameColor(0, 0, 0);
const QColor pageColor(255, 255, 255);
const QColor boxColor(57, 82, 132);
const QColor buttonColor(0, 0, 128);
const QColor hotButtonColor(128, 128, 128);
const QColor textColor(255, 255, 255);

constexpr int centred = -1;

// A disc without a file it should have is told, naming the file and where it was looked for.
QString missingFileText(const QString& path)
{
    return QStringLiteral("The file %1 is missing.").arg(QDir::current().absoluteFilePath(QDir::cleanPath(path)));
}

QFont boldArial(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

} // namespace

TForm1::TForm1(SetupPlatform& platform, QWidget* parent) : QWidget(parent), platform_(platform)
{
    CreateParams();
    // The window has no title bar to show it, but assistive tools and the desktop's window
    // list name it by its title.
    static const bool windowRole = (QAccessible::installFactory(MenuWindowAccessible), true);
    Q_UNUSED(windowRole);
    setWindowTitle(QStringLiteral("ZORVEK-Win Setup"));
    setAccessibleName(windowTitle());
    setFixedSize(512, 356);
    QPalette outer = palette();
    outer.setColor(QPalette::Window, frameColor);
    setPalette(outer);
    setAutoFillBackground(true);
    buildPage();
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

// A frameless tool window: no title bar, and no button on the task bar. Qt lets tool windows
// close without ending the program; this one is the program, so closing it must end it.
void TForm1::CreateParams()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_QuitOnClose, true);
}

void TForm1::buildPage()
{
    // The black window background shows as a 2-pixel frame round the white page.
    auto* page = new Panel(pageColor, QRect(2, 2, 508, 352), this);
    onMouseMove(page, &TForm1::Panel13MouseMove);

    Panel* header = addBox(page, QRect(6, 7, 494, 74), true);
    addText(header, "Ostrel ZORVEK-WIN v2.0.1", 27, centred, 6, true);
    addText(header, "Software and Manual CDROM", 16, centred, 42, true);

    Panel* install = addBox(page, QRect(7, 85, 241, 140), true);
    addText(install, "Installation Software", 16, centred, 12, true);
    addText(install, "for Windows", 11, centred, 35, true);
    ZORVEKWinInstall = addButton(install, QRect(24, 64, 193, 33), "Install ZORVEK-Win",
                                 &TForm1::ZORVEKWinInstallClick, &TForm1::ZORVEKWinInstallMouseMove);

    Panel* manual = addBox(page, QRect(254, 85, 247, 140), true);
    addText(manual, " Manual", 16, centred, 12, true);
    addText(manual, "(Requires Acrobat Reader)", 11, centred, 35, true);
    ZORVEKWinManual = addButton(manual, QRect(24, 64, 193, 33), "ZORVEK-Win Operation",
                                &TForm1::ZORVEKWinManualClick, &TForm1::ZORVEKWinManualMouseMove);

    // The contact box's own interior does not react to the pointer; its texts and logo do.
    Panel* contact = addBox(page, QRect(7, 232, 494, 113), false);
    auto* logo = new QLabel(contact);
    logo->setPixmap(makerLogo());
    logo->setGeometry(10, 7, 81, 57);
    onMouseMove(logo, &TForm1::Panel13MouseMove);
    addText(contact, "Ostrel Communications Corp.", 16, 104, 4, true);
    addText(contact, "1200 Antenna Way", 11, 104, 27, true);
    addText(contact, "P.O. Box 4410", 11, 104, 41, true);
    addText(contact, "Ostrel Bay, WI 00000", 11, 104, 55, true);
    addText(contact, "Phone: (608) 555-0142", 11, 300, 27, true);
    addText(contact, "FAX: (608) 555-0143", 11, 300, 41, true);
    const QLabel* internet = addText(contact, "Internet:", 11, 300, 55, true);
    addText(contact, "www.ostrel.example", 11, internet->geometry().right() + 5, 55, false);
    new Panel(pageColor, QRect(40, 72, 409, 1), contact);
    Exit = addButton(contact, QRect(206, 79, 73, 25), "Exit", &TForm1::ExitClick, &TForm1::ExitMouseMove);
}

// A box is a black frame 2 pixels wide round its interior; the frame never reacts to the pointer.
Panel* TForm1::addBox(QWidget* page, const QRect& geometry, bool tracked)
{
    auto* frame = new Panel(frameColor, geometry, page);
    auto* interior = new Panel(boxColor, QRect(2, 2, geometry.width() - 4, geometry.height() - 4), frame);
    if (tracked)
        onMouseMove(interior, &TForm1::Panel13MouseMove);
    return interior;
}

Panel* TForm1::addButton(QWidget* box, const QRect& frame, const QString& caption, Handler click,
                         Handler mouseMove)
{
    auto* border = new Panel(frameColor, frame, box);
    auto* button = new Panel(buttonColor, QRect(2, 2, frame.width() - 4, frame.height() - 4), border);
    button->setCaption(caption, textColor, boldArial(15));
    button->makeButton();
    connect(button, &Panel::clicked, this, click);
    onMouseMove(button, mouseMove);
    return button;
}

// Texts take just the room they need, so the pointer meets them only over their letters' cell.
QLabel* TForm1::addText(QWidget* box, const QString& text, int pixels, int x, int y, bool tracked)
{
    auto* label = new QLabel(text, box);
    label->setFont(boldArial(pixels));
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, textColor);
    label->setPalette(white);
    label->adjustSize();
    label->move(x == centred ? (box->width() - label->width()) / 2 : x, y);
    if (tracked)
        onMouseMove(label, &TForm1::Panel13MouseMove);
    return label;
}

// Only widgets with a handler follow the pointer; Qt drops pointer moves over the others,
// so passing over them leaves the buttons as they are.
void TForm1::onMouseMove(QWidget* widget, Handler handler)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    moveHandlers_.insert(widget, handler);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto handler = moveHandlers_.constFind(watched);
        if (handler != moveHandlers_.constEnd()) {
            (this->*handler.value())();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::ZORVEKWinInstallClick()
{
    if (!QFileInfo::exists(installerPath)) {
        platform_.tell(this, QStringLiteral("Install ZORVEK-Win"), missingFileText(installerPath));
        return;
    }
    platform_.startDetached(installerPath, {});
}

void TForm1::ZORVEKWinManualClick()
{
    // A missing manual and a PDF type without any program get an answer; a reader that
    // fails has said why itself.
    const ShellOpenResult result = shellOpenDocument(platform_, manualPath);
    if (result == ShellOpenResult::FileNotFound) {
        platform_.tell(this, QStringLiteral("ZORVEK-Win Operation"), missingFileText(manualPath));
        return;
    }
    if (result != ShellOpenResult::NoAssociation)
        return;
    const auto answer = platform_.askOkCancel(this, QStringLiteral("Install Acrobat"),
                                              QStringLiteral("Acrobat Reader not found.\n\nInstall Acrobat Reader 4.0?"));
    if (answer != QMessageBox::Cancel)
        platform_.startDetached(readerInstallerPath, {});
}

void TForm1::ExitClick()
{
    close();
}

void TForm1::ZORVEKWinInstallMouseMove()
{
    highlight(ZORVEKWinInstall);
}

void TForm1::ZORVEKWinManualMouseMove()
{
    highlight(ZORVEKWinManual);
}

void TForm1::ExitMouseMove()
{
    highlight(Exit);
}

void TForm1::Panel13MouseMove()
{
    for (Panel* button : {ZORVEKWinInstall, ZORVEKWinManual, Exit})
        button->setColor(buttonColor);
}

// Repeated moves over the button already lit cost nothing.
void TForm1::highlight(Panel* button)
{
    if (button->color() != buttonColor)
        return;
    Panel13MouseMove();
    button->setColor(hotButtonColor);
}

} // namespace zorvek
