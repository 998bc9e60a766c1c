#include "platform/linux/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The alert of a config file that could not be read, which does not block.
const Alert unreadableConfig{Alert::Style::warning,
                             "Config file couldn't be read",
                             "Because.",
                             {"OK", "Reveal in Files"},
                             true};

// The alert that present() has put on screen, if any.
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

// Answers the next alert by clicking the button with this title.
void answerNextAlert(const QString &title, Alert *seen) {
    QTimer::singleShot(0, [title, seen] {
        QPointer box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen->messageText = box->text();
        seen->informativeText = box->informativeText();
        for (QAbstractButton *button : box->buttons())
            seen->buttons.append(button->text());
        seen->style = box->icon() == QMessageBox::Warning ? Alert::Style::warning
                                                          : Alert::Style::informational;
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), seen->buttons.value(0));
        for (QAbstractButton *button : box->buttons())
            if (button->text() == title)
                button->click();
    });
}

TEST(MessageBoxAlertPresenterTest, ShowsTheAlertAndReturnsTheChosenButton) {
    const Alert alert{
        Alert::Style::warning, "Couldn’t open", "Because.", {"OK", "Settings"}, false};
    MessageBoxAlertPresenter presenter;
    const struct {
        QString click;
        int answer;
    } cases[] = {{"OK", 0}, {"Settings", 1}};
    for (const auto &c : cases) {
        Alert seen;
        answerNextAlert(c.click, &seen);
        EXPECT_EQ(presenter.runModal(alert), c.answer) << qPrintable(c.click);
        EXPECT_EQ(seen.messageText, alert.messageText);
        EXPECT_EQ(seen.informativeText, alert.informativeText);
        EXPECT_EQ(seen.style, Alert::Style::warning);
        QStringList titles = seen.buttons;
        titles.sort();
        EXPECT_EQ(titles, (QStringList{"OK", "Settings"}));
    }
}

// Escape and the window's close button (which a quit uses too) end an alert as its default
// button does, whether it blocks or not; an alert that refused them could never be left but by
// a button, and would stop Vorlotap from quitting.
TEST(MessageBoxAlertPresenterTest, EscapeAndTheCloseButtonAnswerAsTheDefaultButton) {
    const Alert &alert = unreadableConfig;
    const struct {
        const char *how;
        std::function<void(QMessageBox *)> dismiss;
    } ways[] = {
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"the close button", [](QMessageBox *box) { box->close(); }},
    };
    MessageBoxAlertPresenter presenter;
    for (const auto &way : ways) {
        // Blocking: a refused dismissal is answered with the second button, so the test ends.
        QTimer::singleShot(0, [&way] {
            QPointer box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << way.how;
            way.dismiss(box);
            if (box && box->isVisible())
                box->buttons().constLast()->click();
        });
        EXPECT_EQ(presenter.runModal(alert), 0) << way.how;

        std::optional<int> answer;
        presenter.present(alert, [&](int chosen) { answer = chosen; });
        QMessageBox *shown = shownAlert();
        ASSERT_NE(shown, nullptr) << way.how;
        way.dismiss(shown);
        EXPECT_EQ(answer, 0) << way.how;
        EXPECT_FALSE(shown->isVisible()) << way.how;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A presented alert leaves the other windows usable and answers once, when it is dismissed.
TEST(MessageBoxAlertPresenterTest, AnswersLaterWithoutBlockingOtherWindows) {
    const Alert &alert = unreadableConfig;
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

// Alerts still open at quit go with the presenter, unanswered, instead of outliving it.
TEST(MessageBoxAlertPresenterTest, AlertsStillOpenGoWithThePresenter) {
    std::optional<int> answer;
    QPointer<QMessageBox> box;
    {
        MessageBoxAlertPresenter presenter;
        presenter.present(unreadableConfig, [&](int chosen) { answer = chosen; });
        box = shownAlert();
        ASSERT_NE(box, nullptr);
    }
    EXPECT_TRUE(box.isNull());
    EXPECT_FALSE(answer);
}

} // namespace
