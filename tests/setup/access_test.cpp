// The menu's buttons for the keyboard and for assistive tools (Qt's accessibility interface).
#include "support/setupformfixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>

namespace zorvek::testkit {
namespace {

class MenuAccess : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        putOnDisc("INSTALL/SETUP.EXE");
    }
    std::vector<Panel*> buttons()
    {
        std::vector<Panel*> found;
        for (Panel* p : form_->findChildren<Panel*>())
            if (p->isButton()) found.push_back(p);
        return found;
    }
    void activate()
    {
        form_->activateWindow();
        QApplication::processEvents();
    }
    void key(int code)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form_.get();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    }
};

// The menu's window is a named window to assistive tools, not an unnamed filler.
TEST_F(MenuAccess, TheWindowIsANamedWindow)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("ZORVEK-Win Setup"));
}

TEST_F(MenuAccess, ButtonsAreNamedPushButtonsWhosePressActionClicks)
{
    const std::vector<Panel*> panels = buttons();
    ASSERT_EQ(panels.size(), 3u);
    const QStringList names{"Install ZORVEK-Win", "ZORVEK-Win Operation", "Exit"};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(panels[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(QAccessible::Name), names[int(i)]);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_TRUE(button->state().focusable);
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // The frames and boxes stay plain panels.
    EXPECT_NE(QAccessible::queryAccessibleInterface(panels[0]->parentWidget())->role(), QAccessible::Button);

    QAccessible::queryAccessibleInterface(panels[0])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(platform_.Started, (std::vector<std::pair<QString, QStringList>>{{"./INSTALL/SETUP.EXE", {}}}));
}

TEST_F(MenuAccess, TabReachesEachButtonWithAMarkAndEnterOrSpacePressesIt)
{
    activate();
    const QImage untouched = form_->grab().toImage();
    const std::vector<Panel*> panels = buttons();
    ASSERT_EQ(panels.size(), 3u);

    // Tab goes round the three buttons in reading order, each marked while it has the focus.
    // Opening the window may already have put the focus on the first, without a mark.
    std::size_t at = QApplication::focusWidget() == panels[0] ? 0 : panels.size() - 1;
    if (at == 0) {
        EXPECT_FALSE(panels[0]->showsFocusMark());
    }
    for (int step = 0; step < 6; ++step) {
        key(Qt::Key_Tab);
        at = (at + 1) % panels.size();
        ASSERT_EQ(QApplication::focusWidget(), panels[at]) << step;
        for (std::size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->showsFocusMark(), i == at);
    }
    EXPECT_NE(form_->grab().toImage(), untouched) << "the focus mark shows";

    while (QApplication::focusWidget() != panels[0]) key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_EQ(platform_.Started.size(), 1u);
    key(Qt::Key_Space);
    EXPECT_EQ(platform_.Started.size(), 2u);

    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), panels[2]);  // Exit
    key(Qt::Key_Space);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(MenuAccess, ThePictureIsUnchangedWhileNoKeyHasMovedTheFocus)
{
    const QImage before = form_->grab().toImage();
    activate();
    EXPECT_EQ(form_->grab().toImage(), before);
    // A click leaves no mark either.
    clickAt(installButton);
    EXPECT_EQ(form_->grab().toImage(), before);
}

} // namespace
} // namespace zorvek::testkit
