/*
 * Turns the callsign row's boxes into a logged contact. LogQso gathers the texts and has the
 * assembler check them; the result goes to Write directly, or first through a worker thread that
 * asks the radio for its frequency and posts the answer back to the window's thread. Write appends
 * to the log file and, only if that succeeds, resets the assembler, renews the dupe word, sends
 * the datagram and emits Logged, which refreshes the log window. UseSettings supplies the real log
 * file and the rigctld address, so it has to run before contacts are logged.
 */
#include "ui/log/qsologger.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QToolBar>
#include <QUdpSocket>

#include <chrono>

#include "codes/clock.h"
#include "settings/terminalsettings.h"
#include "transmit/keyingconfig.h"
#include "transmit/rigctldquery.h"
#include "ui/support/binding.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/log/logwindow.h"
#include "ui/widgets/speedbutton.h"

namespace zorvek {

namespace {

// rigctld answers "f" at once when the radio does; a radio that does not answer within
// this costs the contact its frequency, not the operator's time (the window never waits).
constexpr std::chrono::milliseconds kFrequencyTimeout{2000};

QLineEdit* Box(QWidget* parent, const char* name, const char* accessible, const QString& text, int width)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(accessible));
    box->setFixedSize(width, 24);
    return box;
}

QLabel* Caption(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// log_ is filled here and afterwards only replaced, so the dupe word and the log window can
// dereference it even before UseSettings has run.
TQsoLogger::TQsoLogger(Platform& platform, QWidget* window, const TerminalSettings& settings, QLineEdit* hisCall,
                       QWidget* bar, const Clock& clock)
    : QObject(window), platform_(platform), window_(window), settings_(settings), clock_(clock), hisCall_(hisCall),
      assembler_(clock), log_(std::make_unique<QsoLog>(std::string()))
{
    // The row rides on the callsign bar after the two callsign buttons, kept narrow so it
    // fits the window's default width of 600.
    auto* row = new QWidget(bar);
    row->setObjectName(QStringLiteral("QsoFields"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    dupe_ = Caption(row, "");
    dupe_->setObjectName(QStringLiteral("DupeLabel"));
    dupe_->setStyleSheet(QStringLiteral("color: #c62828"));
    // The fixed width keeps the boxes from shifting when the word comes and goes.
    dupe_->setFixedWidth(36);
    dupe_->setAccessibleName(QStringLiteral("Dupe"));
    rstSent_ = Box(row, "RstSentEdit", "RST sent", QStringLiteral("599"), 34);
    rstReceived_ = Box(row, "RstRcvdEdit", "RST received", QStringLiteral("599"), 34);
    exchange_ = Box(row, "ExchangeEdit", "Exchange received", QString(), 64);
    layout->addWidget(dupe_);
    layout->addWidget(Caption(row, "RST:"));
    layout->addWidget(rstSent_);
    layout->addWidget(rstReceived_);
    layout->addWidget(Caption(row, "EXCH:"));
    layout->addWidget(exchange_);
    // No layout of the bar places this row, so it is sized and positioned by hand. From x = 368 a
    // bar 600 wide leaves 232: the fixed widgets take 36 + 34 + 34 + 64 = 168 and the five gaps
    // 15, which leaves 49 for the two captions.
    row->adjustSize();
    row->move(368, 2);

    logAction_ = new QAction(QStringLiteral("Log &QSO     (CTRL-L)"), window);
    logAction_->setObjectName(QStringLiteral("LogQso1"));
    logAction_->setToolTip(QStringLiteral("Log the contact with the call in the HisCall box"));
    BindAction(logAction_, platform_, window_, [this] { LogQso(); });
    // The window gets a function instead of a reference because UseSettings replaces the log
    // object; a stored reference would dangle from then on.
    windowLog_ = new TLogWindow(platform_, [this]() -> QsoLog& { return *log_; }, clock_, window_);
    windowAction_ = new QAction(QStringLiteral("Log &Window..."), window);
    windowAction_->setObjectName(QStringLiteral("LogWindow1"));
    BindAction(windowAction_, platform_, window_, [this] {
        windowLog_->show();
        windowLog_->raise();
        windowLog_->activateWindow();
    });
    connect(this, &TQsoLogger::Logged, windowLog_, [this] { windowLog_->Model().Refresh(); });
    // textChanged also fires for setText, so a call put in the box by the program, such as one
    // picked in the signal browser, counts like a typed one.
    connect(hisCall_, &QLineEdit::textChanged, this, [this] { HisCallEdited(); });
}

TQsoLogger::~TQsoLogger()
{
    // Destroying a joinable std::thread ends the program, and the worker still posts its answer to
    // this object, so it has to finish first.
    if (query_.joinable()) query_.join();
    // The window shows this logger's log: it goes first, whatever order the main window
    // deletes its children in.
    delete windowLog_;
}

void TQsoLogger::UseSettings(const std::string& iniFileName)
{
    log_ = std::make_unique<QsoLog>(LogFilePath(iniFileName, settings_.Log.File));
    if (!log_->Load()) ShowErrorBox(platform_, window_, FromLatin1(log_->Error()));
    // Cleared first, so that changing to another keying method leaves no old address behind and
    // LogQso stops asking.
    rigctld_.reset();
    if (const auto ptt = ParsePttSetting(settings_.Ptt); ptt && ptt->Kind == PttKind::Rigctld) rigctld_ = ptt->Rigctld;
    windowLog_->Model().Refresh();
    ShowDupe();
}

void TQsoLogger::AddToolBarButton(QToolBar* bar)
{
    auto* line = new QFrame(bar);
    line->setObjectName(QStringLiteral("Panel10"));
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    line->setFixedSize(2, 50);
    auto* gap = new QWidget(bar);
    gap->setFixedSize(7, 1);
    auto* button = new TSpeedButton(QStringLiteral("LogQsoSpeedButton"), QStringLiteral("LOG"),
                                    TSpeedButton::CaptionPlace::Below, false, bar);
    button->setIcon(QIcon(QStringLiteral(":/icons/log-qso.svg")));
    button->setToolTip(logAction_->toolTip());
    button->setAccessibleName(QStringLiteral("Log QSO"));
    auto* gap2 = new QWidget(bar);
    gap2->setFixedSize(7, 1);
    for (QWidget* w : {gap, static_cast<QWidget*>(line), gap2, static_cast<QWidget*>(button)}) bar->addWidget(w);
    BindButton(button, platform_, window_, [this] { logAction_->trigger(); });
}

void TQsoLogger::HisCallEdited()
{
    assembler_.HisCallChanged(Latin1(hisCall_->text()));
    ShowDupe();
}

void TQsoLogger::ShowDupe()
{
    // lastMHz_ is empty until rigctld has answered once.
    dupe_->setText(FromLatin1(DupeWord(*log_, Latin1(hisCall_->text()), lastMHz_)));
}

void TQsoLogger::LogQso()
{
    if (querying_) return;  // the radio is being asked for the contact just logged
    QsoInputs in;
    in.HisCall = Latin1(hisCall_->text());
    in.MyCall = settings_.MyCall;
    in.Code = settings_.Code;
    in.RstSent = Latin1(rstSent_->text());
    in.RstReceived = Latin1(rstReceived_->text());
    in.ExchangeReceived = Latin1(exchange_->text());
    const QsoAssembler::Result result = assembler_.Assemble(in);
    // A refused contact leaves the boxes as they are, so the operator can correct them and log
    // again.
    if (!result.Contact) {
        ShowErrorBox(platform_, window_, FromLatin1(result.Problem));
        return;
    }
    if (!rigctld_) {
        Write(*result.Contact);
        return;
    }
    // The times are those of the command; only the frequency waits for the radio.
    querying_ = true;
    // The previous worker has already posted its answer, since querying_ was false, so this wait
    // is short. Assigning to a thread that is still joinable would end the program.
    if (query_.joinable()) query_.join();
    // Address and contact are copied, so the worker reads no member that the window's thread may
    // change meanwhile, such as rigctld_ in UseSettings.
    query_ = std::thread([this, address = *rigctld_, contact = *result.Contact] {
        const std::optional<double> mhz = QueryRigctldFrequencyMHz(address, kFrequencyTimeout);
        // The queued call runs on this object's thread, the only one that touches the widgets, the
        // log and querying_; that is why the flag needs no lock.
        QMetaObject::invokeMethod(
            this,
            [this, contact, mhz] {
                // Cleared before writing, so a failure in Write cannot leave the command blocked.
                querying_ = false;
                Qso logged = contact;
                logged.FrequencyMHz = mhz;
                // Without an answer the contact is stored with no frequency, but the earlier one
                // stays for the dupe word: after 14.08 and then a timeout, it is still judged at
                // 14.08.
                if (mhz) lastMHz_ = mhz;
                Guarded(platform_, window_, [&] { Write(logged); });
            },
            Qt::QueuedConnection);
    });
}

void TQsoLogger::Write(Qso contact)
{
    const AdifRecord record = QsoRecord(contact);
    // A failed append stops here: the assembler keeps its state, and neither datagram nor signal
    // reports a contact the file does not hold.
    if (!log_->Append(record, NewLogHeader(clock_))) {
        ShowErrorBox(platform_, window_, FromLatin1(log_->Error()));
        return;
    }
    assembler_.Logged();
    ShowDupe();
    SendToLogger(AdifRecordText(record));
    emit Logged();
}

void TQsoLogger::SendToLogger(const std::string& record)
{
    if (!settings_.Log.Udp) return;
    if (!udp_) udp_ = new QUdpSocket(this);
    // The bytes are copied because the name lookup below may finish after the caller's record is
    // gone.
    const QByteArray bytes(record.data(), static_cast<qsizetype>(record.size()));
    const quint16 port = static_cast<quint16>(settings_.Log.UdpPort);
    const QString host = FromLatin1(settings_.Log.UdpHost);
    // A datagram goes whether anyone listens or not; the socket never waits. A host name
    // is looked up without blocking first.
    const QHostAddress address(host);
    // Only a numeric address parses here; a host name gives a null address and takes the lookup
    // below.
    if (!address.isNull()) {
        udp_->writeDatagram(bytes, address, port);
        return;
    }
    // With this object as context, the callback is dropped if the logger is destroyed first. A
    // lookup that finds nothing sends nothing, and the contact is already in the file.
    QHostInfo::lookupHost(host, this, [this, bytes, port](const QHostInfo& info) {
        if (!info.addresses().isEmpty()) udp_->writeDatagram(bytes, info.addresses().constFirst(), port);
    });
}

} // namespace zorvek
