#pragma once
// The About box: the program's name, "Version " and the build's own version, the maker and
// a link to the maker's web site. Created once at start-up, hidden; shown modally.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zorvek {

class Platform;

// The maker's web address, shown by the link and opened by it.
inline constexpr const char* kMakerWebAddress = "https://www.ostrel.example/";

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(Platform& platform, QWidget* parent);

    QLabel* VersionLabel() const { return version_; }
    QLabel* LinkLabel() const { return label7_; }

    // The link: opens the web address with the hourglass showing, then puts the pointer
    // back as it was, whether the address opened or not.
    void Label7Click();

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Platform& platform_;
    QLabel* version_ = nullptr;
    QLabel* label7_ = nullptr;
};

} // namespace zorvek
