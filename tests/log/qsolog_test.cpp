// The log file on disk: appended and flushed per contact, never corrupted by a crash or a
// full disk, edited and exported as the log window does.
#include "log/qsolog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "log/qso.h"
#include "settings/atomicfile.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

const std::string kHeader = AdifHeaderText("2.0.0.1", "20261218 120000");

// Leaves the reports unset and gives the station call in lower case, so the tests can see
// QsoRecord fill in 599 and write K9XYZ.
Qso Contact(const std::string& call, double mhz, const std::string& date = "20261218")
{
    Qso q;
    q.Call = call;
    q.StationCall = "k9xyz";
    q.DateOn = q.DateOff = date;
    q.TimeOn = "120000";
    q.TimeOff = "120130";
    q.Code = "BAUDOT";
    q.FrequencyMHz = mhz;
    return q;
}

std::string Read(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

TEST(QsoLog, AppendsEachContactWithTheHeaderOnceAndReadsThemBack)
{
    testkit::TempDir dir;
    const std::string path = dir.File("zorvek.adi");
    QsoLog log(path);
    ASSERT_TRUE(log.Load()) << "a missing file is an empty log";
    ASSERT_TRUE(log.Append(QsoRecord(Contact("w1aw", 14.085)), kHeader));
    ASSERT_TRUE(log.Append(QsoRecord(Contact("DL1ABC", 7.04)), kHeader));
    const std::string text = Read(path);
    EXPECT_EQ(text.find("<PROGRAMID:6>ZORVEK"), text.rfind("<PROGRAMID:6>ZORVEK")) << "one header";

    // A second QsoLog on the same path starts with nothing in memory, so what it loads is what
    // reached the disk.
    QsoLog again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Records().size(), 2u);
    const AdifRecord& first = again.Records()[0];
    EXPECT_EQ(first.Value("CALL"), "W1AW");
    EXPECT_EQ(first.Value("BAND"), "20m");
    EXPECT_EQ(first.Value("FREQ"), "14.085000");
    EXPECT_EQ(first.Value("MODE"), "RTTY");
    EXPECT_EQ(first.Value("STATION_CALLSIGN"), "K9XYZ");
    EXPECT_EQ(first.Value("RST_SENT"), "599");
    EXPECT_EQ(again.Records()[1].Value("BAND"), "40m");
}

// A crash in the middle of an append leaves a record cut short: it is the contact that was
// lost. Earlier contacts stay, and the next append does not run into the torn one.
TEST(QsoLog, ARecordCutShortByACrashCostsOnlyItself)
{
    testkit::TempDir dir;
    const std::string path = dir.File("zorvek.adi");
    // One whole record, then one that stops inside a tag, with no <EOR>. Load counts the fragment
    // as skipped and keeps the record before it.
    testkit::WriteBytes(path, kHeader + AdifRecordText(QsoRecord(Contact("W1AW", 14.085))) + "<CALL:6>DL1ABC <QSO_DA");
    QsoLog log(path);
    ASSERT_TRUE(log.Load());
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Skipped(), 1u);
    ASSERT_TRUE(log.Append(QsoRecord(Contact("G3XYZ", 21.08)), kHeader));

    QsoLog again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Records().size(), 2u);
    EXPECT_EQ(again.Records()[0].Value("CALL"), "W1AW");
    EXPECT_EQ(again.Records()[1].Value("CALL"), "G3XYZ");
    // Had the new record been written straight after "<QSO_DA", the two would have run into one,
    // with the lost contact's CALL among the fields. The equal field count shows that nothing of
    // it came along, and Skipped at 0 that the fragment has left the file.
    EXPECT_EQ(again.Records()[1].Fields().size(), QsoRecord(Contact("G3XYZ", 21.08)).Fields().size());
    EXPECT_EQ(again.Skipped(), 0u);
}

TEST(QsoLog, AFullDiskIsToldAndTheLogIsAsItWas)
{
    // On Linux /dev/full can be opened but fails each write with ENOSPC, so the error comes
    // without filling a real disk.
    QsoLog log("/dev/full");
    EXPECT_FALSE(log.Append(QsoRecord(Contact("W1AW", 14.085)), kHeader));
    EXPECT_NE(log.Error().find("/dev/full"), std::string::npos) << log.Error();
    // A contact that did not reach the file must not stay in memory either, or the records would
    // show one the disk does not hold.
    EXPECT_TRUE(log.Records().empty());
}

