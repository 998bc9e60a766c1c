#include "platform/linux/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

QMessageBox *shownAlert() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

class KeyRecorder : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// A presented alert leaves the other windows usable and answers once, when it is dismissed.
TEST(MessageBoxAlertPresentTest, AnswersLaterWithoutBlockingOtherWindows) {
    const Alert alert{Alert::Style::warning,
                      "Config file couldn't be read",
                      "Because.",
                      {"OK", "Reveal in Files"},
                      true};
    const struct {
        const char *button;
        int answer;
    } cases[] = {{"OK", 0}, {"Reveal in Files", 1}};
    MessageBoxAlertPresenter presenter;
    for (const auto &c : cases) {
        std::optional<int> answer;
        int answers = 0;
        presenter.present(alert, [&](int chosen) {
            answer = chosen;
            ++answers;
        });
        QPointer<QMessageBox> box = shownAlert();
        ASSERT_NE(box, nullptr) << c.button;
        EXPECT_EQ(box->text(), alert.messageText);
        EXPECT_FALSE(answer) << "returns before the user answers";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        KeyRecorder other;
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        QTest::keyClick(other.windowHandle(), Qt::Key_2);
        EXPECT_EQ(other.keys, QList<int>{Qt::Key_2}) << "another window still takes keys";

        for (QAbstractButton *button : box->buttons())
            if (button->text() == QString::fromUtf8(c.button))
                button->click();
        EXPECT_EQ(answer, c.answer) << c.button;
        EXPECT_EQ(answers, 1) << c.button;
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull()) << "a dismissed alert is deleted";
    }
}

} // namespace
