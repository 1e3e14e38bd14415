#pragma once
// A main window started on an INI file in a temporary folder, with the scripted desktop.
// Tests reach its controls by their object names (Find) and its collaborators through
// the window's accessors.

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/fakeplatform.h"
#include "support/fakesounddevice.h"
#include "ui/main/mainform.h"
#include "ui/main/modecontrols.h"
#include "ui/main/portlink.h"
#include "ui/main/statuspanel.h"
#include "ui/receive/receivepane.h"
#include "ui/transmit/transmitpane.h"
#include "ui/widgets/callsignsplitter.h"
#include "ui/widgets/framepanel.h"
#include "ui/widgets/paneedit.h"
#include "ui/widgets/speedbutton.h"
#include "ui/widgets/updown.h"

namespace zorvek::testkit {

class MainFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString ini_ = dir_.filePath(QStringLiteral("zorvek.ini"));
    FakePlatform platform_;
    // The main thread's waits are recorded, not waited.
    std::vector<int> delays_;
    std::vector<int> settleWaits_;
    // A scripted sound server: no window test reaches the machine's own.
    std::shared_ptr<testkit::FakeSoundDevice> sound_ = std::make_shared<testkit::FakeSoundDevice>();
    MainFormSeams seams_{{}, [this](int ms) { delays_.push_back(ms); }, [this](int ms) { settleWaits_.push_back(ms); },
                        sound_};
    std::unique_ptr<TMainForm> form_;

    void WriteIni(const QByteArray& text)
    {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Without a file the start-up warns; tests that do not care start from an empty one.
    virtual void Start()
    {
        if (!QFile::exists(ini_)) WriteIni("");
        form_ = std::make_unique<TMainForm>(platform_, ini_, seams_);
        form_->RunStartUp();
    }
    void Show()
    {
        form_->show();
        QCoreApplication::processEvents();
    }
    template <class T = QAction>
    T* Find(const char* name) const
    {
        T* found = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The check marks of a group of menu items, as names of the checked ones.
    static QStringList Checked(std::initializer_list<QAction*> items)
    {
        QStringList names;
        for (QAction* a : items)
            if (a->isChecked()) names << a->objectName();
        return names;
    }
    QStringList CheckedRates() const
    {
        QStringList names;
        for (QAction* a : Find<QMenu>("Speed1")->actions())
            if (a->isChecked()) names << a->text();
        return names;
    }
};

} // namespace zorvek::testkit
