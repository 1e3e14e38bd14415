#include "system/commandline.h"
#include "codes/versiontext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zorvek {
namespace {

using Action = CommandLine::Action;

TEST(ParseCommandLine, DecidesWhatTheProgramDoes)
{
    const struct {
        std::vector<std::string> args;
        Action action;
    } cases[] = {
        {{}, Action::Run},
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--version"}, Action::Version},
        // The first of the two answering options wins; what follows is not looked at.
        {{"--version", "--help"}, Action::Version},
        {{"--help", "--bogus"}, Action::Help},
        // Qt's options reach the application object, with their values.
        {{"-platform", "offscreen"}, Action::Run},
        {{"--platform", "offscreen", "-reverse"}, Action::Run},
        {{"-style=Fusion", "-stylesheet", "/tmp/a.qss"}, Action::Run},
        {{"-session", "abc", "--version"}, Action::Version},
        // A value is consumed, so an option-looking value is not judged as an option.
        {{"-qwindowtitle", "--bogus"}, Action::Run},
        {{"--verbose"}, Action::Refuse},
        {{"-v"}, Action::Refuse},
        {{"--help=yes"}, Action::Refuse},
        {{"-platform"}, Action::Refuse},
        {{"-reverse=1"}, Action::Refuse},
        {{"capture.txt"}, Action::Refuse},
        {{"-"}, Action::Refuse},
        {{"--"}, Action::Refuse},
        {{"-platform", "offscreen", "--bogus", "--help"}, Action::Refuse},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + ' ';
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.Do, c.action) << shown;
        EXPECT_EQ(cl.Problem.empty(), c.action != Action::Refuse) << shown;
    }
}

TEST(ParseCommandLine, TheRefusalNamesTheOffendingArgument)
{
    EXPECT_EQ(ParseCommandLine({"--verbose"}).Problem, "unknown option '--verbose'");
    EXPECT_EQ(ParseCommandLine({"-platform"}).Problem, "option '-platform' needs a value");
    EXPECT_EQ(ParseCommandLine({"net.txt"}).Problem, "unexpected argument 'net.txt' (the program takes none)");
}

TEST(CommandLineTexts, HelpNamesTheOptionsAndTheSettingsFile)
{
    const std::string help = HelpText("zorvek");
    EXPECT_EQ(help.rfind("Usage: zorvek ", 0), 0u) << help;
    for (const char* part : {"--help", "--version", "zorvek.ini", "~/.config/zorvek/zorvek.ini", "features.dat"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineTexts, VersionIsTheAboutBoxLineOfThisBuild)
{
    EXPECT_EQ(VersionOutput(), "ZORVEK-Win " + VersionText(ProgramVersion()) + " (build " ZORVEK_PROJECT_VERSION ")\n");
}

// The streams the program would write to, read back after the call.
class Answer : public ::testing::Test {
protected:
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Answer() override
    {
        std::fclose(out);
        std::fclose(err);
    }
    static std::string Read(std::FILE* f)
    {
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    std::optional<int> Run(std::vector<const char*> argv)
    {
        return AnswerCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    }
};

TEST_F(Answer, HelpAndVersionGoToStandardOutputAndEndTheProgram)
{
    EXPECT_EQ(Run({"/usr/bin/zorvek", "--version"}), 0);
    EXPECT_EQ(Read(out), VersionOutput());
    EXPECT_EQ(Read(err), "");
    EXPECT_EQ(Run({"/usr/bin/zorvek", "--help"}), 0);
    EXPECT_EQ(Read(out), VersionOutput() + HelpText("zorvek"));
}

TEST_F(Answer, ABadCommandLineIsRefusedOnStandardErrorWithCode2)
{
    EXPECT_EQ(Run({"./zorvek", "--bogus"}), 2);
    EXPECT_EQ(Read(out), "");
    EXPECT_EQ(Read(err), "zorvek: unknown option '--bogus'\nTry 'zorvek --help' for more information.\n");
}

TEST_F(Answer, AnOrdinaryStartIsLeftToTheProgram)
{
    EXPECT_EQ(Run({"zorvek"}), std::nullopt);
    EXPECT_EQ(Run({"zorvek", "-platform", "offscreen"}), std::nullopt);
    EXPECT_EQ(Run({}), std::nullopt);
    EXPECT_EQ(Read(out) + Read(err), "");
}

TEST_F(Answer, AnAnswerThatCannotBeWrittenIsAFailure)
{
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(AnswerCommandLine(2, std::vector<const char*>{"zorvek", "--help"}.data(), full, err), 1);
    std::fclose(full);
    EXPECT_EQ(Read(err), "zorvek: cannot write the answer to standard output\n");
}

} // namespace
} // namespace zorvek
