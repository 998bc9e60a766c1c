#pragma once

#include "theme/CorvelStatusPill.h"

#include <QAbstractButton>

// A plain button whose label is a status pill; its tooltip says what a click does.
class StatusPillButton : public QAbstractButton {
    Q_OBJECT
public:
    StatusPillButton(const QString &text, CorvelStatusPill::Tone tone, const QString &help,
                     QWidget *parent = nullptr);

    CorvelStatusPill *pill() const { return statusPill; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CorvelStatusPill *statusPill;
};
