#include "settings/ApplicationChooser.h"

#include "platform/testing/FakeApplicationDirectory.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SeenDialog {
    QStringList entries;
    QStringList texts;
};

// Reads the chooser once it is up, then cancels it.
void readAndCancelWhenShown(SeenDialog &seen) {
    QTimer::singleShot(0, [&seen] {
        auto *dialog = qobject_cast<ApplicationChooserDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return readAndCancelWhenShown(seen);
        for (int row = 0; row < dialog->list()->count(); ++row)
            seen.entries.append(dialog->list()->item(row)->text());
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            seen.texts.append(label->text());
        dialog->reject();
    });
}

TEST(ApplicationChooserTest, OffersTheBrowsersButNeverVorlotapItself) {
    const QString desktopFileName = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("vorlotap"));
    FakeApplicationDirectory applications;
    applications.install(QStringLiteral("vorlotap"), {.displayName = QStringLiteral("Vorlotap")});
    applications.install(QStringLiteral("org.mozilla.firefox"),
                         {.displayName = QStringLiteral("Firefox")});
    applications.install(QStringLiteral("opener"), {.displayName = QStringLiteral("Open Link"),
                                                    .exec = QStringLiteral("xdg-open %u")});

    SeenDialog seen;
    readAndCancelWhenShown(seen);
    EXPECT_FALSE(chooseOtherApp(applications, nullptr));
    QGuiApplication::setDesktopFileName(desktopFileName);

    EXPECT_EQ(seen.entries, QStringList({"Firefox"}));
    EXPECT_TRUE(
        seen.texts.contains(QStringLiteral("Choose the browser app this target should open")))
        << seen.texts.join(u'|').toStdString();
}

} // namespace
