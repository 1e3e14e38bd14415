// Asking the desktop for the PDF handler: through xdg-mime when it is there, else from the lists.
#include "qtsetupplatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvek::testkit {
namespace {

// Checks which desktop file is named as handler for a MIME type, inside a scratch directory that
// stands in for the user's desktop. SetUp points the search path and the XDG directories there
// before the test body runs, so the host's own settings play no part. Tests then write list files
// or a fake xdg-mime and compare the platform's answer, and TearDown puts the saved values back.
class DefaultApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch_.isValid());
        // Saved before the first qputenv below, which would overwrite them.
        for (const char* name : {"PATH", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            saved_.emplace_back(name, qgetenv(name));
        ASSERT_TRUE(QDir().mkpath(scratch_.filePath("bin")));
        // The only directory on the path starts empty, so xdg-mime exists just in the tests that
        // call fakeXdgMime.
        qputenv("PATH", QFile::encodeName(scratch_.filePath("bin")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch_.filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(scratch_.filePath("etc")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch_.filePath("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(scratch_.filePath("usr")));
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            qputenv(name, value);
    }

    void write(const QString& relative, const QByteArray& text, bool executable = false)
    {
        const QString path = scratch_.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the script and drops the write handle; Linux refuses to execute a file
        // still open for writing.
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // A stand-in xdg-mime that answers only the question Setup should ask.
    void fakeXdgMime(const QByteArray& output, int exitCode)
    {
        // The output becomes printf's format, so a backslash and n turn into a newline, while a
        // quote or percent sign would upset the script. Any other question exits 9 and prints
        // nothing.
        write("bin/xdg-mime",
              "#!/bin/sh\n"
              "[ \"$1 $2 $3\" = 'query default application/pdf' ] || exit 9\n"
              "printf '" + output + "'\n"
              "exit " + QByteArray::number(exitCode) + "\n",
              true);
    }

    QTemporaryDir scratch_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
    QtSetupPlatform platform_;
};

TEST_F(DefaultApplication, TakesXdgMimesAnswer)
{
    fakeXdgMime("org.gnome.Evince.desktop\\n", 0);
    EXPECT_EQ(platform_.defaultApplication("application/pdf"), "org.gnome.Evince.desktop");
}

TEST_F(DefaultApplication, EmptyOrFailedXdgMimeMeansNoHandler)
{
    // The lists would name one: xdg-mime, when present, has the last word.
    write("home/applications/okular.desktop", "[Desktop Entry]\n");
    write("config/mimeapps.list", "[Default Applications]\napplication/pdf=okular.desktop\n");
    fakeXdgMime("", 0);
    EXPECT_EQ(platform_.defaultApplication("application/pdf"), "");
    // A name is printed this time, but exit code 4 must make it count for nothing.
    fakeXdgMime("okular.desktop\\n", 4);
    EXPECT_EQ(platform_.defaultApplication("application/pdf"), "");
    // The script would succeed for PDF; asked about image/png it exits 9.
    fakeXdgMime("okular.desktop\\n", 0);
    EXPECT_EQ(platform_.defaultApplication("image/png"), "");
}

TEST_F(DefaultApplication, ReadsTheSessionsListsWithoutXdgMime)
{
    // With neither tool nor lists, the answer is empty.
    EXPECT_EQ(platform_.defaultApplication("application/pdf"), "");
    write("home/applications/okular.desktop", "[Desktop Entry]\n");
    write("config/mimeapps.list", "[Default Applications]\napplication/pdf=okular.desktop\n");
    EXPECT_EQ(platform_.defaultApplication("application/pdf"), "okular.desktop");
}

} // namespace
} // namespace zorvek::testkit
