// Keyboard focus shows plainly on every control of the theme, on the window's gradient as on
// the cards: the control that takes the focus gains a ring that stands out from what it covers.
#include "SettingsPaneFixture.h"
#include "settings/CapsuleTabButton.h"
#include "settings/SettingsView.h"
#include "settings/TargetListModel.h"
#include "settings/TargetsSettingsPane.h"
#include "support/ConfigRecords.h"
#include "support/ParamNames.h"
#include "theme/CorvelChrome.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QTest>
#include <cmath>
#include <numbers>

namespace {

double luminance(QRgb pixel) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

double contrast(QRgb a, QRgb b) {
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

struct FocusChange {
    int changed = 0;     // pixels that changed at all
    int contrasting = 0; // pixels that changed by a contrast of 3:1 or more
    QRect extent;        // the box around every changed pixel
};

FocusChange compare(const QImage &before, const QImage &after) {
    FocusChange change;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            if (a == b)
                continue;
            ++change.changed;
            change.extent |= QRect(x, y, 1, 1);
            if (contrast(a, b) >= 3)
                ++change.contrasting;
        }
    return change;
}

QWidget *namedControl(QWidget *window, const QString &name) {
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) &&
            QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) == name)
            return widget;
    return nullptr;
}

struct Control {
    std::string name;
    SettingsTab tab;
    QString accessibleName;
};

class FocusRingTest : public SettingsPaneFixture, public ::testing::WithParamInterface<Control> {};

// The ring is a solid line about 2 pixels wide all round the shape it draws: nearly as many
// pixels change, by a contrast of at least 3:1, as a 2-pixel outline of that shape holds.
TEST_P(FocusRingTest, FocusShowsAsAContrastingRing) {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {browserTarget(QStringLiteral("F"), QStringLiteral("Firefox"),
                                    QStringLiteral("org.mozilla.firefox"))};
    config.pickerPaused = true;
    setConfig(config);
    SettingsView view(services(), true, GetParam().tab);
    // The window's dark ground, as the application gives it.
    applyCorvelChrome(&view);
    view.resize(900, 620);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    if (auto *targets = qobject_cast<TargetsSettingsPane *>(view.pane()))
        targets->listView()->setCurrentIndex(targets->listModel()->index(0, 0));
    QCoreApplication::processEvents();
    QWidget *control = namedControl(&view, GetParam().accessibleName);
    ASSERT_TRUE(control);
    QWidget *elsewhere = namedControl(&view, QStringLiteral("General"));
    ASSERT_TRUE(elsewhere && elsewhere != control);

    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    const QRect place(control->mapTo(&view, QPoint()), control->size());
    ASSERT_TRUE(view.rect().contains(place)) << "the control is out of sight";
    const QImage focused = view.grab(place).toImage();
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage unfocused = view.grab(place).toImage();

    const FocusChange change = compare(unfocused, focused);
    ASSERT_GT(change.changed, 0) << "focus shows no change at all";
    // The outline of the roundest shape in that box, a capsule.
    const int side = std::min(change.extent.width(), change.extent.height());
    const double outline = 2 * (std::max(change.extent.width(), change.extent.height()) - side) +
                           std::numbers::pi * side;
    EXPECT_GE(change.contrasting, 1.8 * outline)
        << change.contrasting << " pixels stand out, of " << change.changed << " changed in "
        << change.extent.width() << "×" << change.extent.height();
}

INSTANTIATE_TEST_SUITE_P(
    , FocusRingTest,
    ::testing::Values(
        Control{"SelectedTab", SettingsTab::targets, QStringLiteral("Targets")},
        Control{"OtherTab", SettingsTab::targets, QStringLiteral("Rules")},
        Control{"StatusPill", SettingsTab::targets, QStringLiteral("Paused · resume")},
        Control{"AddMenu", SettingsTab::targets, QStringLiteral("Add target")},
        Control{"IconButton", SettingsTab::targets, QStringLiteral("Remove the selected target")},
        Control{"RowSwitch", SettingsTab::targets, QStringLiteral("Show Firefox on the corvel")},
        Control{"PrimaryButton", SettingsTab::targets, QStringLiteral("Choose Icon…")},
        Control{"SecondaryButton", SettingsTab::general, QStringLiteral("Reload")},
        Control{"LabelledSwitch", SettingsTab::general, QStringLiteral("Global hotkey")},
        Control{"ShortcutRecorder", SettingsTab::general, QStringLiteral("Ctrl+Alt+Space")}),
    NamedCases());

} // namespace
