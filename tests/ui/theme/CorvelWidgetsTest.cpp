#include "theme/CorvelButtons.h"
#include "theme/CorvelSectionHeader.h"
#include "theme/CorvelStatusPill.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CorvelWidgetsTest, HeadersAndPillsShowTheirTextInCapitals) {
    CorvelSectionHeader header("Picker size", QStringLiteral("slider.horizontal.3"));
    EXPECT_EQ(header.shownText(), "PICKER SIZE");
    CorvelStatusPill pill("Default browser", CorvelStatusPill::Tone::good);
    EXPECT_EQ(pill.shownText(), "DEFAULT BROWSER");
    pill.setStatus("Not default", CorvelStatusPill::Tone::warning);
    EXPECT_EQ(pill.shownText(), "NOT DEFAULT");
    EXPECT_EQ(CorvelStatusPill::toneColor(pill.tone()),
              CorvelStatusPill::toneColor(CorvelStatusPill::Tone::warning));
}

TEST(CorvelWidgetsTest, AHeaderWithoutSymbolHasNoLeadingGap) {
    CorvelSectionHeader plain("Rules");
    CorvelSectionHeader withSymbol("Rules", QStringLiteral("arrow.triangle.branch"));
    // The symbol and its 6-point gap come before the same title.
    EXPECT_EQ(withSymbol.sizeHint().width() - plain.sizeHint().width(), 12 + 6);
}

TEST(CorvelWidgetsTest, OnlyTheCapsuleTakesClicks) {
    CorvelButton button("Open Settings", CorvelButton::Kind::primary);
    button.resize(button.sizeHint());
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    const QRectF capsule = button.capsule();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2)); // in the glow's margin
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, capsule.center().toPoint());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(CorvelWidgetsTest, PressedButtonsTakeTheirPressedLook) {
    for (CorvelButton::Kind kind : {CorvelButton::Kind::primary, CorvelButton::Kind::secondary}) {
        CorvelButton button("Detect", kind);
        button.resize(button.sizeHint());
        const QPoint middle = button.capsule().center().toPoint();
        QTest::mousePress(&button, Qt::LeftButton, {}, middle);
        const CorvelButtonLook pressed = kind == CorvelButton::Kind::primary
                                             ? CorvelPrimaryButtonStyle::look(true, true)
                                             : CorvelSecondaryButtonStyle::look(true, true);
        // The primary button springs into it; the secondary one switches at once.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return button.currentLook() == pressed; }, patientTimeoutMs));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, middle);
        button.setEnabled(false);
        const CorvelButtonLook disabled = kind == CorvelButton::Kind::primary
                                              ? CorvelPrimaryButtonStyle::look(false, false)
                                              : CorvelSecondaryButtonStyle::look(false, false);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return button.currentLook() == disabled; }, patientTimeoutMs));
    }
}

} // namespace
