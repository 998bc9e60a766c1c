#include "settings/WelcomeView.h"

#include "model/ConfigStore.h"
#include "platform/SymbolImages.h"
#include "services/DefaultBrowserService.h"
#include "services/LaunchAtLoginService.h"
#include "settings/CorvelSwitch.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsText.h"
#include "settings/ShownChildrenAccessibility.h"
#include "settings/WelcomeSteps.h"
#include "theme/CorvelBrandMark.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelCard.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelPanelBackground.h"
#include "theme/CorvelShadow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The round badge of a step: its number, or a check mark with a cyan glow once done. It draws
// itself; being a label, a screen reader reads it as text, which says whether the step is done.
class StepBadge : public QLabel {
public:
    StepBadge(int number, QWidget *parent) : QLabel(parent), number(number) {
        setFixedSize(40, 40); // 28 for the badge, the rest for its glow
        speak();
    }
    void setDone(bool value) {
        if (value != done) {
            done = value;
            speak();
            update();
        }
    }
    bool isDone() const { return done; }

protected:
    void paintEvent(QPaintEvent *) override {
        using namespace CorvelPalette;
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QPointF center = QRectF(rect()).center();
        const QRectF circle(center - QPointF(14, 14), QSizeF(28, 28));
        if (done) {
            const double reach = CorvelShadow::circleShadowReach(6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(CorvelShadow::circleShadow(center, 14, withOpacity(cyan(), 0.5), 6));
            painter.drawEllipse(center, 14 + reach, 14 + reach);
            painter.setBrush(withOpacity(cyan(), 0.15));
            painter.drawEllipse(circle);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(done ? cyan() : withOpacity(violet(), 0.6), 1.5));
        painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        if (done) {
            painter.drawImage(
                center - QPointF(6, 6),
                SymbolImages::image(QStringLiteral("checkmark"), 12, cyan(), devicePixelRatioF()));
        } else {
            painter.setFont(
                corvelFont(12, QFont::Bold, CorvelFontDesign::monospaced, logicalDpiY()));
            painter.setPen(ice());
            painter.drawText(circle, Qt::AlignCenter, QString::number(number));
        }
    }

private:
    void speak() {
        setAccessibleName(QStringLiteral("Step %1, %2")
                              .arg(number)
                              .arg(done ? QStringLiteral("done") : QStringLiteral("not done")));
    }

    int number;
    bool done = false;
};

WelcomeView::WelcomeView(SettingsServices &services, bool isDefault,
                         std::function<void()> onContinue, QWidget *parent)
    : QWidget(parent), services(services), defaultBrowser(isDefault),
      onContinue(std::move(onContinue)) {
    ShownChildrenAccessibility::install();
    using namespace CorvelPalette;
    setFixedSize(540, 660);
    setAccessibleName(QStringLiteral("Welcome to Vorlotap"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new CorvelPanelBackground(this);
    outer->addWidget(background);

    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(32, 20, 32, 20);
    column->setSpacing(22);
    column->addSpacing(18);
    column->addWidget(new CorvelBrandMark(92), 0, Qt::AlignHCenter);

    auto *brand = new QVBoxLayout;
    brand->setSpacing(8);
    auto *title = SettingsText::label(QStringLiteral("VORLOTAP"), 28, QFont::Bold, text());
    title->setFont(withTracking(title->font(), 5));
    brand->addWidget(title, 0, Qt::AlignHCenter);
    brand->addWidget(
        SettingsText::label(QStringLiteral("Every link, your circle. Same place, every time."),
                            13.5, QFont::Medium, muted()),
        0, Qt::AlignHCenter);
    column->addLayout(brand);

    auto *cards = new QVBoxLayout;
    cards->setSpacing(10);
    for (int step = 1; step <= 3; ++step)
        cards->addWidget(makeStepCard(step));
    column->addLayout(cards);

    openSettings = new CorvelButton(QStringLiteral("Open Settings"), CorvelButton::Kind::primary);
    openSettings->setSymbol(QStringLiteral("slider.horizontal.3"));
    openSettings->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    openSettings->setDefault(true);
    openSettings->setAutoDefault(true);
    connect(openSettings, &QPushButton::clicked, this, [this] {
        if (this->onContinue)
            this->onContinue();
    });
    column->addWidget(openSettings);
    // The window's default button: Return and Enter press it wherever the focus is.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, openSettings,
                &QAbstractButton::click);
    auto *tip = SettingsText::caption(QStringLiteral(
        "Tip: click any link to summon the corvel. Esc cancels, 1–9 pick instantly."));
    tip->setAlignment(Qt::AlignHCenter);
    column->addWidget(tip);
    column->addSpacing(8);
    column->addStretch(1);

    sync();
    connect(&services.store, &ConfigStore::configPublished, this, &WelcomeView::sync);
    // Both are followed only while the window is on screen.
    connect(&services.defaultBrowser, &DefaultBrowserService::defaultBrowserDidChange, this,
            [this] {
                if (isVisible())
                    refreshIsDefault();
            });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && isVisible())
            refreshIsDefault();
    });
    openSettings->setFocus();
}

