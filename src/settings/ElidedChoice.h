#pragma once

#include <QComboBox>

// A drop-down whose entries may be long (target, browser and profile names): it never asks its
// row for the width of its longest entry. Closed, it shortens the chosen entry with "…" to the
// room it is given; open, its list is wide enough for every entry whole.
class ElidedChoice : public QComboBox {
    Q_OBJECT
public:
    explicit ElidedChoice(QWidget *parent = nullptr);

    // The chosen entry as the closed drop-down shows it.
    QString shownText() const;

    void showPopup() override;

protected:
    void initStyleOption(QStyleOptionComboBox *option) const override;
};
