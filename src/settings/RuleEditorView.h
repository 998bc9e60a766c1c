#pragma once

#include "theme/CorvelCard.h"

#include <QString>

class ConfigStore;
class QComboBox;
class QLabel;
class QLineEdit;
class SettingsSwitch;

// The editor of one rule, found by its id on every read and written through
// ConfigStore::update on every change: host pattern (with the host it stands
// for), target, note and enabled switch, and a warning while the target is
// hidden.
class RuleEditorView : public CorvelCard {
    Q_OBJECT
public:
    RuleEditorView(ConfigStore &store, const QString &ruleID, QWidget *parent = nullptr);

    const QString &ruleID() const { return ruleID_; }

    QLineEdit *hostField() const { return host_; }
    QLineEdit *noteField() const { return note_; }
    QComboBox *targetChoice() const { return target_; }
    SettingsSwitch *enabledSwitch() const { return enabled_; }
    // The caption under the host field, when one shows.
    std::optional<QString> captionShown() const;
    bool warningShown() const;

private:
    void sync();
    QWidget *labelled(const QString &label, QWidget *field);
    QWidget *indented(QWidget *widget);

    ConfigStore &store_;
    QString ruleID_;
    QLineEdit *host_;
    QLabel *caption_;
    QComboBox *target_;
    QLineEdit *note_;
    SettingsSwitch *enabled_;
    QLabel *warning_;
};
