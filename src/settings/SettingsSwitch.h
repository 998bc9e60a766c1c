#pragma once

#include <QAbstractButton>

// A small switch-style toggle of the settings windows, with its label (if any) after the track.
// Like every control of the panes it reports only the user's clicks (clicked/toggled); setting
// it from the configuration is done under a QSignalBlocker.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSwitch(const QString &label = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QFont labelFont() const;
};
