#pragma once
// Continuous capture of the receive traffic into one file, or into numbered files that
// switch after each NNNN, each message starting at its ZCZC header.
//
// The file always holds the text captured for it in the terminal's text file format, but
// it is written by appending: each step costs what the step brings, not what the file
// holds, and is in the operating system's hands when the step returns. Only when a ZCZC
// header removes text already written is the (one-message) file written again in full.
//
// A single file (no numbers) holds the text of the whole run, but this object lets go of
// what is written once more than kHeldLimit bytes are, so memory stays bounded however
// long the run; from then on a failed step is tried again as an append, and a file
// changed behind our back gets what is still held.
//
// A file that cannot be written is reported once (until writing works again); its text is
// kept and written in full at the next step, also after the capture has moved on to the
// next numbered file. Stop tries once more and hands back what still could not be written.
//
// With numbered files every NNNN ends its file wherever the received text is cut into
// pieces: several markers in one piece, a marker split over pieces, and the line break
// after a marker arriving in the next piece all give the same files.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/markers.h"
#include "receive/capturefilewriter.h"
#include "system/textfile.h"

namespace zorvek {

class ContinuousCapture {
public:
    static constexpr std::size_t kHeldLimit = 1 << 20;

    explicit ContinuousCapture(CaptureFileWriter& writer);

    // Told the message (naming the file) of the first failed write of a run of failures.
    std::function<void(const std::string& message)> OnWriteFailed;

    // Starts capturing for fileName. Whether the files are numbered is not known yet: text
    // captured before ChooseAutoIncrement waits, so nothing lands under a provisional name.
    void Start(const std::string& fileName);
    // Numbered files ("net.txt" -> "net(000).txt") or the one file as chosen.
    void ChooseAutoIncrement(bool autoIncrement);
    // Ends the run after a last attempt to write what is still unwritten. Returns, for the
    // operator, what could not be written even then, naming each file; empty when all of
    // the captured text is in its files.
    std::string Stop();

    // Raw received text of one display step; trimToZCZC is the ZCZC setting.
    void CaptureReceived(std::string_view text, bool trimToZCZC);
    // Echoed text of one display step: never switches files.
    void CaptureEcho(std::string_view text);
    // Brings the current file (and any file left unwritten) up to date.
    void WriteCaptureFile();

    bool ContinuousSaving() const { return ContinuousSaving_; }
    bool AutoIncrement() const { return AutoIncrement_; }
    // True between Start and ChooseAutoIncrement.
    bool AwaitingChoice() const { return awaitingChoice_; }
    // The text captured for the current file, less what a long single-file run has written
    // and let go of.
    const std::string& CaptureText() const { return CaptureText_; }
    const std::string& CaptureFileName() const { return CaptureFileName_; }
    // Something captured is not in its file yet (a write failed).
    bool WritesPending() const { return !currentInStep_ || appendPending_ || !unwritten_.empty(); }

private:
    struct Held {
        bool Echo;
        bool TrimToZCZC;
        std::string Text;
    };
    struct Unwritten {
        std::string FileName;
        bool Created = false;  // made by this run: rewritten in place; else made anew, exclusively
        std::string Text;
    };

    void TrimCaptureToZCZC();
    void NextFile();
    // Makes the current numbered file anew, moving on to the next free number; sets created_.
    void CreateNumberedFile(std::string_view content);
    // Makes a numbered file named `name` or, when that is taken, the next free number.
    void CreateNumbered(std::string& name, std::string_view content);
    void ResetFileState();
    void WriteCurrent(std::vector<std::string>& errors);
    void LetGoOfWritten();
    void RetryUnwritten(std::vector<std::string>& errors);
    void Report(const std::string& message);

    CaptureFileWriter& writer_;
    NNNNSplitter splitter_;  // lives for the whole run of the program, like its run count
    int skipLineBreaks_ = 0;  // line-break characters after the last marker still to drop

    bool ContinuousSaving_ = false;
    bool AutoIncrement_ = false;
    std::string CaptureText_;
    std::string CaptureFileName_;

    bool awaitingChoice_ = false;
    std::vector<Held> held_;

    // The current file: what of CaptureText_ is written and in what state the format is.
    TextFileAppender appender_;
    std::size_t written_ = 0;
    bool currentInStep_ = true;  // false: write it in full next time
    bool created_ = false;       // written at least once in this run
    bool lettingGo_ = false;     // written text is dropped from CaptureText_
    bool appendPending_ = false; // a step failed while letting go: append it next time

    // ZCZC search over CaptureText_, resumed where it stopped so each step looks only at new text.
    std::size_t zczcScanned_ = 0;
    std::size_t zczcMatched_ = 0;
    bool headerAtStart_ = false;

    std::vector<Unwritten> unwritten_;
    bool failureReported_ = false;
};

} // namespace zorvek
