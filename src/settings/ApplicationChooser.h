#pragma once

#include "links/LoopGuard.h"
#include "platform/ApplicationDirectory.h"
#include "settings/ChosenApplication.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class CorvelButton;

// A dialog listing the installed applications (icon and name, sorted by name) to choose one
// from; a search field filters a long list by name.
class ApplicationChooserDialog : public QDialog {
    Q_OBJECT
public:
    // More entries than this get a search field.
    static constexpr int searchThreshold = 12;

    ApplicationChooserDialog(const QList<ApplicationInfo> &applications, QWidget *parent = nullptr);

    std::optional<ChosenApplication> chosen() const;
    QListWidget *list() const { return entries; }
    QLineEdit *searchField() const { return search; }
    CorvelButton *chooseButton() const { return choose; }

private:
    void filter(const QString &text);

    QListWidget *entries;
    QLineEdit *search = nullptr;
    CorvelButton *choose;
};

// The installed applications a target may open: Vorlotap itself, and whatever would hand the
// link straight back to it, is no browser to choose.
QList<ApplicationInfo> applicationsToChoose(const ApplicationDirectory &applications,
                                            const LoopGuard &guard);

// Opens the chooser of an installed application, modal to `parent`'s window, and returns at
// once. `chosen` receives the application, unless the dialog is cancelled or `receiver` is gone
// by then.
ApplicationChooserDialog *chooseOtherApp(ApplicationDirectory &applications, QWidget *parent,
                                         const QObject *receiver,
                                         std::function<void(const ChosenApplication &)> chosen);
