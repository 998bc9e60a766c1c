#include "settings/ElidedChoice.h"

#include "settings/ChoiceAccessibility.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>

namespace {
// Enough for a short name whole; the layout gives the drop-down more when its row has it.
constexpr int shortestShown = 12;
} // namespace

ElidedChoice::ElidedChoice(QWidget *parent) : QComboBox(parent) {
    ChoiceAccessibility::expose(this);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(shortestShown);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ElidedChoice::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return option.currentText;
}

void ElidedChoice::initStyleOption(QStyleOptionComboBox *option) const {
    QComboBox::initStyleOption(option);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    int room = field.width() - 2;
    if (!option->currentIcon.isNull())
        room -= option->iconSize.width() + 4;
    option->currentText =
        fontMetrics().elidedText(option->currentText, Qt::ElideRight, qMax(0, room));
}

void ElidedChoice::showPopup() {
    QAbstractItemView *list = view();
    const int frame = 2 * list->frameWidth();
    const int scrollBar = list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(list->sizeHintForColumn(0) + frame + scrollBar);
    QComboBox::showPopup();
}
