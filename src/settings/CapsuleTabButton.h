#pragma once

#include "settings/SettingsTab.h"

#include <QAbstractButton>

// One tab of the settings window's tab bar: its symbol and title in a capsule, filled with the
// accent gradient while its tab is shown.
class CapsuleTabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CapsuleTabButton(SettingsTab tab, QWidget *parent = nullptr);

    SettingsTab tab() const { return shownTab; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QFont labelFont() const;

    SettingsTab shownTab;
};
