// The key-down table: a bound key runs its command and is used up; others pass on.
#include "ui/keyboard/keytable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/fakeplatform.h"

namespace zorvek {
namespace {

class KeyTableTest : public ::testing::Test {
protected:
    testkit::FakePlatform platform;
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    TKeyTable table{platform, &window};

    KeyTableTest() { table.Watch(field); }
    bool Press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field, &event);
        return event.isAccepted();
    }
};

TEST_F(KeyTableTest, ABoundKeyRunsItsCommandAndDoesNotReachTheWidget)
{
    int runs = 0;
    table.Bind(Qt::Key_F1, Qt::AltModifier, [&] { ++runs; });
    Press(Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(runs, 1);
    Press(Qt::Key_F1, Qt::NoModifier);  // other modifiers: another key
    EXPECT_EQ(runs, 1);

    table.Bind(Qt::Key_A, Qt::NoModifier, [&] { runs += 10; });
    Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(runs, 11);
    EXPECT_EQ(field->text(), QStringLiteral("b"));
}

TEST_F(KeyTableTest, AFailingCommandIsShownInTheErrorBox)
{
    table.Bind(Qt::Key_F2, Qt::NoModifier, [] { throw std::runtime_error("no port"); });
    EXPECT_TRUE(table.KeyDown(Qt::Key_F2, Qt::NoModifier));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("no port"));
    EXPECT_EQ(platform.messages[0].icon, MsgIcon::Error);
    EXPECT_FALSE(table.KeyDown(Qt::Key_F3, Qt::NoModifier));
}

} // namespace
} // namespace zorvek
