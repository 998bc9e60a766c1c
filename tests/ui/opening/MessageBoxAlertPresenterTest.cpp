#include "platform/linux/MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next alert by clicking the button with this title, after trying Escape first:
// Escape must not choose any button (the second one may open the settings).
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
        QTest::keyClick(box, Qt::Key_Escape);
        if (!box)
            return;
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

} // namespace
