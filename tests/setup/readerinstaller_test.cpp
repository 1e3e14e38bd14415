// The PDF reader installer of the disc, run with stand-ins for the package tools, pkexec and
// id on an otherwise empty search path: nothing is installed for real.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zorvek::testkit {
namespace {

struct Case {
    const char* What;
    std::map<std::string, int> Tools;  // stand-ins on the path and the exit code each gives
    const char* Uid;
    int ExitCode;
    // Each program started, with its arguments, "name arg arg".
    std::vector<std::string> Started;
    std::vector<const char*> Said;
};

class ReaderInstaller : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(bin_.isValid()); }

    // A stand-in that writes its name and arguments to the log, then ends with `code`;
    // pkexec runs what it was given, as the real one does once authorised.
    void stub(const std::string& name, int code)
    {
        QFile file(bin_.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        std::string body = "#!/bin/sh\n{ printf '%s' '" + name + "'; for a in \"$@\"; do printf ' %s' \"${a##*/}\"; done; "
                           "echo; } >> \"$STUB_LOG\"\n";
        if (name == "id") body += "echo \"$STUB_UID\"\n";
        if (name == "pkexec" && code == 0) body += "exec \"$@\"\n";
        body += "exit " + std::to_string(code) + "\n";
        file.write(body.c_str());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    std::vector<std::string> started() const
    {
        QFile file(bin_.filePath("log"));
        std::vector<std::string> lines;
        if (!file.open(QIODevice::ReadOnly)) return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith("id")) lines.push_back(line.toStdString());
        return lines;
    }

    int run(const char* uid)
    {
        QProcess process;
        QProcessEnvironment env;
        env.insert("PATH", bin_.path());
        env.insert("HOME", bin_.path());
        env.insert("STUB_LOG", bin_.filePath("log"));
        env.insert("STUB_UID", uid);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(bin_.path());
        process.start("/bin/sh", {READER_INSTALLER});
        EXPECT_TRUE(process.waitForFinished(30000));
        report_ = process.readAllStandardOutput().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir bin_;
    std::string report_;
};

TEST_P(ReaderInstaller, InstallsWithTheSystemsPromptOrSaysWhyNot)
{
    const Case& c = GetParam();
    stub("id", 0);
    for (const auto& [name, code] : c.Tools) stub(name, code);
    EXPECT_EQ(run(c.Uid), c.ExitCode) << report_;
    EXPECT_EQ(started(), c.Started) << report_;
    for (const char* text : c.Said) EXPECT_NE(report_.find(text), std::string::npos) << text << "\n" << report_;
}

const Case kCases[] = {
    {"AuthorisedThroughPkexec", {{"apt-get", 0}, {"pkexec", 0}}, "1000", 0,
     {"pkexec apt-get install -y evince", "apt-get install -y evince"},
     {"The PDF reader evince is installed.", "\"ZORVEK-Win Operation\" again"}},
    {"PromptDismissed", {{"apt-get", 0}, {"pkexec", 126}}, "1000", 1,
     {"pkexec apt-get install -y evince"},
     {"administrator rights were not granted", "sudo apt-get install evince"}},
    {"NoAuthenticationAgent", {{"apt-get", 0}, {"pkexec", 127}}, "1000", 1,
     {"pkexec apt-get install -y evince"}, {"administrator rights were not granted"}},
    {"PackageToolFails", {{"apt-get", 100}, {"pkexec", 0}}, "1000", 1,
     {"pkexec apt-get install -y evince", "apt-get install -y evince"},
     {"apt-get stopped with exit code 100", "sudo apt-get install evince"}},
    {"RootNeedsNoPrompt", {{"apt-get", 0}, {"pkexec", 0}}, "0", 0,
     {"apt-get install -y evince"}, {"The PDF reader evince is installed."}},
    // 127 from the tool itself is its own failure, not a refused prompt.
    {"RootToolFailsWith127", {{"apt-get", 127}}, "0", 1,
     {"apt-get install -y evince"}, {"stopped with exit code 127"}},
    {"NoPkexec", {{"apt-get", 0}}, "1000", 1, {},
     {"pkexec, which asks for them, is not available", "  sudo apt-get install evince"}},
    {"NoPackageTool", {{"pkexec", 0}}, "1000", 1, {},
     {"none of the package tools", "MANUAL/ZORVEK-WIN.pdf"}},
    {"OtherPackageTool", {{"dnf", 0}, {"pkexec", 0}}, "1000", 0,
     {"pkexec dnf install -y evince", "dnf install -y evince"}, {"is installed"}},
    {"ReaderAlreadyThere", {{"okular", 0}, {"apt-get", 0}, {"pkexec", 0}}, "1000", 0, {},
     {"A PDF reader is already installed: ", "/okular", "Nothing was installed."}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderInstaller, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.What); });

} // namespace
} // namespace zorvek::testkit