QWidget *WelcomeView::makeStepCard(int number) {
    using namespace CorvelPalette;
    auto *card = new CorvelCard(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *badge = new StepBadge(number, card);
    badges.append(badge);
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = SettingsText::label({}, 13, QFont::DemiBold, text(), true);
    auto *detail = SettingsText::label({}, 11.5, QFont::Normal, muted(), true);
    titles.append(title);
    details.append(detail);
    // Centred in the card, which may be taller than they are (it never shrinks on screen).
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(detail);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    switch (number) {
    case 1:
        rescanAction =
            new CorvelButton(QStringLiteral("Re-scan"), CorvelButton::Kind::secondary, true, card);
        rescanAction->setAccessibleName(QStringLiteral("Re-scan for browsers"));
        connect(rescanAction, &QPushButton::clicked, this, &WelcomeView::rescan);
        row->addWidget(rescanAction, 0, Qt::AlignVCenter);
        break;
    case 2:
        setDefault = new CorvelButton(QStringLiteral("Set Default"), CorvelButton::Kind::primary,
                                      false, card);
        setDefault->setAccessibleName(QStringLiteral("Set Vorlotap as the default browser"));
        setDefault->setAutoDefault(false);
        // Once done, the button leaves its place empty: the texts keep their width and wrapping.
        {
            QSizePolicy policy = setDefault->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            setDefault->setSizePolicy(policy);
        }
        connect(setDefault, &QPushButton::clicked, this, &WelcomeView::setAsDefaultBrowser);
        row->addWidget(setDefault, 0, Qt::AlignVCenter);
        break;
    default:
        launch = new CorvelSwitch(CorvelSwitch::Size::regular, card);
        launch->setAccessibleName(QStringLiteral("Launch at login"));
        connect(launch, &QAbstractButton::clicked, this, &WelcomeView::setLaunchAtLogin);
        row->addWidget(launch, 0, Qt::AlignVCenter);
        break;
    }
    card->contentLayout()->addLayout(row);
    cards.append(card);
    return card;
}

bool WelcomeView::stepDone(int step) const {
    return badges.value(step - 1) && badges.value(step - 1)->isDone();
}

void WelcomeView::sync() {
    // A step card on screen never gets shorter: a shorter text after Re-scan would pull everything
    // below it up and leave an empty band at the bottom of the window.
    for (QWidget *card : std::as_const(cards))
        if (card->isVisible())
            card->setMinimumHeight(std::max(card->minimumHeight(), card->height()));
    const QList<WelcomeStep> steps = WelcomeSteps::steps(services.store.config(), defaultBrowser,
                                                         rescanResult, defaultBrowserFailure);
    for (int i = 0; i < steps.size(); ++i) {
        titles[i]->setText(steps[i].title);
        details[i]->setText(steps[i].detail);
        badges[i]->setDone(steps[i].done);
    }
    setDefault->setVisible(steps[1].action == WelcomeStep::Action::setDefault);
    // An autostart entry the user wrote shows what it does, and is theirs to change.
    const bool usersEntry = services.loginItem.isUsersOwnEntry();
    const QSignalBlocker blocker(launch);
    launch->setChecked(usersEntry
                           ? services.loginItem.state() != LaunchAtLoginService::State::disabled
                           : services.store.config().launchAtLogin);
    launch->setEnabled(!usersEntry);
    launch->setToolTip(usersEntry ? QStringLiteral("Your own autostart entry, %1, decides this.")
                                        .arg(services.loginItem.entryPath())
                                  : QString());
}

void WelcomeView::refreshIsDefault() {
    defaultBrowser = services.defaultBrowser.isDefaultBrowser();
    sync();
}

// A failure is told in the step itself, where the button was pressed.
void WelcomeView::setAsDefaultBrowser() {
    defaultBrowserFailure.reset();
    sync();
    services.defaultBrowser.setAsDefaultBrowser([self = QPointer(this)](const QString &why) {
        if (!self)
            return;
        self->defaultBrowserFailure = why;
        self->sync();
    });
}

void WelcomeView::rescan() {
    rescanResult = WelcomeSteps::rescanMessage(services.store.addNewlyInstalledBrowsers());
    sync();
}

void WelcomeView::setLaunchAtLogin(bool enabled) {
    const bool succeeded = services.loginItem.setEnabled(enabled);
    const bool stored =
        WelcomeSteps::launchAtLoginAfter(enabled, succeeded, services.loginItem.state());
    services.store.update([stored](AppConfig &config) { config.launchAtLogin = stored; });
    sync();
}
