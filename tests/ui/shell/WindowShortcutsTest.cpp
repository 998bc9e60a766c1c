#include "shell/WindowShortcuts.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowShortcuts, CtrlCommaCtrlPAndCtrlQActFromAnyOfVorlotapsWindows) {
    QWidget window;
    auto *field = new QLineEdit(&window); // keys go to the focused field, as they would
    (new QVBoxLayout(&window))->addWidget(field);
    int settingsOpened = 0, pauseToggles = 0, quits = 0;
    WindowShortcuts::install(
        window, {[&] { ++settingsOpened; }, [&] { ++pauseToggles; }, [&] { ++quits; }});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int settingsOpened, pauseToggles, quits;
    } presses[] = {
        {Qt::Key_Comma, Qt::ControlModifier, 1, 0, 0}, {Qt::Key_P, Qt::ControlModifier, 1, 1, 0},
        {Qt::Key_P, Qt::ControlModifier, 1, 2, 0}, // and back
        {Qt::Key_Q, Qt::ControlModifier, 1, 2, 1},     {Qt::Key_Q, Qt::NoModifier, 1, 2, 1},
        {Qt::Key_P, Qt::NoModifier, 1, 2, 1},          {Qt::Key_O, Qt::ControlModifier, 1, 2, 1},
    };
    for (const auto &press : presses) {
        QTest::keyClick(field, press.key, press.modifiers);
        EXPECT_EQ(settingsOpened, press.settingsOpened)
            << QKeySequence(press.key).toString().toStdString();
        EXPECT_EQ(pauseToggles, press.pauseToggles)
            << QKeySequence(press.key).toString().toStdString();
        EXPECT_EQ(quits, press.quits) << QKeySequence(press.key).toString().toStdString();
    }
    EXPECT_EQ(field->text(), QStringLiteral("qp")) << "other keys still type";
}

} // namespace
