/*
 * Checks the start-up command line at three levels: what the parser decides, the text of the help
 * and version answers, and the complete call that writes to a stream and returns an exit code. The
 * parser tests pass arguments without the program name, while the complete call takes a whole argv
 * beginning with the program's path. An empty optional means the program should start normally; 0,
 * 1 and 2 stand for an answer, a failed write and a refusal. The fixture's two temporary files
 * stay open for a whole test, so the output of successive calls adds up in them.
 */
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
    // Arguments are judged from left to right and the first answer or error settles the result. In
    // the last row --bogus is reached before --help, so the row is refused, although --help
    // followed by --bogus is answered.
    const struct {
        std::vector<std::string> Args;
        Action Decided;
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
        for (const auto& a : c.Args) shown += a + ' ';
        const CommandLine cl = ParseCommandLine(c.Args);
        EXPECT_EQ(cl.Do, c.Decided) << shown;
        // Problem must be filled exactly when the decision is Refuse, so the two fields can never
        // contradict each other.
        EXPECT_EQ(cl.Problem.empty(), c.Decided != Action::Refuse) << shown;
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
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with check.
    EXPECT_EQ(help.rfind("Usage: zorvek ", 0), 0u) << help;
    for (const char* part : {"--help", "--version", "zorvek.ini", "~/.config/zorvek/zorvek.ini", "features.dat"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineTexts, VersionIsTheAboutBoxLineOfThisBuild)
{
    // The literals are joined by the preprocessor's neighbours rule, so ZORVEK_PROJECT_VERSION has
    // to expand to a string literal, not to a number.
    EXPECT_EQ(VersionOutput(), "ZORVEK-Win " + VersionText(ProgramVersion()) + " (build " ZORVEK_PROJECT_VERSION ")\n");
}

// The streams the program would write to, read back after the call.
class Answer : public ::testing::Test {
protected:
    std::FILE* out_ = std::tmpfile();
    std::FILE* err_ = std::tmpfile();
    ~Answer() override
    {
        std::fclose(out_);
        std::fclose(err_);
    }
    // Reading on to the end of the file matters twice: it returns everything written since the
    // test began, and C allows a write straight after a read on such a stream only when the read
    // met the end.
    static std::string Read(std::FILE* f)
    {
        std::rewind(f);
        std::string text;
        // The character is kept as an int because a byte 0xFF stored in a char could be taken for
        // EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    // The vector carries no closing null pointer as a real argv does, so the count is the only
    // bound. An empty vector gives a count of 0.
    std::optional<int> Run(std::vector<const char*> argv)
    {
        return AnswerCommandLine(static_cast<int>(argv.size()), argv.data(), out_, err_);
    }
};

TEST_F(Answer, HelpAndVersionGoToStandardOutputAndEndTheProgram)
{
    EXPECT_EQ(Run({"/usr/bin/zorvek", "--version"}), 0);
    EXPECT_EQ(Read(out_), VersionOutput());
    EXPECT_EQ(Read(err_), "");
    EXPECT_EQ(Run({"/usr/bin/zorvek", "--help"}), 0);
    // The version text from the first call is still in the file, hence the sum.
    EXPECT_EQ(Read(out_), VersionOutput() + HelpText("zorvek"));
}

TEST_F(Answer, ABadCommandLineIsRefusedOnStandardErrorWithCode2)
{
    EXPECT_EQ(Run({"./zorvek", "--bogus"}), 2);
    EXPECT_EQ(Read(out_), "");
    EXPECT_EQ(Read(err_), "zorvek: unknown option '--bogus'\nTry 'zorvek --help' for more information.\n");
}

TEST_F(Answer, AnOrdinaryStartIsLeftToTheProgram)
{
    EXPECT_EQ(Run({"zorvek"}), std::nullopt);
    EXPECT_EQ(Run({"zorvek", "-platform", "offscreen"}), std::nullopt);
    EXPECT_EQ(Run({}), std::nullopt);
    EXPECT_EQ(Read(out_) + Read(err_), "");
}

TEST_F(Answer, AnAnswerThatCannotBeWrittenIsAFailure)
{
    // Opening /dev/full succeeds but writes to it fail for lack of space. With a buffered stream
    // that may show only at the flush, so the result 1 needs more than a check of the first output
    // call.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(AnswerCommandLine(2, std::vector<const char*>{"zorvek", "--help"}.data(), full, err_), 1);
    std::fclose(full);
    EXPECT_EQ(Read(err_), "zorvek: cannot write the answer to standard output\n");
}

// A command handed over by the entry (--decode-audio): it takes its option and everything
// after it, Qt's options before it still pass, and its refusal reads like any other.
TEST_F(Answer, AnAnsweringCommandGetsItsArgumentsAndItsRefusal)
{
    std::vector<std::string> checked, ran;
    AnsweringCommand command;
    command.Option = "--decode";
    command.Usage = "--decode FILE";
    command.Help = "      --decode FILE  decode it\n";
    // An empty string accepts the arguments; other text becomes the refusal. The list starts with
    // the option itself, so a size below 2 means the file is missing.
    command.Check = [&](const std::vector<std::string>& args) {
        checked = args;
        return args.size() < 2 ? std::string("--decode needs a file") : std::string();
    };
    command.Run = [&](const std::vector<std::string>& args, std::FILE* o, std::FILE*, const std::string& program) {
        ran = args;
        std::fputs(program.c_str(), o);
        // A value unlike the usual 0, 1 and 2 shows that the command's own result is passed
        // through.
        return 7;
    };

    EXPECT_EQ(AnswerCommandLine(5, std::vector<const char*>{"/bin/zorvek", "-style", "Fusion", "--decode", "a.wav"}.data(),
                                out_, err_, &command),
              7);
    EXPECT_EQ(checked, (std::vector<std::string>{"--decode", "a.wav"}));
    EXPECT_EQ(ran, checked);
    EXPECT_EQ(Read(out_), "zorvek");

    EXPECT_EQ(AnswerCommandLine(2, std::vector<const char*>{"zorvek", "--decode"}.data(), out_, err_, &command), 2);
    EXPECT_EQ(Read(err_), "zorvek: --decode needs a file\nTry 'zorvek --help' for more information.\n");
    // Without the command its option is unknown.
    EXPECT_EQ(ParseCommandLine({"--decode", "a.wav"}).Do, Action::Refuse);

    EXPECT_EQ(AnswerCommandLine(2, std::vector<const char*>{"zorvek", "--help"}.data(), out_, err_, &command), 0);
    const std::string help = HelpText("zorvek", &command);
    // The leading "zorvek" was printed by the command's Run in the first call.
    EXPECT_EQ(Read(out_), "zorvek" + help);
    EXPECT_NE(help.find("\n       zorvek --decode FILE\n"), std::string::npos) << help;
    EXPECT_NE(help.find(command.Help), std::string::npos) << help;
    EXPECT_EQ(HelpText("zorvek").find("--decode"), std::string::npos);
}

} // namespace
} // namespace zorvek
