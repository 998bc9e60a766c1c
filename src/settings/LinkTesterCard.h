#pragma once

#include "settings/LinkTester.h"
#include "theme/CorvelCard.h"

#include <functional>
#include <optional>

class ConfigStore;
class QLabel;
class QLineEdit;

// The "Test a link" card: a field for a link and the verdict of live routing on
// it, which follows both the text and every change of the configuration.
class LinkTesterCard : public CorvelCard {
    Q_OBJECT
public:
    LinkTesterCard(ConfigStore &store, std::function<QString()> safeFallbackName,
                   QWidget *parent = nullptr);

    QString testText() const;
    QLineEdit *field() const { return field_; }
    // The verdict on screen, none while the field is blank.
    const std::optional<RuleVerdict> &verdictShown() const { return shown_; }

private:
    void refresh();

    ConfigStore &store_;
    std::function<QString()> safeFallbackName_;
    QLineEdit *field_;
    QWidget *verdictRow_;
    QLabel *symbol_;
    QLabel *text_;
    std::optional<RuleVerdict> shown_;
};
