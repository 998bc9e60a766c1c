#include "picker/QtApplicationInputMonitor.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Another window of the application (such as the settings window) and a stand-in for the
// picker's own window.
class QtApplicationInputMonitorTest : public ::testing::Test {
protected:
    QtApplicationInputMonitorTest()
        : monitor([this](const QWindow *window) { return window == picker.windowHandle(); }) {
        auto *layout = new QVBoxLayout(&settings);
        field = new QLineEdit;
        button = new QPushButton(QStringLiteral("Detect"));
        layout->addWidget(field);
        layout->addWidget(button);
        save = new QAction(&settings);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        settings.addAction(save);
        settings.show();
        picker.resize(100, 100);
        picker.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&settings));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker));
        settings.activateWindow();
        field->setFocus();
    }

    void start() {
        monitor.start({[this](const VirtualKeyEvent &key) { keys.append(key); },
                       [this] { ++pressesElsewhere; }});
    }

    QWidget settings;
    QWidget picker;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
    QAction *save = nullptr;
    QtApplicationInputMonitor monitor;
    QList<VirtualKeyEvent> keys;
    int pressesElsewhere = 0;
};

TEST_F(QtApplicationInputMonitorTest, KeyPressesGoToThePickerAndReachNoWindow) {
    QSignalSpy saved(save, &QAction::triggered);
    start();
    QTest::keyClick(settings.windowHandle(), Qt::Key_X);
    QTest::keyClick(settings.windowHandle(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(saved.count(), 0);
    // The Control key's own press is a key press too.
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0].characters, QStringLiteral("x"));
    EXPECT_EQ(keys[2].characters, QStringLiteral("s"));
    EXPECT_EQ(keys[2].modifierFlags, VirtualKeyEvent::controlFlag);

    monitor.stop();
    QTest::keyClick(settings.windowHandle(), Qt::Key_Y);
    EXPECT_EQ(field->text(), QStringLiteral("y"));
    EXPECT_EQ(keys.size(), 3);
}

TEST_F(QtApplicationInputMonitorTest, APressInAnotherWindowIsReportedAndStillActs) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    start();
    const QPoint onButton = button->mapTo(&settings, button->rect().center());
    QTest::mouseClick(settings.windowHandle(), Qt::LeftButton, {}, onButton);
    QTest::mouseClick(picker.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));

    EXPECT_EQ(pressesElsewhere, 1);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(QtApplicationInputMonitorTest, AHandlerMayStopTheMonitor) {
    monitor.start({[this](const VirtualKeyEvent &key) {
                       keys.append(key);
                       monitor.stop();
                   },
                   {}});
    QTest::keyClick(settings.windowHandle(), Qt::Key_A);
    QTest::keyClick(settings.windowHandle(), Qt::Key_B);

    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("b"));
}

} // namespace
