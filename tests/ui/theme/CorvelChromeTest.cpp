#include "theme/CorvelChrome.h"
#include "theme/CorvelPalette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A style whose drop-down lists open as menus do, as desktop styles have them: Qt then hands the
// list the application's menu palette.
class MenuLikeDropDowns : public QProxyStyle {
public:
    MenuLikeDropDowns() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override {
        if (hint == SH_ComboBox_Popup)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// A themed window holding a drop-down list and a text field.
struct ThemedWindow {
    ThemedWindow() {
        applyCorvelChrome(&window);
        auto *stack = new QVBoxLayout(&window);
        combo = new QComboBox;
        combo->setStyle(&dropDownStyle);
        combo->addItems({QStringLiteral("Firefox"), QStringLiteral("Chromium")});
        stack->addWidget(combo);
        field = new QLineEdit;
        stack->addWidget(field);
        window.show();
    }
    MenuLikeDropDowns dropDownStyle;
    QWidget window;
    QComboBox *combo;
    QLineEdit *field;
};

// The brightest grey level among the pixels of `area`.
int brightestIn(const QImage &image, const QRect &area) {
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}

TEST(CorvelChromeTest, PopUpsOfAThemedWindowWearItsDarkPalette) {
    ThemedWindow themed;
    themed.combo->showPopup();
    QWidget *list = themed.combo->view()->window();
    list->repaint();
    ASSERT_NE(list, &themed.window);
    EXPECT_EQ(list->palette().color(QPalette::Base), CorvelPalette::panel());
    EXPECT_EQ(themed.combo->view()->palette().color(QPalette::Text), CorvelPalette::text());
    // As drawn: the entries stand on the dark panel, not on the menu's light one.
    const QImage entries = themed.combo->view()->viewport()->grab().toImage();
    EXPECT_LT(qGray(entries.pixel(entries.width() - 3, entries.height() - 3)), 100);
    themed.combo->hidePopup();

    const std::unique_ptr<QMenu> menu(themed.field->createStandardContextMenu());
    menu->popup(themed.field->mapToGlobal(QPoint()));
    EXPECT_EQ(menu->palette().color(QPalette::Window), CorvelPalette::windowBackground());
    menu->close();

    // A window without the theme keeps the application's look.
    QWidget plain;
    QMenu plainMenu(&plain);
    plainMenu.addAction(QStringLiteral("Copy"));
    plainMenu.popup(QPoint());
    EXPECT_EQ(plainMenu.palette().color(QPalette::Window),
              QApplication::palette(&plainMenu).color(QPalette::Window));
    plainMenu.close();
}

TEST(CorvelChromeTest, DisabledMenuItemsAreDimmerThanEnabledOnes) {
    ThemedWindow themed;
    QMenu menu(&themed.window);
    menu.setPalette(themed.window.palette());
    QAction *enabled = menu.addAction(QStringLiteral("Move Up"));
    QAction *disabled = menu.addAction(QStringLiteral("Move Down"));
    disabled->setEnabled(false);
    menu.ensurePolished();
    menu.adjustSize();
    const QImage shown = menu.grab().toImage();
    EXPECT_LT(brightestIn(shown, menu.actionGeometry(disabled)),
              brightestIn(shown, menu.actionGeometry(enabled)) - 40);
}

} // namespace
