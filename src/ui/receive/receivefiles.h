#pragma once
// What the operator does with the receive pane's text as a whole: save it, capture the
// traffic continuously, print it.

#include <QString>

class QAction;
class QWidget;

namespace zorvek {

class ContinuousCapture;
class Platform;
class TPaneEdit;

class TReceiveFiles {
public:
    // window: the parent of the dialogs.
    TReceiveFiles(Platform& platform, TPaneEdit* memo, ContinuousCapture& capture, QWidget* window);

    // The File menu item whose caption shows whether continuous saving runs.
    void SetSaveContinuousItem(QAction* item) { SaveContinuous_ = item; }

    // Each raises EFileError when the file cannot be written.
    void SaveReceiveClick();
    void SaveContinuousClick();
    void PrintReceive1Click();
    // Ends a running capture after a last try to write what is still unwritten; what even
    // that cannot write is told once, naming the file.
    void StopCapture();

    // The folder the save dialogs open in: the program's own.
    static QString ProgramFolder();
    static QString DialogTitle(const char* what);

private:
    Platform& platform_;
    TPaneEdit* memo_;
    ContinuousCapture& capture_;
    QWidget* window_;
    QAction* SaveContinuous_ = nullptr;
};

} // namespace zorvek
