#include "shell/WindowShortcuts.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowShortcuts, CtrlCommaOpensTheSettingsAndCtrlQQuitsFromAnyOfVorlotapsWindows) {
    QWidget window;
    auto *field = new QLineEdit(&window); // keys go to the focused field, as they would
    (new QVBoxLayout(&window))->addWidget(field);
    int settingsOpened = 0, quits = 0;
    WindowShortcuts::install(
        window, [&] { ++settingsOpened; }, [&] { ++quits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QTest::keyClick(field, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 0);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    QTest::keyClick(field, Qt::Key_Q);
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(field->text(), QStringLiteral("q")) << "other keys still type";
}

} // namespace
