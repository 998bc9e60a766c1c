#include "settings/CorvelSizeControls.h"

#include "links/Link.h"
#include "links/PickerPresenter.h"
#include "model/ConfigStore.h"
#include "settings/ChoiceAccessibility.h"
#include "settings/CorvelSize.h"
#include "settings/PercentSliderAccessibility.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsText.h"
#include "settings/WheelNeedsFocus.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

CorvelSizeControls::CorvelSizeControls(SettingsServices &services, bool showsPreviewButton,
                                       QWidget *parent)
    : QWidget(parent), services(services), percent(new QLabel(this)),
      scaleSlider(new QSlider(Qt::Horizontal, this)),
      reset(new CorvelButton(QStringLiteral("Reset to default"), CorvelButton::Kind::secondary,
                             true, this)) {
    // First: any change to the slider already hands a screen reader its interface.
    PercentSliderAccessibility::expose(scaleSlider, 100 / CorvelSize::stepsPerUnit);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *title = new QHBoxLayout;
    title->addWidget(SettingsText::label(QStringLiteral("Corvel size"), SettingsText::calloutSize,
                                         QFont::Normal, CorvelPalette::text()));
    title->addStretch(1);
    QFont digits = corvelFont(11, QFont::DemiBold, CorvelFontDesign::monospaced, logicalDpiY());
    percent->setFont(digits);
    SettingsText::setColor(percent, CorvelPalette::ice());
    title->addWidget(percent);
    stack->addLayout(title);

    scaleSlider->setRange(CorvelSize::sliderValue(CorvelSize::minimumScale),
                          CorvelSize::sliderValue(CorvelSize::maximumScale));
    scaleSlider->setSingleStep(1);
    scaleSlider->setPageStep(2);
    scaleSlider->setAccessibleName(QStringLiteral("Corvel size"));
    // A wheel over the slider scrolls the page unless the slider has the keyboard focus; the
    // wheel alone does not give it the focus.
    scaleSlider->setFocusPolicy(Qt::StrongFocus);
    scaleSlider->installEventFilter(this);
    // Only the user's own moves write: dragging, keys or clicks on the groove, and the wheel
    // over the focused slider (a move that is not a drag).
    connect(scaleSlider, &QSlider::sliderMoved, this,
            [this](int value) { setPickerScale(CorvelSize::scaleOfSliderValue(value)); });
    connect(scaleSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove || !scaleSlider->isSliderDown())
            setPickerScale(CorvelSize::scaleOfSliderValue(scaleSlider->sliderPosition()));
    });
    stack->addWidget(scaleSlider);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    reset->setAccessibleName(QStringLiteral("Reset corvel size to default"));
    connect(reset, &QPushButton::clicked, this, &CorvelSizeControls::resetScale);
    buttons->addWidget(reset);
    if (showsPreviewButton) {
        preview = new CorvelButton(QStringLiteral("Preview corvel"), CorvelButton::Kind::secondary,
                                   true, this);
        preview->setToolTip(QStringLiteral("Show the real picker at the cursor, with no link."));
        preview->setAccessibleName(QStringLiteral("Preview corvel"));
        connect(preview, &QPushButton::clicked, this, &CorvelSizeControls::previewPicker);
        buttons->addWidget(preview);
    }
    buttons->addStretch(1);
    stack->addLayout(buttons);
    stack->addWidget(SettingsText::caption(QStringLiteral(
        "60%–160% of the default corvel. Ring, icons, labels, and click targets scale together.")));

    sync();
    connect(&services.store, &ConfigStore::configPublished, this, &CorvelSizeControls::sync);
}

bool CorvelSizeControls::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scaleSlider && event->type() == QEvent::Wheel && !scaleSlider->hasFocus()) {
        event->ignore(); // passed on to the scroll area around the controls
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CorvelSizeControls::sync() {
    const AppConfig &config = services.store.config();
    percent->setText(CorvelSize::percentText(config.pickerScale));
    {
        const QSignalBlocker blocker(scaleSlider);
        if (!scaleSlider->isSliderDown())
            scaleSlider->setValue(CorvelSize::sliderValue(config.pickerScale));
    }
    reset->setEnabled(CorvelSize::canReset(config.pickerScale));
    if (preview)
        preview->setEnabled(CorvelSize::canPreview(config));
}

void CorvelSizeControls::setPickerScale(double value) {
    const double scale = CorvelSize::storedScale(value);
    services.store.update([scale](AppConfig &config) { config.pickerScale = scale; });
    sync();
}

void CorvelSizeControls::resetScale() {
    services.store.update([](AppConfig &config) { config.pickerScale = 1.0; });
    sync();
}

void CorvelSizeControls::previewPicker() {
    const AppConfig config = services.store.config();
    const QList<BrowserTarget> targets = config.enabledTargets();
    if (targets.isEmpty())
        return;
    ConfigStore &store = services.store;
    services.picker.present(
        *Link::parse(QStringLiteral("https://www.example.com/")), targets, config,
        [&store](const BrowserTarget &target) { return store.icon(target); }, true);
}

namespace {
const QList<std::pair<QString, CopyLinkControl>> &copyLinkOptions() {
    static const QList<std::pair<QString, CopyLinkControl>> options = {
        {QStringLiteral("Keyboard only"), CopyLinkControl::none},
        {QStringLiteral("Center button"), CopyLinkControl::centerButton},
        {QStringLiteral("Wheel slice"), CopyLinkControl::wheelSlice},
    };
    return options;
}
} // namespace

CopyLinkChoice::CopyLinkChoice(SettingsServices &services, QWidget *parent)
    : QWidget(parent), services(services), choice(new QComboBox(this)) {
    ChoiceAccessibility::expose(choice);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = SettingsText::label(QStringLiteral("Copy link"), SettingsText::calloutSize,
                                      QFont::Normal, CorvelPalette::text());
    label->setBuddy(choice);
    row->addWidget(label);
    for (const auto &[title, control] : copyLinkOptions())
        choice->addItem(title);
    choice->setAccessibleName(QStringLiteral("Copy link"));
    WheelNeedsFocus::guard(choice);
    row->addWidget(choice);
    row->addStretch(1);
    connect(choice, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < copyLinkOptions().size()) {
            const CopyLinkControl control = copyLinkOptions()[index].second;
            this->services.store.update(
                [control](AppConfig &config) { config.copyLinkControl = control; });
        }
        sync();
    });
    sync();
    connect(&services.store, &ConfigStore::configPublished, this, &CopyLinkChoice::sync);
}

void CopyLinkChoice::sync() {
    const QSignalBlocker blocker(choice);
    for (int i = 0; i < copyLinkOptions().size(); ++i)
        if (copyLinkOptions()[i].second == services.store.config().copyLinkControl)
            choice->setCurrentIndex(i);
}
