#include "receive/continuouscapture.h"

#include <cerrno>

#include "system/filenames.h"
#include "system/textfile.h"

namespace zorvek {

ContinuousCapture::ContinuousCapture(CaptureFileWriter& writer) : writer_(writer) {}

void ContinuousCapture::Start(const std::string& fileName)
{
    ContinuousSaving_ = true;
    awaitingChoice_ = true;
    held_.clear();
    unwritten_.clear();
    failureReported_ = false;
    CaptureFileName_ = fileName;
    CaptureText_.clear();
    ResetFileState();
}

void ContinuousCapture::ChooseAutoIncrement(bool autoIncrement)
{
    if (!awaitingChoice_) return;
    AutoIncrement_ = autoIncrement;
    // Numbered files of an earlier run are never overwritten: the run goes on after the
    // highest number already in the folder.
    if (autoIncrement)
        CaptureFileName_ = NumberAfterHighest(AddNumberToFileName(CaptureFileName_), writer_.NamesBeside(CaptureFileName_));
    awaitingChoice_ = false;
    std::vector<Held> held;
    held.swap(held_);
    for (const Held& h : held) {
        if (h.Echo) CaptureEcho(h.Text);
        else CaptureReceived(h.Text, h.TrimToZCZC);
    }
}

std::string ContinuousCapture::Stop()
{
    if (!ContinuousSaving_) return {};
    std::string lost;
    if (!awaitingChoice_ && WritesPending()) {
        std::vector<std::string> errors;
        RetryUnwritten(errors);
        WriteCurrent(errors);
        if (!errors.empty()) {
            lost = "The received text could not be written:";
            for (const std::string& e : errors) lost += "\n" + e;
        }
    }
    ContinuousSaving_ = false;
    awaitingChoice_ = false;
    held_.clear();
    unwritten_.clear();
    CaptureText_.clear();
    CaptureFileName_.clear();
    ResetFileState();
    skipLineBreaks_ = 0;
    return lost;
}

void ContinuousCapture::CaptureReceived(std::string_view text, bool trimToZCZC)
{
    if (!ContinuousSaving_) return;
    if (awaitingChoice_) {
        held_.push_back({false, trimToZCZC, std::string(text)});
        return;
    }
    if (!AutoIncrement_) {
        CaptureText_ += text;
        WriteCaptureFile();
        return;
    }
    // Every marker ends its file, however many one piece holds (a piece released by the
    // receive lock can hold several messages).
    for (bool first = true;; first = false) {
        // The line break after a marker is not part of the next message, also when it
        // arrives in the next piece.
        while (skipLineBreaks_ > 0 && !text.empty() && (text.front() == '\r' || text.front() == '\n')) {
            text.remove_prefix(1);
            --skipLineBreaks_;
        }
        if (text.empty() && !first) return;
        if (!text.empty()) skipLineBreaks_ = 0;
        // The header is looked for in what was captured before this piece.
        if (trimToZCZC && !CaptureText_.empty()) TrimCaptureToZCZC();
        const std::size_t end = splitter_.FindNNNN(text);
        CaptureText_ += text.substr(0, end);
        WriteCaptureFile();
        if (end == std::string_view::npos) return;
        NextFile();
        text.remove_prefix(end);
        skipLineBreaks_ = 2;
    }
}

void ContinuousCapture::CaptureEcho(std::string_view text)
{
    if (!ContinuousSaving_) return;
    if (awaitingChoice_) {
        held_.push_back({true, false, std::string(text)});
        return;
    }
    if (!text.empty()) skipLineBreaks_ = 0;
    CaptureText_ += text;
    WriteCaptureFile();
}

void ContinuousCapture::TrimCaptureToZCZC()
{
    if (headerAtStart_) return;  // nothing before it to drop, ever again in this file
    // The header is its first three letters, each in either case; a letter that breaks a
    // partial match does not start a new one.
    static constexpr char kUpper[] = "ZCZ", kLower[] = "zcz";
    for (; zczcScanned_ < CaptureText_.size(); ++zczcScanned_) {
        const char c = CaptureText_[zczcScanned_];
        zczcMatched_ = (c == kUpper[zczcMatched_] || c == kLower[zczcMatched_]) ? zczcMatched_ + 1 : 0;
        if (zczcMatched_ == 3) {
            const std::size_t before = CaptureText_.size();
            TrimToZCZC(CaptureText_);
            if (CaptureText_.size() != before) currentInStep_ = false;  // written text must go
            headerAtStart_ = true;
            return;
        }
    }
}

void ContinuousCapture::NextFile()
{
    if (!currentInStep_) unwritten_.push_back({CaptureFileName_, created_, std::move(CaptureText_)});
    IncrementFileNumber(CaptureFileName_);
    CaptureText_.clear();
    ResetFileState();
}

void ContinuousCapture::ResetFileState()
{
    appender_ = TextFileAppender{};
    written_ = 0;
    currentInStep_ = true;
    lettingGo_ = false;
    appendPending_ = false;
    created_ = false;
    zczcScanned_ = 0;
    zczcMatched_ = 0;
    headerAtStart_ = false;
}

void ContinuousCapture::WriteCaptureFile()
{
    if (!ContinuousSaving_ || awaitingChoice_) return;
    std::vector<std::string> errors;
    RetryUnwritten(errors);
    WriteCurrent(errors);
    if (errors.empty()) failureReported_ = false;
    else Report(errors.front());
}

void ContinuousCapture::WriteCurrent(std::vector<std::string>& errors)
{
    const TextFileAppender appenderBefore = appender_;
    const std::size_t writtenBefore = written_;
    try {
        if (currentInStep_) {
            const std::uint64_t sizeBefore = appender_.Size();
            const TextFileAppender::Edit edit = appender_.Add(std::string_view(CaptureText_).substr(written_));
            written_ = CaptureText_.size();
            if (created_ && edit.Keep == sizeBefore && edit.Append.empty()) return;
            if (!created_ && AutoIncrement_) {
                CreateNumberedFile(edit.Append);
                appendPending_ = false;
                LetGoOfWritten();
                return;
            }
            if (writer_.WriteFrom(CaptureFileName_, edit.Keep, edit.Append)) {
                created_ = true;
                appendPending_ = false;
                LetGoOfWritten();
                return;
            }
            // The file was changed behind our back: write it in full (what is still held).
        }
        currentInStep_ = false;
        appender_ = TextFileAppender{};
        const TextFileAppender::Edit whole = appender_.Add(CaptureText_);
        written_ = CaptureText_.size();
        if (!created_ && AutoIncrement_)
            CreateNumberedFile(whole.Append);
        else
            writer_.WriteFrom(CaptureFileName_, 0, whole.Append);
        currentInStep_ = true;
        created_ = true;
        appendPending_ = false;
        LetGoOfWritten();
    } catch (const EFileError& e) {
        if (lettingGo_) {
            // The text written before is no longer held, so the file cannot be written in
            // full: the step is tried again as an append, with what came since.
            appender_ = appenderBefore;
            written_ = writtenBefore;
            appendPending_ = true;
        } else {
            currentInStep_ = false;
        }
        errors.emplace_back(e.what());
    }
}

void ContinuousCapture::CreateNumberedFile(std::string_view content)
{
    // A numbered file is made only where none is: one that another program made during
    // the run (or the operator copied in) keeps its content, and this message takes the
    // next free number. The number only grows, so a folder of finite size has a free one.
    // A message whose file could not be made is made later the same way, so it may land
    // after a later message's number.
    CreateNumbered(CaptureFileName_, content);
    created_ = true;
}

void ContinuousCapture::CreateNumbered(std::string& name, std::string_view content)
{
    while (!writer_.CreateNew(name, content))
        if (!IncrementFileNumber(name)) throw EFileError(FileErrorMessage(name, EEXIST));  // not a numbered name
}

void ContinuousCapture::LetGoOfWritten()
{
    // Only the one file of a run without numbers grows without end; a numbered file ends
    // at each NNNN and may still be trimmed to its header.
    if (AutoIncrement_ || written_ < kHeldLimit) return;
    CaptureText_.erase(0, written_);
    written_ = 0;
    lettingGo_ = true;
}

void ContinuousCapture::RetryUnwritten(std::vector<std::string>& errors)
{
    for (auto it = unwritten_.begin(); it != unwritten_.end();) {
        try {
            if (it->Created || !AutoIncrement_)
                writer_.WriteFrom(it->FileName, 0, FormatTextFile(it->Text));
            else
                CreateNumbered(it->FileName, FormatTextFile(it->Text));
            it = unwritten_.erase(it);
        } catch (const EFileError& e) {
            errors.emplace_back(e.what());
            ++it;
        }
    }
}

void ContinuousCapture::Report(const std::string& message)
{
    if (failureReported_) return;
    failureReported_ = true;
    if (OnWriteFailed) OnWriteFailed(message);
}

} // namespace zorvek
