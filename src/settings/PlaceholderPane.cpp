#include "settings/PlaceholderPane.h"

#include "settings/SettingsText.h"
#include "theme/CorvelPalette.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPane::PlaceholderPane(const QString &title, QWidget *parent) : QWidget(parent) {
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SettingsText::label(title, 15, QFont::DemiBold, CorvelPalette::muted()), 0,
                      Qt::AlignCenter);
}
