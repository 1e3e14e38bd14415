/*
 * Makes chosen menu bar actions read as nameless separators to assistive tools. MarkAsMenuDivider
 * sets a property on the action and, on its first call, installs a factory with Qt. When Qt asks
 * for an action's accessible interface, the factory looks for that property and answers with a
 * DividerAccessible, or with null so that the lookup goes on elsewhere. The interface stores only
 * the action; place and visibility are read afresh at each query.
 */
#include "ui/main/menudivider.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace zorvek {

namespace {

constexpr const char* kDividerProperty = "zorvekMenuDivider";

// Qt's menu bar asks for an action's accessible interface before it makes its own menu item;
// this one answers for the dividers only, with public API.
class DividerAccessible final : public QAccessibleInterface {
public:
    explicit DividerAccessible(QAction* action) : action_(action) {}

    bool isValid() const override { return action_ && Bar(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override
    {
        QMenuBar* bar = Bar();
        return bar && bar->window() ? bar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Bar()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenuBar* bar = Bar();
        if (!bar) return {};
        // The bar gives the place in its own coordinates, while accessibility wants the screen's:
        // an action at (120, 0) in a bar whose corner is at (300, 200) is reported at (420, 200),
        // its size unchanged.
        const QRect r = bar->actionGeometry(action_);
        return QRect(bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Separator; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.disabled = true;
        s.invisible = !action_ || !action_->isVisible();
        return s;
    }

private:
    QMenuBar* Bar() const
    {
        if (!action_) return nullptr;
        // An action can be attached to several objects; the first menu bar among them counts, and
        // with none the divider is not valid.
        for (QObject* o : action_->associatedObjects())
            if (auto* bar = qobject_cast<QMenuBar*>(o)) return bar;
        return nullptr;
    }

    // Becomes null when the action is destroyed, so an interface that outlives it reports itself
    // invalid instead of following a dangling pointer.
    QPointer<QAction> action_;
};

QAccessibleInterface* DividerFactory(const QString& className, QObject* object)
{
    // Qt tries the object's own class name and then its base classes, so subclasses of QAction
    // arrive here too, and the name check is what permits the cast below. An action without the
    // property yields false.
    if (className != QLatin1String("QAction") || !object || !object->property(kDividerProperty).toBool())
        return nullptr;
    return new DividerAccessible(static_cast<QAction*>(object));
}

} // namespace

void MarkAsMenuDivider(QAction* action)
{
    static const bool installed = [] {
        QAccessible::installFactory(DividerFactory);
        return true;
    }();
    (void)installed;
    action->setProperty(kDividerProperty, true);
}

} // namespace zorvek
