#pragma once
// The install menu on a scratch disc folder, with a scripted desktop and a pointer that
// finds its target by position, the way the window system does.
#include "support/fakesetupplatform.h"
#include "mainunit.h"
#include "panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zorvek::testkit {

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disc_.isValid());
        previousDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(disc_.path()));
        form_ = std::make_unique<TForm1>(platform_);
        form_->show();
    }

    void TearDown() override
    {
        form_.reset();
        QDir::setCurrent(previousDir_);
    }

    void putOnDisc(const QString& relativePath)
    {
        const QString path = disc_.filePath(relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.3\n");
    }

    QWidget* widgetAt(QPoint windowPos)
    {
        QWidget* child = form_->childAt(windowPos);
        return child ? child : form_.get();
    }

    void sendMouse(QEvent::Type type, QPoint windowPos, Qt::MouseButton button)
    {
        QWidget* target = widgetAt(windowPos);
        const QPointF local = target->mapFrom(form_.get(), QPointF(windowPos));
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, local, form_->mapToGlobal(QPointF(windowPos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    void moveTo(QPoint windowPos) { sendMouse(QEvent::MouseMove, windowPos, Qt::NoButton); }

    void clickAt(QPoint windowPos)
    {
        sendMouse(QEvent::MouseButtonPress, windowPos, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, windowPos, Qt::LeftButton);
    }

    const QLabel* label(const QString& text)
    {
        for (const QLabel* l : form_->findChildren<QLabel*>())
            if (l->text() == text)
                return l;
        return nullptr;
    }

    // The window position of the middle of a text, outside the window when there is no such text.
    QPoint textAt(const QString& text)
    {
        const QLabel* l = label(text);
        EXPECT_NE(l, nullptr) << "no text " << text.toStdString();
        return l ? l->mapTo(form_.get(), l->rect().center()) : QPoint(-100, -100);
    }

    QTemporaryDir disc_;
    QString previousDir_;
    FakeSetupPlatform platform_;
    std::unique_ptr<TForm1> form_;
};

// Window positions of the buttons' faces, from the menu's layout.
inline const QPoint installButton(131, 169);
inline const QPoint manualButton(378, 169);
inline const QPoint exitButton(253, 327);

} // namespace zorvek::testkit
