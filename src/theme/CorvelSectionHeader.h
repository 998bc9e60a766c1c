#pragma once

#include <QString>
#include <QWidget>
#include <optional>

// A small upper-case section title, with an optional symbol before it.
class CorvelSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit CorvelSectionHeader(const QString &title,
                                 std::optional<QString> systemImage = std::nullopt,
                                 QWidget *parent = nullptr);

    QString shownText() const { return title.toUpper(); }
    const std::optional<QString> &symbol() const { return systemImage; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    double symbolSide() const;

    QString title;
    std::optional<QString> systemImage;
};
