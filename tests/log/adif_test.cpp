// ADIF as other programs and hand edits write it: read leniently, written back unchanged.
#include "log/adif.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(Adif, ReadsWhatOtherProgramsWrite)
{
    // A usable length is obeyed, so "a <b> c" is seven characters of value and its '<' opens no
    // tag. An unusable one, "x" or twenty nines, which no 64-bit number can hold, costs that
    // record alone: reading goes on after its <EOR>.
    const struct {
        const char* Name;
        std::string Text;
        std::vector<std::string> Calls;  // CALL of each record read
        std::size_t Skipped;
    } cases[] = {
        {"plain", "<CALL:5>K9XYZ<EOR><CALL:4>W1AW<EOR>", {"K9XYZ", "W1AW"}, 0},
        {"names in any case, a type, text between fields", "<call:5:S>K9XYZ some remark <Band:3>20m <eor>\r\n",
         {"K9XYZ"}, 0},
        {"a value holding '<', counted by its length", "<CALL:5>K9XYZ<COMMENT:7>a <b> c<EOR>", {"K9XYZ"}, 0},
        {"a header before <EOH>", "Log of K9XYZ <ADIF_VER:5>3.1.4 <EOH>\n<CALL:4>W1AW<EOR>", {"W1AW"}, 0},
        {"a length that is no number, the next record kept", "<CALL:x>K9XYZ<EOR><CALL:4>W1AW<EOR>", {"W1AW"}, 1},
        {"a value cut by the end of the file", "<CALL:4>W1AW<EOR><CALL:9>K9X", {"W1AW"}, 1},
        {"no <EOR> at the end", "<CALL:4>W1AW<EOR><CALL:5>K9XYZ", {"W1AW"}, 1},
        {"an empty record between two", "<CALL:4>W1AW<EOR><EOR><CALL:5>K9XYZ<EOR>", {"W1AW", "K9XYZ"}, 0},
        {"a huge length", "<CALL:99999999999999999999>X<EOR><CALL:4>W1AW<EOR>", {"W1AW"}, 1},
        {"nothing but text", "no log here", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const AdifDocument doc = ParseAdif(c.Text);
        std::vector<std::string> calls;
        for (const AdifRecord& r : doc.Records) calls.push_back(r.Value("CALL"));
        EXPECT_EQ(calls, c.Calls);
        EXPECT_EQ(doc.Skipped, c.Skipped);
        // Skipped must be the sum of the two places where lost text is recorded: the Unreadable
        // entries, and TornTail, which counts for at most one and is npos when nothing was cut off
        // at the end.
        EXPECT_EQ(doc.Unreadable.size() + (doc.TornTail != std::string::npos ? 1 : 0), c.Skipped);
    }
}

TEST(Adif, UnknownFieldsAreWrittenBackUnchanged)
{
    // The value of APP_OTHER_X is three characters long, so its '<' is data. The lower-case name,
    // the type letters and the blanks between fields must survive; the line end after <EOR> is
    // added on writing.
    const std::string text = "<call:5>K9XYZ <APP_OTHER_X:3:S>a<b <QSO_DATE:8:D>20261218 <EOR>";
    const AdifDocument doc = ParseAdif(text);
    ASSERT_EQ(doc.Records.size(), 1u);
    const std::string written = AdifRecordText(doc.Records[0]);
    EXPECT_EQ(written, "<call:5>K9XYZ <APP_OTHER_X:3:S>a<b <QSO_DATE:8:D>20261218 <EOR>\r\n");
    const AdifDocument again = ParseAdif(written);
    ASSERT_EQ(again.Records.size(), 1u);
    EXPECT_EQ(again.Records[0].Value("app_other_x"), "a<b");
}

TEST(Adif, AHeaderIsFoundOnlyBeforeTheFirstRecord)
{
    const AdifDocument doc = ParseAdif(AdifHeaderText("2.0.0.1", "20261218 120000") + "<CALL:4>W1AW<EOR>\r\n");
    EXPECT_NE(doc.Header.find("<PROGRAMID:6>ZORVEK"), std::string::npos);
    EXPECT_NE(doc.Header.find("<CREATED_TIMESTAMP:15>20261218 120000"), std::string::npos);
    ASSERT_EQ(doc.Records.size(), 1u);
    // With no <EOH> the text is records from its first byte; taking it for a header would lose the
    // contact.
    EXPECT_TRUE(ParseAdif("<CALL:4>W1AW<EOR>").Header.empty());
}

} // namespace
} // namespace zorvek
