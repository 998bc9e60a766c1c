#include "settings/ApplicationChooser.h"

#include "platform/testing/FakeApplicationDirectory.h"
#include "support/IconThemeFolder.h"
#include "support/PipeReaderWatch.h"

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

// Every entry's icon is read as a custom icon is. An SVG showing itself crashed the list as it
// was drawn, and a pipe named as an icon, at its path or in the theme, held it up for good; such
// an entry shows its own drawing without the reference, or the generic application icon.
TEST(ApplicationChooserTest, EntryIconsAreReadSafelyElseGeneric) {
    const IconThemeFolder theme;
    theme.writePng(QStringLiteral("hicolor/48x48/apps/application-x-executable.png"), Qt::blue);
    const QString selfish = theme.path(QStringLiteral("hicolor/scalable/apps/selfish.svg"));
    theme.write(QStringLiteral("hicolor/scalable/apps/selfish.svg"),
                IconThemeFolder::halfRedSvgShowingItself(selfish));
    const QString pipe = theme.makePipe(QStringLiteral("elsewhere/piped.png"));
    const QString themedPipe = theme.makePipe(QStringLiteral("hicolor/48x48/apps/piped.png"));
    const PipeReaderWatch pipeWatch(pipe);
    const PipeReaderWatch themedPipeWatch(themedPipe);
    const struct {
        const char *name;
        QString iconName;
        QColor left;
        QColor right;
    } cases[] = {
        {"A self-showing SVG", QStringLiteral("selfish"), Qt::red, Qt::transparent},
        {"B pipe at a path", pipe, Qt::blue, Qt::blue},
        {"C pipe in the theme", QStringLiteral("piped"), Qt::blue, Qt::blue},
        {"D no icon", QString(), Qt::blue, Qt::blue},
    };
    FakeApplicationDirectory applications;
    for (const auto &c : cases)
        applications.install(QString::fromUtf8(c.name),
                             {.displayName = QString::fromUtf8(c.name), .iconName = c.iconName});

    ApplicationChooserDialog dialog(applications.installedApplications());
    // The list draws each row's icon as the row first shows.
    ASSERT_FALSE(dialog.grab().isNull());

    ASSERT_EQ(dialog.list()->count(), int(std::size(cases)));
    for (int row = 0; row < dialog.list()->count(); ++row) {
        SCOPED_TRACE(cases[row].name);
        const QImage icon = dialog.list()->item(row)->icon().pixmap(QSize(24, 24)).toImage();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixelColor(icon.width() / 4, icon.height() / 2), cases[row].left);
        EXPECT_EQ(icon.pixelColor(3 * icon.width() / 4, icon.height() / 2).alpha(),
                  cases[row].right.alpha());
    }
}

} // namespace
