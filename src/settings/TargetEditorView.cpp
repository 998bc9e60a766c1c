#include "settings/TargetEditorView.h"
#include "settings/ChoiceInOpenList.h"

#include "model/ConfigStore.h"
#include "platform/AlertPresenter.h"
#include "platform/SymbolImages.h"
#include "settings/ApplicationChooser.h"
#include "settings/ElidedChoice.h"
#include "settings/IconFileChooser.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsSwitch.h"
#include "settings/TargetIconWell.h"
#include "settings/TextFieldAccessibility.h"
#include "theme/ButtonAccessibility.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelCard.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelSectionHeader.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int rowLabelWidth = 78;

QString rgba(const QColor &color, double opacity) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(opacity);
}

// Text fields and menus on the dark cards.
QString controlStyle() {
    using namespace CorvelPalette;
    return QStringLiteral("QLineEdit, QComboBox { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 6px; padding: 3px 6px; selection-background-color: %4; }"
                          "QLineEdit:focus, QComboBox:focus { border-color: %5; }"
                          "QComboBox QAbstractItemView { background: %6; color: %2;"
                          " selection-background-color: %4; }"
                          "QLabel, QWidget#editorSection { background: transparent; }"
                          "QToolButton { color: %7; border: none; background: transparent; }")
        .arg(rgba(ink(), 0.55), text().name(), rgba(cyan(), 0.25), rgba(cyan(), 0.45),
             rgba(cyan(), 0.8), panel().name(), ice().name());
}

QLabel *rowLabel(const QString &text) {
    auto *label = new QLabel(text);
    label->setFont(corvelFont(13, QFont::Medium));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(CorvelPalette::muted().name()));
    label->setFixedWidth(rowLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout *fieldRow(const QString &label, QWidget *field) {
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(rowLabel(label));
    row->addWidget(field, 1);
    return row;
}

QLabel *captionLabel(const QString &text, const QColor &color) {
    auto *label = new QLabel(text);
    label->setFont(corvelFont(11, QFont::Normal));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    label->setWordWrap(true);
    return label;
}

// A warning in magenta with the triangle before it; the returned label holds the text and its
// parent is the row to show or hide.
QLabel *warningRow(QLayout *into) {
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("editorSection"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *symbol = new QLabel;
    symbol->setPixmap(QPixmap::fromImage(SymbolImages::image(
        QStringLiteral("exclamationmark.triangle"), 12, CorvelPalette::magenta())));
    symbol->setAlignment(Qt::AlignTop);
    auto *text = captionLabel(QString(), CorvelPalette::magenta());
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    into->addWidget(row);
    return text;
}

void setShown(QLabel *warning, const std::optional<QString> &text) {
    if (text)
        warning->setText(*text);
    warning->parentWidget()->setVisible(text.has_value());
}

QLineEdit *codeField(const QString &placeholder) {
    auto *field = new QLineEdit;
    TextFieldAccessibility::expose(field);
    field->setFont(corvelFont(12, QFont::Medium, CorvelFontDesign::monospaced));
    field->setPlaceholderText(placeholder);
    return field;
}

template <typename Entry>
int indexOfEntry(const QComboBox *menu, TargetEditorView::EntryKind kind, const Entry &value) {
    for (int index = 0; index < menu->count(); ++index) {
        if (menu->itemData(index, TargetEditorView::entryKindRole).toInt() == int(kind) &&
            menu->itemData(index, TargetEditorView::entryValueRole).toString() == value)
            return index;
    }
    return -1;
}

void addEntry(QComboBox *menu, const QString &text, TargetEditorView::EntryKind kind,
              const QString &value = QString()) {
    menu->addItem(text);
    menu->setItemData(menu->count() - 1, int(kind), TargetEditorView::entryKindRole);
    menu->setItemData(menu->count() - 1, value, TargetEditorView::entryValueRole);
}

// The dialogs belong to the settings window; their answers reach `editor` only while it exists.
TargetEditorView::Choosers dialogChoosers(ApplicationDirectory &applications,
                                          TargetEditorView *editor) {
    using Answer = TargetEditorView::Choosers::Answer;
    return {[editor](const QString &message, Answer chosen) {
                chooseIconFile(editor, message, editor, std::move(chosen));
            },
            [&applications, editor](Answer chosen) {
                chooseOtherApp(applications, editor, editor,
                               [chosen = std::move(chosen)](const ChosenApplication &application) {
                                   chosen(application.bundleID);
                               });
            }};
}

} // namespace

TargetEditorView::TargetEditorView(SettingsServices &services, const QString &targetID,
                                   QWidget *parent)
    : TargetEditorView(Services{{services.store, services.catalog, services.applications,
                                 services.safeFallbackName, services.privateStandIn},
                                services.alerts},
                       dialogChoosers(services.applications, this), targetID, parent) {}

TargetEditorView::TargetEditorView(Services services, Choosers choosers, const QString &targetID,
                                   QWidget *parent)
    : QWidget(parent), services_(std::move(services)), choosers_(std::move(choosers)),
      editor_(services_.editor, targetID) {
    setStyleSheet(controlStyle());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildIdentityCard());
    layout->addWidget(buildOpensInCard());
    layout->addStretch(1);

    connect(&services_.editor.store, &ConfigStore::configPublished, this, [this] {
        editor_.reloadProfilesIfBrowserChanged();
        sync();
    });
    editor_.loadProfiles();
    sync();
}

