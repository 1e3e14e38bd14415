#pragma once
// The read-only viewers of features.dat and hotkeys.dat. Each reads its file once, when
// it is created at start-up; a missing file is an error that ends start-up.

#include <QMainWindow>

class QTextDocument;
class QTextEdit;

namespace zorvek {

class Platform;
struct RichText;

// Lays the paragraphs of `text` into `document`: bold and size per run; a note at the
// end when the reader stopped at a limit.
void ShowRichText(QTextDocument& document, const RichText& text);

class TTextViewer : public QMainWindow {
    Q_OBJECT
public:
    // Throws std::runtime_error "Cannot open file <name>" when the file cannot be read.
    TTextViewer(Platform& platform, const QString& objectName, const QString& title,
                const QString& fileName);

    QTextEdit* Editor() const { return Editor_; }

    void Print1Click();
    void Exit1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Platform& platform_;
    QTextEdit* Editor_;
};

class TFeaturesForm : public TTextViewer {
    Q_OBJECT
public:
    explicit TFeaturesForm(Platform& platform);
};

class THelpForm : public TTextViewer {
    Q_OBJECT
public:
    explicit THelpForm(Platform& platform);
};

} // namespace zorvek
