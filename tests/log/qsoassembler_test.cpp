// The "Log QSO" command's decisions: the contact's start and end, the record's fields from
// the window's boxes, refusals in the operator's words, and the dupe word.
#include "log/qsoassembler.h"

#include <gtest/gtest.h>

#include "codes/clock.h"
#include "log/qsolog.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

using namespace std::chrono;

// A clock the tests move by hand through Now. Local time equals UTC, with no bias. The assembler
// must see each later change of Now, so the clock is made before it and has to outlive it.
class UtcClockAt final : public Clock {
public:
    local_seconds LocalNow() const override { return local_seconds(Now.time_since_epoch()); }
    int TimeZoneBiasMinutes() const override { return 0; }
    sys_seconds UtcNow() const override { return Now; }
    // Half a minute before midnight, so a contact a few seconds long already ends on the next
    // date.
    sys_seconds Now = sys_days(2026y / December / 18) + hours(23) + minutes(59) + seconds(30);
};

// The frequency stays unset unless a test gives one; a contact made from these boxes alone has no
// band.
QsoInputs Boxes(const std::string& call)
{
    QsoInputs in;
    in.HisCall = call;
    in.MyCall = "K9XYZ";
    in.Code = "BAUDOT";
    in.RstSent = "599";
    in.RstReceived = "579";
    return in;
}

TEST(QsoAssembler, TheContactBeginsAtTheFirstTransmissionToTheCallElseWhenTheBoxWasFilled)
{
    UtcClockAt clock;
    QsoAssembler a(clock);
    a.TransmissionBegan();  // a CQ before anyone answered: no contact yet
    clock.Now += seconds(20);
    a.HisCallChanged("dl1abc");  // filled at 23:59:50 while listening
    clock.Now += seconds(15);
    {
        // Assembling does not close the contact; that takes Logged. The clock stands at 23:59:30 +
        // 20 s + 15 s = 00:00:05, so the end needs a date of its own, a day after the start.
        const auto r = a.Assemble(Boxes("dl1abc"));
        ASSERT_TRUE(r.Contact) << r.Problem;
        EXPECT_EQ(r.Contact->DateOn + " " + r.Contact->TimeOn, "20261218 235950") << "not called yet: filled";
        EXPECT_EQ(r.Contact->DateOff + " " + r.Contact->TimeOff, "20261219 000005") << "off is now, past midnight";
    }
    a.TransmissionBegan();  // 00:00:05: we call him
    clock.Now += minutes(2);
    a.TransmissionBegan();  // a later over does not move the start
    a.HisCallChanged("DL1ABC ");  // the same call retyped keeps the start
    clock.Now += minutes(1);
    {
        const auto r = a.Assemble(Boxes("DL1ABC"));
        ASSERT_TRUE(r.Contact);
        EXPECT_EQ(r.Contact->TimeOn, "000005");
        EXPECT_EQ(r.Contact->TimeOff, "000305");
    }
    a.Logged();
    clock.Now += minutes(1);
    // Logged came at 00:03:05, and that moment is the new start, although the clock has since gone
    // on to 00:04:05 and the call is the same.
    EXPECT_EQ(a.Assemble(Boxes("DL1ABC")).Contact->TimeOn, "000305") << "after logging, a new contact";

    a.HisCallChanged("OH2XX");  // a new call starts again, its first transmission not yet made
    clock.Now += minutes(1);
    EXPECT_EQ(a.Assemble(Boxes("OH2XX")).Contact->TimeOn, "000405");
    // G4ABC is not the tracked OH2XX, so the tracked start, 00:04:05, must not be lent to it.
    EXPECT_EQ(a.Assemble(Boxes("G4ABC")).Contact->TimeOn, "000505") << "a call the tracker never saw begins now";
}

