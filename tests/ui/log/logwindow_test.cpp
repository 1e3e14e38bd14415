// The log window over a log another program wrote: newest first, filtered by call, a
// field edited and a contact deleted (each written back, unknown fields kept), and an
// export of a range of dates through the file dialog.
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>

#include "log/adif.h"
#include "settings/atomicfile.h"
#include "support/mainformfixture.h"
#include "ui/log/logwindow.h"
#include "ui/log/qsologger.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// As a contest logger writes it: its own fields among the usual ones, lower-case names.
const char* const kForeignLog =
    "Exported by another logger\r\n<adif_ver:5>3.1.4<eoh>\r\n"
    "<call:6>DL1ABC<qso_date:8>20261210<time_on:4>1200<band:3>20m<freq:6>14.085<mode:4>RTTY"
    "<APP_OTHER_SCORE:2>42<eor>\r\n"
    "<call:5>OH2XX<qso_date:8>20261215<time_on:4>0800<band:3>40m<mode:4>RTTY<eor>\r\n"
    "<call:6>DL2XYZ<qso_date:8>20261212<time_on:4>2100<band:3>20m<mode:4>RTTY<eor>\r\n";

class LogWindowTest : public MainFormTest {
protected:
    std::string LogPath() const { return dir_.filePath(QStringLiteral("zorvek.adi")).toStdString(); }
    std::string Read(const std::string& path) const
    {
        std::string text;
        ReadWholeFile(path, text);
        return text;
    }
    void SetUp() override
    {
        ASSERT_TRUE(ReplaceFileAtomically(LogPath(), kForeignLog));
        WriteIni("[Settings]\nMyCall=K9XYZ\n");
        Start();
        Find("LogWindow1")->trigger();
        window_ = form_->QsoLogger().LogWindow();
        model_ = &window_->Model();
    }
    QStringList Column(int column) const
    {
        QStringList values;
        for (int row = 0; row < model_->rowCount(); ++row) values << model_->index(row, column).data().toString();
        return values;
    }
    static constexpr int kCall = 3;
    TLogWindow* window_ = nullptr;
    TQsoTableModel* model_ = nullptr;
};

TEST_F(LogWindowTest, ShowsTheContactsNewestFirstFilteredByCall)
{
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("QSO Log"));
    EXPECT_EQ(Column(kCall), QStringList({"OH2XX", "DL2XYZ", "DL1ABC"}));
    Find<QLineEdit>("LogFilterEdit")->setText(QStringLiteral("dl"));
    EXPECT_EQ(Column(kCall), QStringList({"DL2XYZ", "DL1ABC"}));

    // A contact logged meanwhile shows at once, at the top.
    Find<QLineEdit>("LogFilterEdit")->clear();
    Find<QLineEdit>("HisCallEdit")->setText(QStringLiteral("VE3ABC"));
    Find("LogQso1")->trigger();
    EXPECT_EQ(Column(kCall).value(0), QStringLiteral("VE3ABC"));
    EXPECT_EQ(model_->rowCount(), 4);
}

TEST_F(LogWindowTest, AnEditAndADeletionAreWrittenBackKeepingWhatTheProgramDoesNotKnow)
{
    // DL1ABC is the last row; its call corrected.
    ASSERT_TRUE(model_->setData(model_->index(2, kCall), QStringLiteral("dl1abd"), Qt::EditRole));
    AdifDocument log = ParseAdif(Read(LogPath()));
    ASSERT_EQ(log.Records.size(), 3u);
    EXPECT_EQ(log.Records[0].Value("CALL"), "DL1ABD");
    EXPECT_EQ(log.Records[0].Value("APP_OTHER_SCORE"), "42") << "an unknown field is kept";
    EXPECT_EQ(log.Header, "Exported by another logger\r\n<adif_ver:5>3.1.4<eoh>") << "the header as it was";

    // A call the log cannot hold: refused in words, the file as it was.
    const std::string before = Read(LogPath());
    EXPECT_FALSE(model_->setData(model_->index(2, kCall), QStringLiteral("DL 1"), Qt::EditRole));
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages.back().Text.toStdString(),
              "'DL 1' cannot be logged: a call holds only letters, digits and '/', and ADIF cannot hold the rest.");
    EXPECT_EQ(Read(LogPath()), before);

    // Delete the top row (OH2XX), once the operator said No and then Yes.
    auto* table = Find<QTableView>("LogTable");
    table->selectRow(0);
    platform_.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    window_->DeleteSelected();
    EXPECT_EQ(ParseAdif(Read(LogPath())).Records.size(), 3u) << "No keeps it";
    window_->DeleteSelected();
    EXPECT_EQ(platform_.Messages.back().Text,
              QStringLiteral("Delete the contact with OH2XX on 20261215 at 0800 from the log?"));
    log = ParseAdif(Read(LogPath()));
    ASSERT_EQ(log.Records.size(), 2u);
    EXPECT_EQ(log.Records[0].Value("CALL"), "DL1ABD");
    EXPECT_EQ(log.Records[1].Value("CALL"), "DL2XYZ");
    EXPECT_EQ(Column(kCall), QStringList({"DL2XYZ", "DL1ABD"}));
}

TEST_F(LogWindowTest, ExportsARangeOfDatesOrTheWholeLog)
{
    const std::string range = dir_.filePath(QStringLiteral("range.adi")).toStdString();
    const std::string whole = dir_.filePath(QStringLiteral("whole.adi")).toStdString();
    Find<QLineEdit>("ExportFromEdit")->setText(QStringLiteral("20261211"));
    Find<QLineEdit>("ExportToEdit")->setText(QStringLiteral("20261215"));
    platform_.FileNames = {QString::fromStdString(range)};
    window_->Export();
    ASSERT_EQ(platform_.FileDialogs.size(), 1u);
    EXPECT_EQ(platform_.FileDialogs.back().Filter, QStringLiteral("ADIF files (*.adi)"));
    AdifDocument exported = ParseAdif(Read(range));
    ASSERT_EQ(exported.Records.size(), 2u);
    EXPECT_EQ(exported.Records[0].Value("CALL"), "OH2XX");
    EXPECT_EQ(exported.Records[1].Value("CALL"), "DL2XYZ");
    EXPECT_NE(exported.Header.find("<PROGRAMID:6>ZORVEK"), std::string::npos);

    Find<QLineEdit>("ExportFromEdit")->clear();
    Find<QLineEdit>("ExportToEdit")->clear();
    platform_.FileNames = {QString::fromStdString(whole)};
    window_->Export();
    exported = ParseAdif(Read(whole));
    ASSERT_EQ(exported.Records.size(), 3u);
    EXPECT_EQ(exported.Records[0].Value("APP_OTHER_SCORE"), "42");

    // A date that is none is told before any dialog; a cancelled dialog writes nothing.
    Find<QLineEdit>("ExportFromEdit")->setText(QStringLiteral("15.12.2026"));
    window_->Export();
    EXPECT_EQ(platform_.FileDialogs.size(), 2u);
    ASSERT_EQ(platform_.Messages.size(), 1u);
    Find<QLineEdit>("ExportFromEdit")->clear();
    window_->Export();  // no file name: cancelled
    EXPECT_EQ(platform_.FileDialogs.size(), 3u);
    EXPECT_EQ(platform_.Messages.size(), 1u);
}

} // namespace
} // namespace zorvek
