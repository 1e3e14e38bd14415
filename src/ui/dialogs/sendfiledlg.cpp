/*
 * Shows a name, a gauge moved from outside and a single button. Prepare sets the name and the
 * gauge's maximum, then each AdvanceProgress adds one step until FinishProgress fills the gauge
 * and recaptions the button. The button and Escape both go through CancelBtnClick. Showing and
 * hiding reset the gauge's value but not its maximum, so Prepare may come before the showing.
 */
#include "ui/dialogs/sendfiledlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvek {

TSendFileDlg::TSendFileDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SendFileDlg"));
    setWindowTitle(QStringLiteral("Sending..."));

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(bevel);
    grid->addWidget(new QLabel(QStringLiteral("File Name:"), bevel), 0, 0);
    FileNameLabel = new QLabel(bevel);
    FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    // A name containing markup, such as "<b>.txt", must appear literally; by default QLabel
    // guesses the format.
    FileNameLabel->setTextFormat(Qt::PlainText);
    FileNameLabel->setMinimumWidth(200);
    grid->addWidget(FileNameLabel, 0, 1);
    auto* progressCaption = new QLabel(QStringLiteral("Progress:"), bevel);
    grid->addWidget(progressCaption, 1, 0);
    DownloadGauge = new QProgressBar(bevel);
    // Named for assistive tools, which read its value as the per cent sent.
    DownloadGauge->setAccessibleName(QStringLiteral("Progress"));
    progressCaption->setBuddy(DownloadGauge);
    DownloadGauge->setObjectName(QStringLiteral("DownloadGauge"));
    DownloadGauge->setOrientation(Qt::Horizontal);
    DownloadGauge->setRange(0, 100);
    DownloadGauge->setValue(0);
    QPalette blue = DownloadGauge->palette();
    blue.setColor(QPalette::Highlight, QColor(0, 0, 255));
    DownloadGauge->setPalette(blue);
    grid->addWidget(DownloadGauge, 1, 1);

    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("Button1"));
    CancelBtn->setDefault(true);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevel);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    // The window keeps to its size hint: it widens for a long name and can't be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSendFileDlg::Prepare(const QString& fileName, int maximum)
{
    FileNameLabel->setText(fileName);
    DownloadGauge->setMaximum(maximum);
}

void TSendFileDlg::AdvanceProgress()
{
    // Stops at the maximum: with 3, a fourth call leaves the gauge at 3.
    if (DownloadGauge->value() < DownloadGauge->maximum()) DownloadGauge->setValue(DownloadGauge->value() + 1);
}

void TSendFileDlg::FinishProgress(const QString& caption)
{
    // Fills the gauge even if fewer steps arrived, say 37 of 40.
    DownloadGauge->setValue(DownloadGauge->maximum());
    CancelBtn->setText(caption);
}

void TSendFileDlg::CancelBtnClick()
{
    // Emitted before closing, so directly connected slots run first. The result is Accepted for
    // either caption and can't tell them apart.
    emit Stopped();
    done(QDialog::Accepted);
}

// Escape closes the window as the button does.
void TSendFileDlg::reject() { CancelBtnClick(); }

void TSendFileDlg::showEvent(QShowEvent* event)
{
    // Undoes the caption FinishProgress left from an earlier showing.
    CancelBtn->setText(QStringLiteral("&Cancel"));
    DownloadGauge->setValue(0);
    QDialog::showEvent(event);
}

void TSendFileDlg::hideEvent(QHideEvent* event)
{
    DownloadGauge->setValue(0);
    QDialog::hideEvent(event);
}

} // namespace zorvek