TEST(QsoAssembler, TheRecordHoldsTheBoxesAndRefusesWhatAdifCannotHold)
{
    UtcClockAt clock;
    QsoAssembler a(clock);
    // Several boxes come in an awkward shape: the call in lower case with blanks round it, the
    // report sent empty, which becomes 599, and an exchange whose inner blank must stay when the
    // outer ones go. 14.0835 MHz is written with six decimals.
    QsoInputs in = Boxes(" ve3abc ");
    in.Code = "ASCII";
    in.RstSent = "";
    in.ExchangeSent = "001";
    in.ExchangeReceived = " 4 ON ";
    in.FrequencyMHz = 14.0835;
    a.HisCallChanged(in.HisCall);
    const auto r = a.Assemble(in);
    ASSERT_TRUE(r.Contact) << r.Problem;
    const AdifRecord rec = QsoRecord(*r.Contact);
    const struct { const char* Name; const char* Value; } fields[] = {
        {"CALL", "VE3ABC"},     {"STATION_CALLSIGN", "K9XYZ"}, {"MODE", "RTTY"},     {"SUBMODE", "ASCI"},
        {"BAND", "20m"},        {"FREQ", "14.083500"},         {"RST_SENT", "599"},  {"RST_RCVD", "579"},
        {"STX_STRING", "001"},  {"SRX_STRING", "4 ON"},        {"QSO_DATE", "20261218"}, {"TIME_OFF", "235930"},
    };
    for (const auto& f : fields) EXPECT_EQ(rec.Get(f.Name), std::optional<std::string>(f.Value)) << f.Name;

    in.MyCall = "CALL NOT SET";
    EXPECT_EQ(QsoRecord(*a.Assemble(in).Contact).Get("STATION_CALLSIGN"), std::nullopt)
        << "no own call set: none written rather than a wrong one";

    const struct { const char* Call; const char* Exchange; const char* Problem; } refused[] = {
        {"", "", "There is no call to log: fill in the HisCall box."},
        {"DL1\xC4X", "", "'DL1\xC4X' cannot be logged: a call holds only letters, digits and '/', and ADIF cannot hold the rest."},
        {"K9", "", "'K9' cannot be logged: a call is 3 to 20 letters, digits and '/'."},
        {"K9ABC", "5NN \xB0", "'5NN \xB0' cannot be logged: ADIF holds only plain ASCII letters, digits and signs."},
    };
    for (const auto& c : refused) {
        QsoInputs bad = Boxes(c.Call);
        bad.ExchangeReceived = c.Exchange;
        // Contact and Problem are alternatives: a refusal has no contact, but a sentence that
        // quotes the text at fault, or names the box when that is empty.
        const auto result = a.Assemble(bad);
        EXPECT_FALSE(result.Contact) << c.Call;
        EXPECT_EQ(result.Problem, c.Problem);
    }
}

TEST(QsoAssembler, ADupeIsTheSameCallOnTheSameBand)
{
    testkit::TempDir dir;
    QsoLog log(dir.File("zorvek.adi"));
    UtcClockAt clock;
    QsoAssembler a(clock);
    QsoInputs on20 = Boxes("DL1ABC");
    on20.FrequencyMHz = 14.085;
    ASSERT_TRUE(log.Append(QsoRecord(*a.Assemble(on20).Contact), AdifHeaderText("1", "20261218 000000")));
    ASSERT_TRUE(log.Append(QsoRecord(*a.Assemble(Boxes("OH2XX")).Contact), AdifHeaderText("1", "20261218 000000")));

    // Bands are compared, not frequencies: 14.09 and 14.085 are both 20m, 7.04 is not. A missing
    // frequency matches a contact logged without one, as OH2XX was, but not DL1ABC on 20m. An
    // empty call gives no word.
    const struct { const char* Call; std::optional<double> Mhz; const char* Word; } cases[] = {
        {"dl1abc", 14.09, "DUPE"}, {"DL1ABC", 7.04, ""}, {"DL1ABC", std::nullopt, ""},
        {"OH2XX", std::nullopt, "DUPE"}, {"OH2XX", 14.08, ""}, {"K9ABC", 14.09, ""}, {"", std::nullopt, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DupeWord(log, c.Call, c.Mhz), c.Word) << c.Call;
}

} // namespace
} // namespace zorvek