// The disk fills in the middle of a record: the earlier contacts stay byte for byte and the
// part written is taken back, so the next append, once there is room, follows them cleanly.
// The file size limit stands in for the full disk; it is set in a child, as it binds the
// whole process.
TEST(QsoLog, ADiskThatFillsInTheMiddleOfARecordLeavesTheEarlierContactsIntact)
{
    testkit::TempDir dir;
    const std::string path = dir.File("zorvek.adi");
    {
        QsoLog log(path);
        ASSERT_TRUE(log.Append(QsoRecord(Contact("W1AW", 14.085)), kHeader));
        ASSERT_TRUE(log.Append(QsoRecord(Contact("DL1ABC", 7.04)), kHeader));
    }
    const std::string before = Read(path);

    // A failed assertion in the child would not reach the parent, so its verdict travels as an
    // exit code: 0 when the append failed and named the file, 1 when it claimed success, 2 when
    // the error named no file. Leaving by _exit runs neither the remaining tests nor the
    // destructors of copied objects such as dir, which are the parent's to run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        // Twenty bytes more than the file has: the new record is longer, so its first part can be
        // written and the rest is refused. With no room at all, nothing would have to be taken
        // back.
        const rlim_t room = static_cast<rlim_t>(before.size() + 20);
        const rlimit limit{room, room};
        QsoLog log(path);
        // The limit has to be in force before the append; && stops at the first step that fails,
        // so nothing is appended without it.
        const bool appended = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && log.Load() &&
                              log.Append(QsoRecord(Contact("G3XYZ", 21.08)), kHeader);
        ::_exit(appended ? 1 : log.Error().find(path) != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the append claimed success on a full disk; 2: its error named no file";
    EXPECT_EQ(Read(path), before);

    // The limit ended with the child, so here the append has room.
    QsoLog log(path);
    ASSERT_TRUE(log.Load());
    ASSERT_TRUE(log.Append(QsoRecord(Contact("G3XYZ", 21.08)), kHeader));
    QsoLog again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Records().size(), 3u);
    EXPECT_EQ(again.Records()[2].Value("CALL"), "G3XYZ");
    EXPECT_EQ(again.Skipped(), 0u);
}

TEST(QsoLog, ADupeIsTheSameCallOnTheSameBand)
{
    testkit::TempDir dir;
    QsoLog log(dir.File("zorvek.adi"));
    ASSERT_TRUE(log.Append(QsoRecord(Contact("W1AW", 14.085)), kHeader));
    EXPECT_TRUE(log.IsDupe("w1aw", "20M"));
    EXPECT_FALSE(log.IsDupe("W1AW", "40m"));
    EXPECT_FALSE(log.IsDupe("W1AX", "20m"));
}

// Editing and deleting rewrite the file whole: the header, unknown fields and records the
// program could not read all stay.
TEST(QsoLog, EditingAndDeletingKeepEverythingElseOfTheFile)
{
    testkit::TempDir dir;
    const std::string path = dir.File("zorvek.adi");
    const std::string unreadable = "<CALL:x>BAD<EOR>";
    testkit::WriteBytes(path, "Written by another program <EOH>\r\n<CALL:4>W1AW <APP_X_Y:2>ab <EOR>\r\n" + unreadable +
                                  "\r\n<CALL:6>DL1ABC <EOR>\r\n");
    QsoLog log(path);
    ASSERT_TRUE(log.Load());
    ASSERT_EQ(log.Records().size(), 2u);
    // A copy is changed and handed back whole, so fields not touched, such as APP_X_Y, go along
    // with it.
    AdifRecord edited = log.Records()[0];
    edited.Set("RST_RCVD", "579");
    ASSERT_TRUE(log.Replace(0, edited));
    // Positions count the readable records alone: 1 is DL1ABC, though an unreadable record stands
    // between it and W1AW in the file.
    ASSERT_TRUE(log.Remove(1));

    const std::string text = Read(path);
    EXPECT_EQ(text.rfind("Written by another program <EOH>", 0), 0u);
    EXPECT_NE(text.find("<APP_X_Y:2>ab"), std::string::npos);
    EXPECT_NE(text.find(unreadable), std::string::npos) << "what could not be read is not thrown away";
    QsoLog again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Records().size(), 1u);
    EXPECT_EQ(again.Records()[0].Value("RST_RCVD"), "579");
    EXPECT_EQ(again.Skipped(), 1u);
}

