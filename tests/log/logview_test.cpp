// The log window's order, filter and field checks.
#include "log/logview.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

// An empty date leaves QSO_DATE out of the record altogether, which makes the contact without a
// date for the sorting test.
AdifRecord Rec(const char* call, const char* date, const char* time)
{
    AdifRecord r;
    r.Set("CALL", call);
    if (*date) r.Set("QSO_DATE", date);
    r.Set("TIME_ON", time);
    return r;
}

TEST(LogView, NewestFirstWithTheFilterByCall)
{
    const std::vector<AdifRecord> records = {
        Rec("DL1ABC", "20261217", "2359"),    // 0
        Rec("K9XYZ", "20261218", "000130"),   // 1
        Rec("dl1abc", "20261218", "0001"),    // 2: the same minute as 1, later in the file
        Rec("OH2XX", "", "1200"),             // 3: no date
        Rec("G4ABC", "20261216", "120000"),   // 4: imported later, older
    };
    // The numbers are places in records. Times are compared to the minute: 000130 and 0001 tie,
    // and of the two the one later in the file comes first. Record 4 sorts by its date although it
    // was added late, and record 3, with no date, goes last.
    EXPECT_EQ(NewestFirst(records, ""), (std::vector<std::size_t>{2, 1, 0, 4, 3}));
    EXPECT_EQ(NewestFirst(records, "Dl1"), (std::vector<std::size_t>{2, 0}));
    // The filter matches anywhere in the call, in any case, and keeps the order: "ABC" ends
    // DL1ABC, dl1abc and G4ABC.
    EXPECT_EQ(NewestFirst(records, "ABC"), (std::vector<std::size_t>{2, 0, 4}));
    EXPECT_TRUE(NewestFirst(records, "W1AW").empty());
    EXPECT_TRUE(NewestFirst({}, "").empty());
}

TEST(LogView, AnEditIsCheckedAndAFrequencyCarriesItsBand)
{
    const struct {
        const char* Field;
        const char* Value;
        const char* Problem;  // empty: taken
        const char* Stored;   // the field afterwards
    } cases[] = {
        {"CALL", " dl1abc ", "", "DL1ABC"},
        {"call", "DL1\xE9", "'DL1\xE9' cannot be logged: a call holds only letters, digits and '/', and ADIF cannot hold the rest.", "K9XYZ"},
        {"QSO_DATE", "20261231", "", "20261231"},
        {"QSO_DATE", "2026-12-31", "'2026-12-31' is no date: write it as YYYYMMDD (20261218).", "20261218"},
        {"TIME_ON", "0930", "", "0930"},
        {"TIME_ON", "9:30", "'9:30' is no time: write it as HHMM or HHMMSS, in UTC.", "120000"},
        {"SRX_STRING", "5NN 14", "", "5NN 14"},
        {"SRX_STRING", "", "", "<none>"},
        {"COMMENT", "caf\xE9", "'caf\xE9' cannot be logged: ADIF holds only plain ASCII letters, digits and signs.", "<none>"},
        {"FREQ", "7.040", "", "7.040"},
        {"FREQ", "14,085", "'14,085' is no frequency: write it in MHz (14.085).", "14.085000"},
    };
    for (const auto& c : cases) {
        AdifRecord r;
        r.Set("CALL", "K9XYZ");
        r.Set("QSO_DATE", "20261218");
        r.Set("TIME_ON", "120000");
        r.Set("BAND", "20m");
        r.Set("FREQ", "14.085000");
        r.Set("SRX_STRING", "001");
        EXPECT_EQ(EditLogField(r, c.Field, c.Value), c.Problem) << c.Field << " " << c.Value;
        EXPECT_EQ(r.Get(c.Field).value_or("<none>"), c.Stored) << c.Field << " " << c.Value;
        if (std::string(c.Field) == "FREQ") {
            // BAND must move with FREQ: 7.040 turns 20m into 40m, while the refused 14,085 leaves
            // both fields alone.
            EXPECT_EQ(r.Value("BAND"), *c.Problem ? "20m" : "40m");
        }
    }
}

} // namespace
} // namespace zorvek
