#include "platform/linux/MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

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
    const Alert alert{Alert::Style::warning,
                      "Config file couldn't be read",
                      "Because.",
                      {"OK", "Reveal in Files"},
                      true};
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
        QMessageBox *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                shown = box;
        ASSERT_NE(shown, nullptr) << way.how;
        way.dismiss(shown);
        EXPECT_EQ(answer, 0) << way.how;
        EXPECT_FALSE(shown->isVisible()) << way.how;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
