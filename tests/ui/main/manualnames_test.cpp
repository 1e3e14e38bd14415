// The manual keeps up with the program: every key of the key table and every caption of the
// main window's menus and of the Here-Is buttons' menu, as the running program has them, is
// named in the rendered manual. A new key or menu item without a manual entry fails here.
#include <QMenu>
#include <QMenuBar>

#include "support/mainformfixture.h"
#include "support/manualtext.h"
#include "operator/keytable.h"
#include "ui/hereis/hereistoolbar.h"

namespace zorvek {
namespace {

using testkit::ContainsPhrase;
using testkit::Shown;

class ManualNames : public testkit::MainFormTest {
protected:
    static void SetUpTestSuite() { manual_ = testkit::ReadManual(QStringLiteral(MANUAL_PDF)); }
    static inline testkit::ManualText manual_;
};

// The captions of a menu and of its submenus, depth first.
void CollectCaptions(const QList<QAction*>& actions, QStringList& captions)
{
    for (QAction* a : actions) {
        if (a->isSeparator() || a->text() == QStringLiteral("I")) continue;  // the bar's dividers
        captions << a->text();
        if (a->menu()) CollectCaptions(a->menu()->actions(), captions);
    }
}

TEST_F(ManualNames, EveryKeyOfTheKeyTable)
{
    ASSERT_FALSE(manual_.Text.isEmpty()) << manual_.Error.toStdString();
    QStringList missing;
    for (std::string_view name : KeyNames()) {
        const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (!ContainsPhrase(manual_.Text, key)) missing << key;
    }
    EXPECT_TRUE(missing.isEmpty()) << "keys without an entry: " << missing.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ManualNames, EveryMenuItemOfTheMainWindow)
{
    ASSERT_FALSE(manual_.Text.isEmpty()) << manual_.Error.toStdString();
    Start();
    QStringList captions;
    CollectCaptions(Find<QMenuBar>("MainMenu1")->actions(), captions);
    for (const char* popup : {"ReceivePopup", "TransmitPopUp"}) CollectCaptions(Find<QMenu>(popup)->actions(), captions);
    // The Here-Is buttons' own menu.
    auto* bar = new THereIsToolBar(platform_, *form_, form_.get());
    for (QMenu* menu : bar->findChildren<QMenu*>()) CollectCaptions(menu->actions(), captions);
    EXPECT_TRUE(captions.contains(QStringLiteral("Edit &Caption")));
    ASSERT_GT(captions.size(), 60) << "the menus were not found";
    QStringList missing;
    for (const QString& caption : captions)
        if (!ContainsPhrase(manual_.Text, Shown(caption))) missing << Shown(caption);
    EXPECT_TRUE(missing.isEmpty()) << "menu items not named: " << missing.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
} // namespace zorvek