TEST(QsoLog, ExportsADateRange)
{
    const std::vector<AdifRecord> records = {QsoRecord(Contact("W1AW", 14.085, "20261216")),
                                             QsoRecord(Contact("DL1ABC", 7.04, "20261217")),
                                             QsoRecord(Contact("G3XYZ", 21.08, "20261218"))};
    // Both ends belong to the range: of the 16th, 17th and 18th, the last two are taken. Empty
    // dates, as in the last check, set no bound.
    const AdifDocument doc = ParseAdif(ExportAdif(records, kHeader, "20261217", "20261218"));
    ASSERT_EQ(doc.Records.size(), 2u);
    EXPECT_EQ(doc.Records[0].Value("CALL"), "DL1ABC");
    EXPECT_EQ(ParseAdif(ExportAdif(records, kHeader, "", "")).Records.size(), 3u);
}

TEST(Qso, ACallADIFCannotHoldIsRefusedWithAClearWord)
{
    // The refusals differ in kind: nothing or too little to be a call, a blank inside, a '<' that
    // opens a tag in ADIF, a byte beyond ASCII, and a trailing carriage return, which is refused
    // rather than trimmed.
    const struct {
        std::string Call;
        bool Ok;
    } cases[] = {{"W1AW", true}, {"dl1abc/p", true}, {"VP2E/K9XYZ", true}, {"", false}, {"K9", false},
                 {"K9 XYZ", false}, {"K9XYZ<", false}, {std::string("K9\xC4XYZ"), false}, {"K9XYZ\r", false}};
    for (const auto& c : cases) {
        const std::string problem = CallProblem(c.Call);
        EXPECT_EQ(problem.empty(), c.Ok) << ::testing::PrintToString(c.Call) << ": " << problem;
    }
}

TEST(Qso, BandsAndModes)
{
    // The edges 14.0 and 14.35 belong to the band; 14.36 lies outside and gives an empty name.
    EXPECT_EQ(BandOfFrequency(14.0), "20m");
    EXPECT_EQ(BandOfFrequency(14.35), "20m");
    EXPECT_EQ(BandOfFrequency(14.36), "");
    EXPECT_EQ(BandOfFrequency(3.585), "80m");
    EXPECT_EQ(BandOfFrequency(28.08), "10m");
    Qso ascii = Contact("W1AW", 14.085);
    ascii.Code = "ASCII";
    ascii.FrequencyMHz.reset();
    const AdifRecord r = QsoRecord(ascii);
    EXPECT_EQ(r.Value("MODE"), "RTTY");
    EXPECT_EQ(r.Value("SUBMODE"), "ASCI");
    EXPECT_FALSE(r.Get("BAND")) << "no band without the radio's frequency";
    EXPECT_FALSE(r.Get("FREQ"));
}

TEST(QsoLog, TheFileIsBesideTheSettingsUnlessNamedWithAFullPath)
{
    // A bare name goes into the settings' directory; a full path is taken as it is. In the last
    // row the dot belongs to the directory op.d: cutting an extension there would give
    // /home/op.adi.
    const struct { const char* Settings; const char* Configured; const char* Path; } cases[] = {
        {"/opt/zorvek/zorvek.ini", "", "/opt/zorvek/zorvek.adi"},
        {"/home/op/.config/zorvek.ini", "contest.adi", "/home/op/.config/contest.adi"},
        {"/home/op/zorvek.ini", "/srv/logs/k9xyz.adi", "/srv/logs/k9xyz.adi"},
        {"zorvek.ini", "", "zorvek.adi"},
        {"/home/op.d/zorvek", "", "/home/op.d/zorvek.adi"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogFilePath(c.Settings, c.Configured), c.Path) << c.Settings;
}

} // namespace
} // namespace zorvek
