// The signal browser's pane in the main window: View > Signal Browser kept in [Audio], the
// rows as the port's browser reports them, a click or Enter retuning the main receiver (the
// line's rate only when asked), a double click on a callsign filling the HisCall box, and
// the rows marked on the waterfall.
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "codes/baudotencoder.h"
#include "settings/inifile.h"
#include "support/faketuningfeed.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "support/scripteddriver.h"
#include "ui/main/modecontrols.h"
#include "ui/tuning/signalbrowserpane.h"
#include "ui/tuning/tuningdisplay.h"

namespace zorvek {
namespace {

class SignalBrowserWindow : public testkit::MainFormTest {
protected:
    testkit::ScriptedDriver driver_;
    testkit::FakeTuningFeed feed_;  // outlives the window
    SignalBrowserWindow()
    {
        seams_.MakeDriver = [this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver_); };
    }
    ~SignalBrowserWindow() override { form_.reset(); }

    TSignalBrowserPane* Pane() const { return Find<TSignalBrowserPane>("SignalBrowserPane"); }
    QTableView* Table() const { return Find<QTableView>("SignalBrowserTable"); }
    QString Cell(int row, int column) const { return Table()->model()->index(row, column).data().toString(); }

    // Two stations as the port's browser lists them, with their text so far.
    void TwoStations()
    {
        feed_.Browsed.Signals = {{1, {1275, 170, false}, 45.45, 12, 3.0, 0.0}, {2, {2125, 850, true}, 75, 6, 5.0, 4.0}};
        feed_.Browsed.Codes = {{1, BaudotEncoder().EncodeTransmitText("RYRY\r\nCQ DE DL1ABC/P K")},
                              {2, BaudotEncoder().EncodeTransmitText("QST DE W1AW")}};
    }
};

TEST_F(SignalBrowserWindow, TheViewMenuShowsItAndTheChoiceIsKept)
{
    WriteIni("[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n");
    Start();
    Show();
    EXPECT_FALSE(Pane()->isVisible());
    Find("SignalBrowserMenu")->trigger();
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_TRUE(Find("SignalBrowserMenu")->isChecked());
    EXPECT_EQ(form_->Settings().SignalBrowser, "ON");
    ASSERT_TRUE(form_->SaveSettings());
    form_.reset();
    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), "Audio", "SignalBrowser", "<missing>"), "ON");
    Start();
    Show();
    EXPECT_TRUE(Pane()->isVisible());
}

TEST_F(SignalBrowserWindow, RowsFollowTheFeedAndAClickRetunesTheMainReceiver)
{
    WriteIni("[Settings]\r\nRate=50\r\n[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n[Audio]\r\nSignalBrowser=ON\r\n");
    Start();
    Show();
    Pane()->SetFeed(&feed_);
    form_->TuningDisplay().SetFeed(&feed_);
    EXPECT_TRUE(feed_.Browsing) << "the port runs the browser while the pane is shown";
    EXPECT_TRUE(Pane()->Reading());
    TwoStations();
    Pane()->ReadFeed();
    ASSERT_EQ(Table()->model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, TSignalBrowserModel::Audio), "1275 Hz");
    EXPECT_EQ(Cell(0, TSignalBrowserModel::Shift), "170");
    EXPECT_EQ(Cell(0, TSignalBrowserModel::Rate), "45.45");
    EXPECT_EQ(Cell(0, TSignalBrowserModel::Snr), "12 dB");
    EXPECT_EQ(Cell(0, TSignalBrowserModel::Text), "CQ DE DL1ABC/P K") << "the last line";
    // The AFC has moved the second station's receiver by 4 Hz: shown where it is now.
    EXPECT_EQ(Cell(1, TSignalBrowserModel::Audio), "2129 Hz");
    EXPECT_EQ(Cell(1, TSignalBrowserModel::Shift), "850 R");
    // The rows are marked on the waterfall.
    EXPECT_EQ(form_->TuningDisplay().Browsed(),
              (std::vector<ModemTones>{{1275, 170, false}, {2125, 850, true}}));

    // Text as it comes: the row's line grows.
    feed_.Browsed.Codes = {{2, BaudotEncoder().EncodeTransmitText(" QST")}};
    Pane()->ReadFeed();
    EXPECT_EQ(Cell(1, TSignalBrowserModel::Text), "QST DE W1AW QST");

    // A click on the second row: tones, shift and rate of the main receiver; the line's
    // rate stays.
    const QRect second = Table()->visualRect(Table()->model()->index(1, TSignalBrowserModel::Audio));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_FALSE(feed_.Set.empty());
    EXPECT_EQ(feed_.Set.back(), (ModemTones{2129, 850, true}));
    EXPECT_EQ(feed_.ReceiveBauds, std::vector<double>{75});
    EXPECT_EQ(form_->TuningDisplay().Tones(), (ModemTones{2129, 850, true}));
    EXPECT_EQ(form_->Settings().Audio.MarkHz, 2129);
    EXPECT_EQ(form_->Settings().Rate, "50");

    // Enter on the first row, with "Transmit at its rate": the line follows too.
    Find<QCheckBox>("SignalBrowserRateFollows")->setChecked(true);
    Table()->setCurrentIndex(Table()->model()->index(0, 0));
    QTest::keyClick(Table(), Qt::Key_Return);
    EXPECT_EQ(feed_.Set.back(), (ModemTones{1275, 170, false}));
    EXPECT_EQ(feed_.ReceiveBauds.back(), 45.45);
    EXPECT_EQ(form_->Settings().Rate, "45");

    // A station gone from the browser leaves the list and the waterfall.
    feed_.Browsed.Signals.erase(feed_.Browsed.Signals.begin());
    Pane()->ReadFeed();
    EXPECT_EQ(Table()->model()->rowCount(), 1);
    EXPECT_EQ(form_->TuningDisplay().Browsed().size(), 1u);
}

TEST_F(SignalBrowserWindow, ADoubleClickOnACallsignFillsTheHisCallBox)
{
    WriteIni("[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n[Audio]\r\nSignalBrowser=ON\r\n");
    Start();
    Show();
    Pane()->SetFeed(&feed_);
    TwoStations();
    Pane()->ReadFeed();
    const QModelIndex text = Table()->model()->index(0, TSignalBrowserModel::Text);
    const QRect cell = Table()->visualRect(text);
    // Over the "DL1ABC/P" of "CQ DE DL1ABC/P K": the whole word, with its /P.
    const QFontMetrics metrics(Table()->font());
    const int x = cell.left() + 4 + metrics.horizontalAdvance(QStringLiteral("CQ DE DL1A"));
    QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
    EXPECT_EQ(Find<QLineEdit>("HisCallEdit")->text(), "DL1ABC/P");
}

} // namespace
} // namespace zorvek
