#pragma once

#include "model/AppConfig.h"

#include <QWidget>

class ElidedLabel;
class SettingsSwitch;

// One row of the rule list: the pattern, the target it opens in (or that the
// target is missing) and the rule's enable switch, on a rounded background that
// shows the selection.
class RuleRow : public QWidget {
    Q_OBJECT
public:
    explicit RuleRow(QWidget *parent = nullptr);

    // Shows `rule` as the configuration has it now.
    void showRule(const RoutingRule &rule, const AppConfig &config, bool selected);

    // The full texts; the labels shorten them to the row's width.
    QString patternShown() const;
    QString targetShown() const;
    ElidedLabel *patternLabel() const { return pattern_; }
    ElidedLabel *targetLabel() const { return target_; }
    bool targetMissing() const { return missing_; }
    SettingsSwitch *enableSwitch() const { return switch_; }

Q_SIGNALS:
    // The user turned the switch.
    void enabledToggled(bool enabled);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedLabel *pattern_;
    ElidedLabel *target_;
    SettingsSwitch *switch_;
    bool selected_ = false;
    bool missing_ = false;
};
