#include "settings/ApplicationChooser.h"

#include "settings/DesktopEntryIconEngine.h"
#include "settings/SettingsText.h"
#include "settings/TextFieldAccessibility.h"
#include "settings/WindowModalDialog.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelChrome.h"
#include "theme/CorvelPalette.h"

#include <QCollator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr int bundleIDRole = Qt::UserRole;

} // namespace

ApplicationChooserDialog::ApplicationChooserDialog(const QList<ApplicationInfo> &applications,
                                                   QWidget *parent)
    : QDialog(parent), entries(new QListWidget(this)),
      choose(new CorvelButton(QStringLiteral("Choose"), CorvelButton::Kind::primary, false, this)) {
    setWindowTitle(QStringLiteral("Choose an Application"));
    applyCorvelChrome(this);
    resize(420, 480);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    stack->addWidget(
        SettingsText::label(QStringLiteral("Choose the browser app this target should open"), 13,
                            QFont::DemiBold, CorvelPalette::text()));

    QList<ApplicationInfo> sorted = applications;
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(sorted.begin(), sorted.end(),
              [&](const ApplicationInfo &a, const ApplicationInfo &b) {
                  return collator.compare(a.displayName, b.displayName) < 0;
              });
    if (sorted.size() > searchThreshold) {
        search = new QLineEdit(this);
        TextFieldAccessibility::expose(search);
        search->setPlaceholderText(QStringLiteral("Search"));
        search->setAccessibleName(QStringLiteral("Search applications"));
        search->setClearButtonEnabled(true);
        connect(search, &QLineEdit::textEdited, this, &ApplicationChooserDialog::filter);
        stack->addWidget(search);
    }
    entries->setAccessibleName(QStringLiteral("Applications"));
    entries->setIconSize(QSize(24, 24));
    const auto themeIcons = std::make_shared<const ThemeIconFiles>(ThemeIconFiles::ofTheDesktop());
    for (const ApplicationInfo &application : sorted) {
        auto *item =
            new QListWidgetItem(QIcon(new DesktopEntryIconEngine(application.iconName, themeIcons)),
                                application.displayName, entries);
        item->setData(bundleIDRole, application.bundleID);
        item->setToolTip(application.bundleID);
    }
    stack->addWidget(entries, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel =
        new CorvelButton(QStringLiteral("Cancel"), CorvelButton::Kind::secondary, false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(choose);
    stack->addLayout(buttons);

    const auto syncChoose = [this] { choose->setEnabled(chosen().has_value()); };
    connect(entries, &QListWidget::currentItemChanged, this, syncChoose);
    connect(entries, &QListWidget::itemActivated, this, [this] {
        if (chosen())
            accept();
    });
    if (entries->count() > 0)
        entries->setCurrentRow(0);
    syncChoose();
}

void ApplicationChooserDialog::filter(const QString &text) {
    const QString wanted = text.trimmed();
    QListWidgetItem *firstShown = nullptr;
    for (int row = 0; row < entries->count(); ++row) {
        QListWidgetItem *item = entries->item(row);
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    if (!entries->currentItem() || entries->currentItem()->isHidden())
        entries->setCurrentItem(firstShown);
    choose->setEnabled(chosen().has_value());
}

std::optional<ChosenApplication> ApplicationChooserDialog::chosen() const {
    const QListWidgetItem *item = entries->currentItem();
    if (!item || item->isHidden())
        return std::nullopt;
    return ChosenApplication{item->data(bundleIDRole).toString(), item->text()};
}

QList<ApplicationInfo> applicationsToChoose(const ApplicationDirectory &applications,
                                            const LoopGuard &guard) {
    QList<ApplicationInfo> choices = applications.installedApplications();
    choices.removeIf(
        [&](const ApplicationInfo &application) { return guard.leadsBackToUs(application); });
    return choices;
}

ApplicationChooserDialog *chooseOtherApp(ApplicationDirectory &applications, QWidget *parent,
                                         const QObject *receiver,
                                         std::function<void(const ChosenApplication &)> chosen) {
    const LoopGuard guard(QGuiApplication::desktopFileName(),
                          QCoreApplication::applicationFilePath());
    auto *dialog = new ApplicationChooserDialog(applicationsToChoose(applications, guard),
                                                dialogOwner(parent));
    QObject::connect(dialog, &QDialog::accepted, receiver, [dialog, chosen = std::move(chosen)] {
        if (const std::optional<ChosenApplication> application = dialog->chosen())
            chosen(*application);
    });
    openWindowModal(dialog);
    return dialog;
}
