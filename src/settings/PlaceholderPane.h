#pragma once

#include <QWidget>

// A pane that is not built yet: its title, centred.
class PlaceholderPane : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPane(const QString &title, QWidget *parent = nullptr);
};