TargetEditorView::~TargetEditorView() = default;

QWidget *TargetEditorView::buildIdentityCard() {
    auto *card = new CorvelCard(14);
    QVBoxLayout *content = card->contentLayout();
    content->setSpacing(12);
    content->addWidget(
        new CorvelSectionHeader(QStringLiteral("Identity"), QStringLiteral("person.crop.circle")));

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    iconWell_ = new TargetIconWell;
    connect(iconWell_, &TargetIconWell::clicked, this, &TargetEditorView::chooseIcon);
    connect(iconWell_, &TargetIconWell::fileDropped, this, &TargetEditorView::importIcon);
    top->addWidget(iconWell_, 0, Qt::AlignTop);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    nameField_ = new QLineEdit;
    TextFieldAccessibility::expose(nameField_);
    nameField_->setPlaceholderText(QStringLiteral("Name"));
    nameField_->setAccessibleName(QStringLiteral("Name"));
    connect(nameField_, &QLineEdit::textEdited, this,
            [this](const QString &text) { editor_.setName(text); });
    fields->addLayout(fieldRow(QStringLiteral("Name"), nameField_));
    labelField_ = new QLineEdit;
    TextFieldAccessibility::expose(labelField_);
    labelField_->setAccessibleName(QStringLiteral("Corvel label"));
    connect(labelField_, &QLineEdit::textEdited, this,
            [this](const QString &text) { editor_.setShortLabel(text); });
    fields->addLayout(fieldRow(QStringLiteral("Corvel label"), labelField_));
    shownSwitch_ = new SettingsSwitch(QStringLiteral("Show on the corvel"));
    shownSwitch_->setAccessibleName(shownSwitch_->text());
    connect(shownSwitch_, &SettingsSwitch::clicked, this,
            [this](bool checked) { editor_.setShownOnCorvel(checked); });
    fields->addWidget(shownSwitch_);
    top->addLayout(fields, 1);
    content->addLayout(top);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *chooseButton =
        new CorvelButton(QStringLiteral("Choose Icon\u2026"), CorvelButton::Kind::primary);
    chooseButton->setToolTip(QStringLiteral("Choose an image file for this target's icon"));
    chooseButton->setAccessibleName(chooseButton->text());
    connect(chooseButton, &QPushButton::clicked, this, &TargetEditorView::chooseIcon);
    buttons->addWidget(chooseButton);
    useAppIconButton_ =
        new CorvelButton(QStringLiteral("Use App Icon"), CorvelButton::Kind::secondary, true);
    useAppIconButton_->setToolTip(QStringLiteral("Remove the custom icon and use the browser's"));
    useAppIconButton_->setAccessibleName(useAppIconButton_->text());
    connect(useAppIconButton_, &QPushButton::clicked, this, [this] { editor_.useAppIcon(); });
    buttons->addWidget(useAppIconButton_);
    buttons->addStretch(1);
    content->addLayout(buttons);

    content->addWidget(captionLabel(TargetEditor::iconCaption(), CorvelPalette::muted()));
    return card;
}

