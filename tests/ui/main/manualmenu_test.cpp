// Help > Operator's Manual hands the PDF to the desktop's reader, as Setup does; where the
// desktop has none, or the manual is nowhere, the operator is told so.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/mainformfixture.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

TEST_F(MainFormTest, TheManualOpensInTheDesktopsReader)
{
    Start();
    Find("Manual1")->trigger();
    // The tests run beside the program, where the build renders the manual.
    ASSERT_EQ(platform_.Opened.size(), 1u) << platform_.messageTexts().join('|').toStdString();
    const QFileInfo manual(platform_.Opened[0].toLocalFile());
    EXPECT_EQ(manual.fileName(), QStringLiteral("ZORVEK-WIN.pdf"));
    EXPECT_TRUE(manual.isFile());
    EXPECT_TRUE(platform_.messageTexts().isEmpty());
}

TEST_F(MainFormTest, NoReaderForTheManualIsToldWithWhereItIs)
{
    Start();
    platform_.StartSucceeds = false;
    Find("Manual1")->trigger();
    ASSERT_EQ(platform_.messageTexts().size(), 1);
    EXPECT_TRUE(platform_.messageTexts()[0].startsWith(QStringLiteral("No program is set up to open PDF files.")));
    EXPECT_TRUE(platform_.messageTexts()[0].endsWith(QStringLiteral("ZORVEK-WIN.pdf")));
}

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~ScopedEnv()
    {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(MainFormTest, WithoutTheDesktopsOpenerAReaderOnThePathShowsTheManual)
{
    Start();
    // A desktop without xdg-utils: the opener fails; a reader is on the PATH.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("bin")));
    const QString reader = dir_.filePath(QStringLiteral("bin/okular"));
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const ScopedEnv path("PATH", dir_.filePath(QStringLiteral("bin")));
    const ScopedEnv configHome("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("none")));
    const ScopedEnv dataHome("XDG_DATA_HOME", dir_.filePath(QStringLiteral("none")));
    const ScopedEnv dataDirs("XDG_DATA_DIRS", dir_.filePath(QStringLiteral("none")));
    const ScopedEnv configDirs("XDG_CONFIG_DIRS", dir_.filePath(QStringLiteral("none")));
    platform_.OpenUrlSucceeds = false;
    Find("Manual1")->trigger();
    ASSERT_EQ(platform_.Started.size(), 1u) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(platform_.Started[0].first, reader);
    ASSERT_EQ(platform_.Started[0].second.size(), 1);
    EXPECT_EQ(QFileInfo(platform_.Started[0].second[0]).fileName(), QStringLiteral("ZORVEK-WIN.pdf"));
    EXPECT_TRUE(platform_.messageTexts().isEmpty()) << platform_.messageTexts().join('|').toStdString();
}

} // namespace
} // namespace zorvek
