#pragma once

#include <QWidget>

class QLabel;
class CorvelButton;

// The magenta banner shown while "config.json" on disk is broken, or while edits could not be
// saved to it: a title saying which, the error as the store reports it, selectable for copying,
// and a button that shows the file in the file manager.
class ConfigIssueBanner : public QWidget {
    Q_OBJECT
public:
    explicit ConfigIssueBanner(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setIssue(const QString &issue);
    QString issue() const;
    QLabel *issueLabel() const { return issueText; }
    CorvelButton *revealButton() const { return reveal; }

Q_SIGNALS:
    void revealClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *titleText;
    QLabel *issueText;
    CorvelButton *reveal;
};