QWidget *TargetEditorView::buildOpensInCard() {
    auto *card = new CorvelCard(14);
    QVBoxLayout *content = card->contentLayout();
    content->setSpacing(12);
    content->addWidget(new CorvelSectionHeader(QStringLiteral("Opens in"),
                                               QStringLiteral("arrow.up.forward.app")));

    browserMenu_ = new ElidedChoice;
    browserMenu_->setAccessibleName(QStringLiteral("Browser"));
    ChoiceInOpenList::guard(browserMenu_);
    connect(browserMenu_, &QComboBox::activated, this, &TargetEditorView::browserActivated);
    content->addLayout(fieldRow(QStringLiteral("Browser"), browserMenu_));
    notInstalledWarning_ = warningRow(content);

    privateSwitch_ = new SettingsSwitch(QStringLiteral("Open in private / incognito mode"));
    privateSwitch_->setAccessibleName(privateSwitch_->text());
    connect(privateSwitch_, &SettingsSwitch::clicked, this,
            [this](bool checked) { editor_.setOpensPrivately(checked); });
    content->addWidget(privateSwitch_);
    noLaunchPathWarning_ = warningRow(content);
    noLaunchPathWarning_->setText(TargetEditor::noLaunchPathText());
    privateNote_ = captionLabel(editor_.privateNote(), CorvelPalette::muted());
    content->addWidget(privateNote_);

    profileRow_ = new QWidget;
    profileRow_->setObjectName(QStringLiteral("editorSection"));
    auto *profileLayout = new QVBoxLayout(profileRow_);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    profileLayout->setSpacing(12);
    profileMenu_ = new ElidedChoice;
    profileMenu_->setAccessibleName(QStringLiteral("Profile"));
    ChoiceInOpenList::guard(profileMenu_);
    connect(profileMenu_, &QComboBox::activated, this, &TargetEditorView::profileActivated);
    profileLayout->addLayout(fieldRow(QStringLiteral("Profile"), profileMenu_));
    missingProfileWarning_ = warningRow(profileLayout);
    content->addWidget(profileRow_);

    advancedToggle_ = new QToolButton;
    ButtonAccessibility::expose(advancedToggle_, QAccessible::CheckBox);
    advancedToggle_->setText(QStringLiteral("Advanced"));
    advancedToggle_->setAccessibleName(advancedToggle_->text());
    advancedToggle_->setCheckable(true);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setArrowType(Qt::RightArrow);
    advancedToggle_->setFont(corvelFont(12, QFont::DemiBold));
    advancedToggle_->setToolTip(QStringLiteral("Show the raw fields and the launch command"));
    content->addWidget(advancedToggle_);

    advancedContent_ = new QWidget;
    advancedContent_->setObjectName(QStringLiteral("editorSection"));
    auto *advanced = new QVBoxLayout(advancedContent_);
    advanced->setContentsMargins(0, 6, 0, 0);
    advanced->setSpacing(8);
    bundleIDField_ = codeField(QStringLiteral("org.example.Browser"));
    bundleIDField_->setAccessibleName(QStringLiteral("Bundle ID"));
    connect(bundleIDField_, &QLineEdit::textEdited, this,
            [this](const QString &text) { editor_.setBundleIDText(text); });
    advanced->addLayout(fieldRow(QStringLiteral("Bundle ID"), bundleIDField_));
    profileDirectoryField_ = codeField(QStringLiteral("e.g. Profile 1"));
    profileDirectoryField_->setAccessibleName(QStringLiteral("Profile dir"));
    connect(profileDirectoryField_, &QLineEdit::textEdited, this,
            [this](const QString &text) { editor_.setProfileDirectoryText(text); });
    advanced->addLayout(fieldRow(QStringLiteral("Profile dir"), profileDirectoryField_));
    launchSummary_ = new QLabel;
    launchSummary_->setFont(corvelFont(10.5, QFont::Medium, CorvelFontDesign::monospaced));
    launchSummary_->setStyleSheet(QStringLiteral("color: %1;").arg(CorvelPalette::muted().name()));
    launchSummary_->setWordWrap(true);
    launchSummary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    launchSummary_->setTextFormat(Qt::PlainText);
    advanced->addWidget(launchSummary_);
    advancedContent_->setVisible(false);
    content->addWidget(advancedContent_);
    connect(advancedToggle_, &QToolButton::toggled, this, [this](bool open) {
        advancedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        advancedContent_->setVisible(open);
    });
    return card;
}

void TargetEditorView::setTargetID(const QString &targetID) {
    editor_.setTargetID(targetID);
    sync();
}

void TargetEditorView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    editor_.loadProfiles();
    syncProfileMenu();
}

// The answer goes to the target the dialog was opened for, and only while it still exists.
void TargetEditorView::chooseIcon() {
    if (!choosers_.iconFile)
        return;
    choosers_.iconFile(
        editor_.iconPanelMessage(),
        [this, id = targetID()](const QString &filePath) { importIconFor(id, filePath); });
}

void TargetEditorView::importIcon(const QString &filePath) {
    importIconFor(targetID(), filePath);
}

