#pragma once
// The progress window of Send Text File: the file's name, a gauge of the share fed so far
// and one button, "&Cancel" while the file is fed and "&Done" once it all went to the
// transmitter; either closes the window. It is shown modally while the I/O cycle goes on
// feeding the file, and it never reaches into the main window: the cycle's progress
// arrives through AdvanceProgress and FinishProgress.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvek {

class TSendFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSendFileDlg(QWidget* parent);

    // The file's name without its folder, and the gauge's maximum.
    void Prepare(const QString& fileName, int maximum);

    void AdvanceProgress();
    // The whole file is fed: the gauge full, the button captioned `caption`.
    void FinishProgress(const QString& caption);

    QLabel* FileNameLabel = nullptr;
    QProgressBar* DownloadGauge = nullptr;
    QPushButton* CancelBtn = nullptr;

    void CancelBtnClick();

signals:
    // The button was pressed: feeding must stop before anything else runs.
    void Stopped();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;
};

} // namespace zorvek
