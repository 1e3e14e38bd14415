#pragma once
// The running main window on a real line: the built-in loopback plug, where the receive
// pane shows back what was sent, or a pseudo-terminal whose far end the test reads.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <string>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "link/loopdriver.h"
#include "link/portmap.h"
#include "support/mainformfixture.h"
#include "ui/widgets/paneedit.h"

namespace zorvek::testkit {

class TransmitLinkTest : public MainFormTest {
protected:
    int master_ = -1;
    // What StartOn writes for the TX enable.
    QByteArray txEnabled_ = "ON";

    void SetUp() override
    {
        // Real waits: the keying's delays and the writer's pace are part of what is tested.
        seams_.Delay = {};
    }
    void TearDown() override
    {
        form_.reset();
        if (master_ >= 0) ::close(master_);
    }
    // Starts on COM1 = `device`, TX enabled (txEnabled) in `txMode` (CONT unless told), CHAR mode, no echo;
    // `more` is added to the file as it stands.
    void StartOn(const std::string& device, const char* code, const char* rate, const char* sync = "OFF",
                 const char* txMode = "CONT", const QByteArray& more = {})
    {
        WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=") + txMode +
                 "\r\nTXEnabled=" + txEnabled_ + "\r\nMode=CHAR\r\nECHO=OFF\r\n"
                 "CTS=IGNORE\r\nSYNC=" +
                 sync + "\r\nPTTOnDelay=20\r\nPTTOffDelay=20\r\n[Settings]\r\nCode=" + code + "\r\nRate=" + rate +
                 "\r\nPrintShift=OFF\r\n[Ports]\r\nCOM1=" + QByteArray::fromStdString(device) + "\r\n" + more);
        Start();
        ASSERT_TRUE(form_->PortLink().Port().IsOpen()) << platform_.messageTexts().join('|').toStdString();
        Show();
    }
    const LoopDriver& Plug() { return static_cast<PortMapDriver&>(form_->PortLink().Port().Driver()).Loop(); }
    void PressKey(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Find<TPaneEdit>("TransmitMemo"), &press);
    }
    // Serves events for `ms` (the line keeps running meanwhile).
    static void Serve(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool OpenPty()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        return master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0;
    }
    // Key presses into the transmit pane, as the keyboard gives them.
    void Type(const std::string& text)
    {
        TPaneEdit* memo = Find<TPaneEdit>("TransmitMemo");
        for (char c : text) {
            const bool enter = c == '\n';
            const int key = enter ? Qt::Key_Return : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            const QString typed = enter ? QStringLiteral("\r") : QString(QChar(c));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
            QApplication::sendEvent(memo, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
            QApplication::sendEvent(memo, &release);
        }
    }
    // Handles events until `done` (10 s at most, a guard against a hang).
    template <class Done>
    bool Await(Done done)
    {
        QElapsedTimer guard;
        guard.start();
        while (!done()) {
            if (guard.elapsed() > 10000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Bytes at the far end until `count` arrived (or the deadline), events served meanwhile.
    std::string FarEndReads(std::size_t count, bool skipIdle = false)
    {
        std::string got;
        Await([&] {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                for (ssize_t i = 0; i < n; ++i)
                    if (!(skipIdle && buffer[i] == 0)) got += buffer[i];
            }
            return got.size() >= count;
        });
        return got;
    }
};

} // namespace zorvek::testkit