void TargetEditorView::importIconFor(const QString &id, const QString &filePath) {
    TargetEditor editor(services_.editor, id);
    if (const std::optional<QString> error = editor.importIcon(filePath)) {
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.messageText = *error;
        alert.buttons = {QStringLiteral("OK")};
        services_.alerts.present(alert, {});
    }
}

void TargetEditorView::browserActivated(int index) {
    const auto kind = EntryKind(browserMenu_->itemData(index, entryKindRole).toInt());
    if (kind == EntryKind::otherApp && choosers_.otherApp) {
        choosers_.otherApp([this, id = targetID()](const QString &bundleID) {
            TargetEditor(services_.editor, id).chooseBrowser(bundleID);
        });
    } else if (kind == EntryKind::browser) {
        editor_.chooseBrowser(browserMenu_->itemData(index, entryValueRole).toString());
    }
    // Until an application is chosen, if ever, the menu shows the stored browser.
    sync();
}

void TargetEditorView::profileActivated(int index) {
    const auto kind = EntryKind(profileMenu_->itemData(index, entryKindRole).toInt());
    if (kind == EntryKind::noProfile)
        editor_.chooseProfile(std::nullopt);
    else if (kind == EntryKind::profile)
        editor_.chooseProfile(profileMenu_->itemData(index, entryValueRole).toString());
    sync();
}

void TargetEditorView::sync() {
    const BrowserTarget target = editor_.target();
    const QSignalBlocker blockName(nameField_), blockLabel(labelField_), blockShown(shownSwitch_),
        blockPrivate(privateSwitch_), blockBundle(bundleIDField_),
        blockFolder(profileDirectoryField_);

    iconWell_->setIcon(services_.editor.store.icon(target));
    if (nameField_->text() != target.name)
        nameField_->setText(target.name);
    if (labelField_->text() != editor_.shortLabelText())
        labelField_->setText(editor_.shortLabelText());
    labelField_->setPlaceholderText(editor_.shortLabelPlaceholder());
    shownSwitch_->setChecked(target.isEnabled);
    useAppIconButton_->setVisible(editor_.showsUseAppIcon());

    syncBrowserMenu(target);
    setShown(notInstalledWarning_, editor_.notInstalledWarning());
    const TargetEditor::PrivateSection privateSection = editor_.privateSection();
    privateSwitch_->setVisible(privateSection == TargetEditor::PrivateSection::toggle);
    privateSwitch_->setChecked(target.opensPrivately);
    noLaunchPathWarning_->parentWidget()->setVisible(
        privateSection == TargetEditor::PrivateSection::noLaunchPathWarning);
    privateNote_->setVisible(editor_.showsPrivateNote());
    privateNote_->setText(editor_.privateNote());
    profileRow_->setVisible(editor_.showsProfileSection());
    syncProfileMenu();
    setShown(missingProfileWarning_, editor_.missingProfileWarning());

    if (bundleIDField_->text() != target.browserBundleID)
        bundleIDField_->setText(target.browserBundleID);
    const QString folder = target.profileDirectory.value_or(QString());
    if (profileDirectoryField_->text() != folder)
        profileDirectoryField_->setText(folder);
    launchSummary_->setText(editor_.launchSummary());
}

void TargetEditorView::syncBrowserMenu(const BrowserTarget &target) {
    const QSignalBlocker blocker(browserMenu_);
    browserMenu_->clear();
    for (const TargetEditor::BrowserChoice &choice : editor_.browserChoices())
        addEntry(browserMenu_, choice.name, EntryKind::browser, choice.bundleID);
    browserMenu_->insertSeparator(browserMenu_->count());
    addEntry(browserMenu_, QStringLiteral("Other App\u2026"), EntryKind::otherApp);
    browserMenu_->setCurrentIndex(
        indexOfEntry(browserMenu_, EntryKind::browser, target.browserBundleID));
}

void TargetEditorView::syncProfileMenu() {
    const QSignalBlocker blocker(profileMenu_);
    profileMenu_->clear();
    addEntry(profileMenu_, QStringLiteral("No specific profile"), EntryKind::noProfile);
    profileMenu_->insertSeparator(profileMenu_->count());
    for (const ChromiumProfile &profile : editor_.profileChoices())
        addEntry(profileMenu_, TargetEditor::profileLabel(profile), EntryKind::profile,
                 profile.directory);
    const std::optional<QString> selected = editor_.selectedProfile();
    profileMenu_->setCurrentIndex(
        selected ? indexOfEntry(profileMenu_, EntryKind::profile, *selected) : 0);
}
