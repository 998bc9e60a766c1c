#pragma once

#include <QObject>

class QComboBox;

// For a drop-down whose every change weighs (the target editor's Browser and Profile menus): it
// changes only by a choice in its open list, a click or Return on an entry. The wheel never
// steps through it, focused or not, but scrolls the page; the keys that would step through the
// closed menu (arrows, Home, End, typed letters) open its list instead.
class ChoiceInOpenList : public QObject {
    Q_OBJECT
public:
    // Guards `menu` for its lifetime.
    static void guard(QComboBox *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ChoiceInOpenList(QComboBox *menu);

    QComboBox *menu_;
};
