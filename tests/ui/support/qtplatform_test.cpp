// The desktop's message box shows the text exactly as given, markup-like parts included.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/support/qtplatform.h"

namespace zorvek {
namespace {

TEST(QtPlatformMessageBox, ShowsTextAsPlainTextWithCaptionAndButtons)
{
    const QString text = QStringLiteral("Cannot open file /tmp/<b>bold</b>/zorvek.ini");
    QString shownText, shownCaption;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    // Runs inside the box's own event loop, then answers it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownCaption = box->windowTitle();
        format = box->textFormat();
        buttons = box->standardButtons();
        box->done(QMessageBox::No);
    });
    QtPlatform platform;
    const MsgAnswer answer =
        platform.messageBox(nullptr, text, QStringLiteral("ZORVEK-WIN"), MsgIcon::Question, MsgButtons::YesNoCancel);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(shownText, text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownCaption, QStringLiteral("ZORVEK-WIN"));
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

} // namespace
} // namespace zorvek
