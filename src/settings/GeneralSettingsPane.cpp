#include "settings/GeneralSettingsPane.h"

#include "model/ConfigStore.h"
#include "platform/AccessibilityAccess.h"
#include "settings/ChoiceAccessibility.h"
#include "settings/CorvelSizeControls.h"
#include "settings/ElidedChoice.h"
#include "settings/FocusInView.h"
#include "settings/GeneralSettingsChoices.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsText.h"
#include "settings/WheelNeedsFocus.h"
#include "theme/CorvelCard.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelSectionHeader.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A picker with its label before it, as the platform's labelled pop-up shows
// it.
QWidget *labelledChoice(const QString &label, QComboBox *choice) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsText::label(label, SettingsText::calloutSize, QFont::Normal,
                                          CorvelPalette::text()));
    layout->addWidget(choice, 1);
    return row;
}

} // namespace

GeneralSettingsPane::GeneralSettingsPane(SettingsServices &services, bool isDefault,
                                         QWidget *parent)
    : QWidget(parent), services_(services), isDefault_(isDefault),
      loginState_(services.loginItem.state()),
      loginItemIsUsers_(services.loginItem.isUsersOwnEntry()),
      accessibilityGranted_(services.accessibility.isTrusted(false)) {
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // Tab goes to the controls inside; the page itself is no stop (it has nothing to say), and it
    // scrolls to the control that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    FocusInView::follow(scroll);
    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(14);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    for (QVBoxLayout *column : {left, right}) {
        column->setSpacing(14);
        columns->addLayout(column, 1);
    }
    left->addWidget(pickerCard());
    left->addWidget(fallbackCard());
    left->addWidget(startupCard());
    left->addStretch(1);
    right->addWidget(defaultBrowserCard());
    right->addWidget(plainTextCard());
    right->addWidget(keysCard());
    right->addWidget(configFileCard());
    right->addStretch(1);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(&services_.store, &ConfigStore::configPublished, this, &GeneralSettingsPane::sync);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refreshStatus();
            });
    setIsDefault(isDefault);
    retakeHotkeyHeldElsewhere();
    sync();
    syncStatus();
}

// The children go after this body, and a recorder in the middle of a recording gives the hotkey
// back as it goes: what the monitor and the store then signal must not reach a pane half gone.
GeneralSettingsPane::~GeneralSettingsPane() {
    disconnect(&services_.hotkey, nullptr, this, nullptr);
    disconnect(&services_.store, nullptr, this, nullptr);
}

CorvelCard *GeneralSettingsPane::card(const QString &title, const QString &symbol, int spacing) {
    auto *card = new CorvelCard(14);
    card->contentLayout()->setSpacing(spacing);
    card->contentLayout()->setAlignment(Qt::AlignTop);
    card->contentLayout()->addWidget(new CorvelSectionHeader(title, symbol));
    return card;
}

QWidget *GeneralSettingsPane::pickerCard() {
    CorvelCard *picker = card(QStringLiteral("Picker"), QStringLiteral("circle.circle"));
    QVBoxLayout *stack = picker->contentLayout();
    alwaysAsk_ = new SettingsSwitch(
        QStringLiteral("Show the corvel for every link (unless a rule matches)"));
    stack->addWidget(alwaysAsk_);
    alwaysAskOffCaption_ = SettingsText::caption(
        QStringLiteral("Off: links without a matching rule open in the fallback "
                       "browser directly."));
    stack->addWidget(alwaysAskOffCaption_);
    paused_ =
        new SettingsSwitch(QStringLiteral("Pause the corvel (send every link to the fallback)"));
    stack->addWidget(paused_);
    stack->addWidget(new CopyLinkChoice(services_));
    stack->addWidget(SettingsText::caption(
        GeneralSettingsChoices::copyChord() +
        QStringLiteral(" always copies the URL and dismisses the corvel. Center button puts a "
                       "copy icon in the middle; wheel slice adds a Copy Link slice.")));
    stack->addWidget(new CorvelSizeControls(services_, true));

    connect(alwaysAsk_, &SettingsSwitch::clicked, this, [this](bool on) {
        services_.store.update([&](AppConfig &config) { config.alwaysAsk = on; });
        sync();
    });
    connect(paused_, &SettingsSwitch::clicked, this, [this](bool on) {
        services_.store.update([&](AppConfig &config) { config.pickerPaused = on; });
        sync();
    });
    return picker;
}

QWidget *GeneralSettingsPane::fallbackCard() {
    CorvelCard *fallback =
        card(QStringLiteral("Fallback browser"), QStringLiteral("arrow.uturn.backward.circle"));
    QVBoxLayout *stack = fallback->contentLayout();
    fallback_ = new ElidedChoice;
    WheelNeedsFocus::guard(fallback_);
    stack->addWidget(labelledChoice(QStringLiteral("Fallback"), fallback_));
    stack->addWidget(SettingsText::caption(
        QStringLiteral("Used while paused, when a chosen browser is missing, and "
                       "when there is nothing to "
                       "pick.")));
    onCancel_ = new QComboBox;
    ChoiceAccessibility::expose(onCancel_);
    WheelNeedsFocus::guard(onCancel_);
    onCancel_->addItem(QStringLiteral("Do nothing"), false);
    onCancel_->addItem(QStringLiteral("Open the link in the fallback"), true);
    stack->addWidget(labelledChoice(QStringLiteral("When you cancel the corvel"), onCancel_));
    stack->addWidget(SettingsText::caption(
        QStringLiteral("Cancel is Esc, a click outside the disc, or the center × (unless the "
                       "center is a copy button). ") +
        GeneralSettingsChoices::copyChord() + QStringLiteral(" still copies the link first.")));

    connect(fallback_, &QComboBox::activated, this, [this](int index) {
        const QString value = fallback_->itemData(index).toString();
        services_.store.update([&](AppConfig &config) {
            GeneralSettingsChoices::setFallbackSelection(config, value);
        });
        sync();
    });
    connect(onCancel_, &QComboBox::activated, this, [this](int index) {
        const bool open = onCancel_->itemData(index).toBool();
        services_.store.update([&](AppConfig &config) { config.openFallbackOnCancel = open; });
        sync();
    });
    return fallback;
}

void GeneralSettingsPane::sync() {
    const AppConfig &config = services_.store.config();
    const QSignalBlocker a(alwaysAsk_), p(paused_), f(fallback_), o(onCancel_), l(launchAtLogin_),
        h(hotkeyEnabled_);
    alwaysAsk_->setChecked(config.alwaysAsk);
    alwaysAskOffCaption_->setVisible(!config.alwaysAsk);
    paused_->setChecked(config.pickerPaused);

    fallback_->clear();
    using Entry = GeneralSettingsChoices::FallbackEntry;
    for (const Entry &entry :
         GeneralSettingsChoices::fallbackEntries(config, services_.safeFallbackBrowserName())) {
        if (entry.kind == Entry::Kind::divider)
            fallback_->insertSeparator(fallback_->count());
        else
            fallback_->addItem(entry.title, entry.value);
    }
    const QString selection = GeneralSettingsChoices::fallbackSelection(config);
    // The Automatic entry comes first; its value is the empty text.
    fallback_->setCurrentIndex(selection.isEmpty() ? 0 : fallback_->findData(selection));
    onCancel_->setCurrentIndex(config.openFallbackOnCancel ? 1 : 0);

    hotkeyEnabled_->setChecked(config.plainTextHotkeyEnabled);
    syncLaunchAtLogin();
    syncHotkey(config);
}
