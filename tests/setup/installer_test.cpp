// The terminal's installer script, run on a scratch disc into a scratch home folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvek::testkit {
namespace {

// gtest builds a new fixture for each test, so each one starts with its own empty disc and home. A
// test fills the disc with put, calls install, then checks the exit code, the files under the home
// and the text kept in report_.
class Installer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disc_.isValid());
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QFile::copy(SETUP_INSTALLER, disc_.filePath("SETUP.EXE")));
        // The helper it sources for its report, beside it as on the disc.
        ASSERT_TRUE(QFile::copy(QFileInfo(SETUP_INSTALLER).dir().filePath("report.sh"), disc_.filePath("report.sh")));
    }

    // WriteOnly truncates, so a second call with the same name replaces the old content. The test
    // that installs twice depends on this.
    void put(const QString& name, const QByteArray& content, bool executable = false)
    {
        QFile file(disc_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // A stand-in terminal that notes the folder it runs in, where it looks for its data files.
    void putTerminal() { put("zorvek", "#!/bin/sh\npwd > started-in\n", true); }

    // Waits up to 60 seconds for the program and returns its exit code, or -1 if it crashed. Only
    // standard output goes into report_, and each run overwrites the last report, so check the
    // report before starting another program.
    int run(const QString& program, const QStringList& arguments = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The installation is looked for below this HOME, so the files land in the scratch folder
        // and not in the user's own .local folder.
        env.insert("HOME", home_.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(env);
        // The working folder is neither the disc nor the home, so the script has to find the
        // disc's files without relying on where it was started.
        process.setWorkingDirectory(QDir::tempPath());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        report_ = QString::fromLocal8Bit(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    int install() { return run("sh", {disc_.filePath("SETUP.EXE")}); }

    QString installed(const QString& relative) { return home_.filePath(".local/" + relative); }

    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // also fails when the file is missing.
    QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir disc_;
    QTemporaryDir home_;
    QString report_;
};

TEST_F(Installer, InstallsProgramDataLauncherEntryAndIconAndSaysSo)
{
    putTerminal();
    put("features.dat", "features");
    put("hotkeys.dat", "hotkeys");
    put("zorvek.svg", "<svg/>");

    ASSERT_EQ(install(), 0) << report_.toStdString();

    const QString appDir = installed("share/zorvek");
    EXPECT_TRUE(QFileInfo(appDir + "/zorvek").isExecutable());
    EXPECT_EQ(read(appDir + "/features.dat"), "features");
    EXPECT_EQ(read(appDir + "/hotkeys.dat"), "hotkeys");
    EXPECT_TRUE(QFileInfo::exists(installed("share/icons/hicolor/scalable/apps/zorvek.svg")));
    const QString entry = read(installed("share/applications/zorvek.desktop"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The line breaks at both ends make the search match a whole line of the entry, not part of a
    // longer one.
    EXPECT_TRUE(entry.contains("\nExec=\"" + appDir + "/zorvek\"\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nPath=" + appDir + "\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=zorvek\n"));
    for (const char* file : {"share/zorvek/zorvek", "share/zorvek/features.dat", "share/zorvek/hotkeys.dat",
                             "bin/zorvek", "share/applications/zorvek.desktop"})
        EXPECT_TRUE(report_.contains(installed(file))) << file << "\n" << report_.toStdString();
    EXPECT_FALSE(report_.contains("Not on this disc"));

    // The launcher starts the terminal in the folder that holds its data files.
    ASSERT_EQ(run(installed("bin/zorvek")), 0);
    EXPECT_EQ(read(appDir + "/started-in").trimmed(), QFileInfo(appDir).canonicalFilePath());
}

TEST_F(Installer, InstallsTheProgramWhenTheDataFilesAreNotOnTheDisc)
{
    putTerminal();
    ASSERT_EQ(install(), 0) << report_.toStdString();
    EXPECT_TRUE(QFileInfo(installed("share/zorvek/zorvek")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(installed("share/zorvek/features.dat")));
    EXPECT_TRUE(report_.contains("Not on this disc, so not installed: features.dat hotkeys.dat"))
        << report_.toStdString();
}

TEST_F(Installer, RefusesWithoutTheProgramAndInstallsNothing)
{
    put("features.dat", "features");
    EXPECT_EQ(install(), 1);
    EXPECT_TRUE(report_.contains("The program is missing from the disc: " + disc_.filePath("zorvek")))
        << report_.toStdString();
    EXPECT_TRUE(report_.contains("ZORVEK-Win was not installed."));
    // Not even the folder may exist, so the script has to notice the missing program before it
    // creates anything there.
    EXPECT_FALSE(QFileInfo::exists(home_.filePath(".local")));
}

TEST_F(Installer, InstallingAgainReplacesTheProgram)
{
    putTerminal();
    ASSERT_EQ(install(), 0);
    put("zorvek", "#!/bin/sh\necho second\n", true);
    ASSERT_EQ(install(), 0) << report_.toStdString();
    EXPECT_EQ(read(installed("share/zorvek/zorvek")), "#!/bin/sh\necho second\n");
    // No file ending in .new may stay behind; entryList leaves out hidden files unless
    // QDir::Hidden is given.
    EXPECT_TRUE(QDir(installed("share/zorvek")).entryList({"*.new"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace zorvek::testkit
