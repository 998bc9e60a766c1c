#include "settings/ApplicationChooser.h"

#include "platform/testing/FakeApplicationDirectory.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ApplicationChooserTest, OffersTheBrowsersButNeverVorlotapItself) {
    const QString desktopFileName = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("vorlotap"));
    FakeApplicationDirectory applications;
    applications.install(QStringLiteral("vorlotap"), {.displayName = QStringLiteral("Vorlotap")});
    applications.install(QStringLiteral("org.mozilla.firefox"),
                         {.displayName = QStringLiteral("Firefox")});
    applications.install(QStringLiteral("opener"), {.displayName = QStringLiteral("Open Link"),
                                                    .exec = QStringLiteral("xdg-open %u")});

    QObject receiver;
    const std::unique_ptr<ApplicationChooserDialog> dialog(
        chooseOtherApp(applications, nullptr, &receiver,
                       [](const ChosenApplication &) { ADD_FAILURE() << "nothing was chosen"; }));
    QGuiApplication::setDesktopFileName(desktopFileName);

    QStringList entries;
    for (int row = 0; row < dialog->list()->count(); ++row)
        entries.append(dialog->list()->item(row)->text());
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_EQ(entries, QStringList({"Firefox"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Choose the browser app this target should open")))
        << texts.join(u'|').toStdString();
}

} // namespace
