#include "settings/TargetEditorView.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "settings/SettingsSwitch.h"
#include "settings/TargetIconWell.h"
#include "support/TargetEditorWorld.h"
#include "theme/CorvelButtons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString firefox = QStringLiteral("org.mozilla.firefox");
const QString arc = QStringLiteral("company.thebrowser.Browser");
const QString unreadable = QStringLiteral("That file isn't an image Vorlotap can read.");

class TargetEditorViewTest : public TargetEditorWorld {
protected:
    TargetEditorViewTest() {
        applications.install(chrome, {{}, {}, QStringLiteral("Google Chrome"), {}, {}});
        applications.install(firefox, {{}, {}, QStringLiteral("Firefox"), {}, {}});
        applications.install(arc, {{}, {}, QStringLiteral("Arc"), {}, {}});
        BrowserTarget target;
        target.id = QStringLiteral("T");
        target.name = QStringLiteral("Google Chrome");
        target.browserBundleID = chrome;
        setTargets({target});
    }

    std::unique_ptr<TargetEditorView> makeView(const QString &id = QStringLiteral("T")) {
        using Answer = TargetEditorView::Choosers::Answer;
        TargetEditorView::Choosers choosers{[this](const QString &message, const Answer &chosen) {
                                                panelMessages.append(message);
                                                if (chosenIconFile)
                                                    chosen(*chosenIconFile);
                                            },
                                            [this](const Answer &chosen) {
                                                if (chosenApp)
                                                    chosen(*chosenApp);
                                            }};
        auto view = std::make_unique<TargetEditorView>(
            TargetEditorView::Services{services(), alerts}, choosers, id);
        view->resize(460, 720);
        view->show();
        return view;
    }

    BrowserTarget stored() const {
        return store->config().target(QStringLiteral("T")).value_or(BrowserTarget{});
    }
    void changeStored(const std::function<void(BrowserTarget &)> &change) {
        store->update([&](AppConfig &config) { change(config.targets[0]); });
    }

    // Picks the entry of `kind` holding `value`, as a user's click on it does.
    static void pick(QComboBox *menu, TargetEditorView::EntryKind kind,
                     const QString &value = QString()) {
        for (int index = 0; index < menu->count(); ++index) {
            if (menu->itemData(index, TargetEditorView::entryKindRole).toInt() == int(kind) &&
                menu->itemData(index, TargetEditorView::entryValueRole).toString() == value) {
                menu->setCurrentIndex(index);
                Q_EMIT menu->activated(index);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << value.toStdString();
    }

    static QStringList entries(const QComboBox *menu) {
        QStringList texts;
        for (int index = 0; index < menu->count(); ++index)
            texts.append(menu->itemText(index));
        return texts;
    }

    static void drop(QWidget *well, const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPointF centre = QRectF(well->rect()).center();
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(well, &enter);
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(well, &dropped);
        QCoreApplication::processEvents(); // the dropped file is handed on after the drop
    }

    FakeAlertPresenter alerts;
    QStringList panelMessages;
    std::optional<QString> chosenIconFile;
    std::optional<QString> chosenApp;
};

TEST_F(TargetEditorViewTest, ADroppedImageBecomesTheIconAndOnlyTheFirstFileCounts) {
    const auto view = makeView();
    const QString red = writeImage(QStringLiteral("red.png"), Qt::red);
    const QString blue = writeImage(QStringLiteral("blue.png"), Qt::blue);
    drop(view->iconWell(), {QUrl::fromLocalFile(red), QUrl::fromLocalFile(blue)});

    const std::optional<QString> icon = stored().customIconPath;
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(iconFiles(), QStringList{*icon});
    const QImage imported(iconsFolder() + QLatin1Char('/') + *icon);
    EXPECT_EQ(imported.pixelColor(imported.rect().center()), QColor(Qt::red));
    EXPECT_TRUE(view->useAppIconButton()->isVisible());
    EXPECT_FALSE(view->iconWell()->isDropTargeted());
    EXPECT_TRUE(alerts.shown.isEmpty());

    drop(view->iconWell(), {QUrl(QStringLiteral("https://example.com/a.png"))});
    EXPECT_EQ(stored().customIconPath, icon);
    EXPECT_TRUE(alerts.shown.isEmpty());

    QTest::mouseClick(view->useAppIconButton(), Qt::LeftButton, {},
                      view->useAppIconButton()->capsule().center().toPoint());
    EXPECT_EQ(stored().customIconPath, std::nullopt);
    EXPECT_TRUE(iconFiles().isEmpty());
    EXPECT_FALSE(view->useAppIconButton()->isVisible());
}

TEST_F(TargetEditorViewTest, AFailedImportShowsTheAlertAndChangesNothing) {
    const auto view = makeView();
    chosenIconFile = writeImage(QStringLiteral("first.png"));
    QTest::mouseClick(view->iconWell(), Qt::LeftButton);
    const AppConfig before = store->config();
    const QStringList filesBefore = iconFiles();
    ASSERT_EQ(filesBefore.size(), 1);
    EXPECT_EQ(panelMessages, QStringList{QStringLiteral("Choose an icon for Google Chrome")});

    const QString text = root.path() + QStringLiteral("/notes.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    drop(view->iconWell(), {QUrl::fromLocalFile(text)});
    chosenIconFile = text;
    view->chooseIcon();

    ASSERT_EQ(alerts.shown.size(), 2);
    for (const Alert &alert : alerts.shown) {
        EXPECT_EQ(alert.messageText, unreadable);
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
    }
    EXPECT_EQ(store->config(), before);
    EXPECT_EQ(iconFiles(), filesBefore);
}

TEST_F(TargetEditorViewTest,
       APrivateChromeTargetSwitchedToFirefoxThenToABrowserWithoutPrivatePath) {
    changeStored([](BrowserTarget &t) { t.opensPrivately = true; });
    const auto view = makeView();
    EXPECT_TRUE(view->privateSwitch()->isVisible());
    EXPECT_TRUE(view->privateSwitch()->isChecked());

    pick(view->browserMenu(), TargetEditorView::EntryKind::browser, firefox);
    EXPECT_EQ(stored().name, QStringLiteral("Firefox Private"));
    EXPECT_TRUE(stored().opensPrivately);
    EXPECT_EQ(view->browserMenu()->currentText(), QStringLiteral("Firefox"));
    EXPECT_TRUE(view->privateSwitch()->isVisible());
    EXPECT_TRUE(view->privateSwitch()->isChecked());
    EXPECT_FALSE(view->profileMenu()->isVisible());
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Firefox Private"));

    // The raw field bypasses the rules: the flag stays, and the card warns instead of switching.
    view->advancedToggle()->click();
    view->bundleIDField()->selectAll();
    QTest::keyClicks(view->bundleIDField(), arc);
    EXPECT_EQ(stored().browserBundleID, arc);
    EXPECT_TRUE(stored().opensPrivately);
    EXPECT_FALSE(view->privateSwitch()->isVisible());
    EXPECT_TRUE(view->noLaunchPathWarning()->isVisible());
    EXPECT_EQ(view->noLaunchPathWarning()->text(),
              QStringLiteral("This browser has no reliable private-mode launch path. Turn the "
                             "toggle off or pick another browser."));

    // Picking a browser through the menu applies the rules: no private path, no private flag.
    pick(view->browserMenu(), TargetEditorView::EntryKind::browser, arc);
    EXPECT_FALSE(stored().opensPrivately);
    EXPECT_FALSE(view->noLaunchPathWarning()->isVisible());
    EXPECT_FALSE(view->privateSwitch()->isVisible());
    EXPECT_EQ(view->launchSummary()->text(),
              QStringLiteral("Opens the link in /fake/applications/%1.desktop").arg(arc));
}

TEST_F(TargetEditorViewTest, BrowserAndProfileChangeOnlyByAChoiceInTheirOpenList) {
    writeLocalState(QStringLiteral("google-chrome"),
                    {{QStringLiteral("Default"), QStringLiteral("Default")},
                     {QStringLiteral("Work"), QStringLiteral("Profile 1")}});
    changeStored(
        [](BrowserTarget &target) { target.profileDirectory = QStringLiteral("Default"); });
    // The editor on a page taller than its window, as in the settings window.
    QScrollArea page;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    std::unique_ptr<TargetEditorView> owned = makeView();
    TargetEditorView *view = owned.release();
    column->addSpacing(600);
    column->addWidget(view);
    column->addSpacing(600);
    page.setWidget(content);
    page.setWidgetResizable(true);
    page.resize(480, 400);
    page.show();
    const BrowserTarget before = stored();

    for (QComboBox *menu : {view->browserMenu(), view->profileMenu()}) {
        SCOPED_TRACE(menu->accessibleName().toStdString());
        page.ensureWidgetVisible(menu);
        const int index = menu->currentIndex();
        for (bool focused : {false, true}) {
            if (focused)
                menu->setFocus();
            else
                page.setFocus();
            const int scrolled = page.verticalScrollBar()->value();
            for (int delta : {-120, 120, -120}) {
                const QPointF at = QRectF(menu->rect()).center();
                QWheelEvent wheel(at, menu->mapToGlobal(at), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QSpontaneKeyEvent::setSpontaneous(&wheel);
                QApplication::instance()->notify(menu, &wheel);
            }
            EXPECT_NE(page.verticalScrollBar()->value(), scrolled) << "the page scrolls instead";
            EXPECT_EQ(menu->currentIndex(), index) << "focused: " << focused;
            EXPECT_EQ(stored(), before) << "focused: " << focused;
        }
        // Keys that would step through the closed menu open its list instead.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_W}) {
            menu->setFocus();
            QTest::keyClick(menu, key);
            EXPECT_EQ(menu->currentIndex(), index) << "key " << key;
            EXPECT_EQ(stored(), before) << "key " << key;
            EXPECT_TRUE(menu->view()->isVisible()) << "key " << key;
            menu->hidePopup();
        }
    }

    // A choice in the open list still changes the profile: Return on an entry.
    QComboBox *profiles = view->profileMenu();
    profiles->setFocus();
    QTest::keyClick(profiles, Qt::Key_Down);
    ASSERT_TRUE(profiles->view()->isVisible());
    const int work = profiles->findText(QStringLiteral("Work  (Profile 1)"));
    ASSERT_GE(work, 0);
    profiles->view()->setCurrentIndex(profiles->model()->index(work, 0));
    QTest::keyClick(profiles->view(), Qt::Key_Return);
    EXPECT_EQ(stored().profileDirectory, QStringLiteral("Profile 1"));
}

TEST_F(TargetEditorViewTest, AProfileIsChosenFromLocalState) {
    writeLocalState(QStringLiteral("google-chrome"),
                    {{QStringLiteral("Default"), QStringLiteral("Default")},
                     {QStringLiteral("Work"), QStringLiteral("Profile 1")},
                     // A profile whose name reads like the menu's own entry.
                     {QStringLiteral("No specific profile"), QStringLiteral("Profile 2")}});
    const auto view = makeView();
    EXPECT_TRUE(view->profileMenu()->isVisible());
    EXPECT_EQ(entries(view->profileMenu()),
              (QStringList{QStringLiteral("No specific profile"), QString(),
                           QStringLiteral("Default"), QStringLiteral("Work  (Profile 1)"),
                           QStringLiteral("No specific profile  (Profile 2)")}));
    EXPECT_EQ(view->profileMenu()->currentIndex(), 0);

    pick(view->profileMenu(), TargetEditorView::EntryKind::profile, QStringLiteral("Profile 1"));
    EXPECT_EQ(stored().profileDirectory, QStringLiteral("Profile 1"));
    EXPECT_EQ(stored().kind, TargetKind::chromeProfile);
    EXPECT_EQ(view->profileMenu()->currentText(), QStringLiteral("Work  (Profile 1)"));
    EXPECT_EQ(view->profileDirectoryField()->text(), QStringLiteral("Profile 1"));
    EXPECT_TRUE(view->launchSummary()->text().contains(
        QStringLiteral("\"--profile-directory=Profile 1\" https://example.com/")));

    pick(view->profileMenu(), TargetEditorView::EntryKind::profile, QStringLiteral("Profile 2"));
    EXPECT_EQ(stored().profileDirectory, QStringLiteral("Profile 2"));
    pick(view->profileMenu(), TargetEditorView::EntryKind::noProfile);
    EXPECT_EQ(stored().profileDirectory, std::nullopt);
    EXPECT_EQ(stored().kind, TargetKind::browser);

    // A folder typed by hand that the browser does not have.
    view->advancedToggle()->click();
    QTest::keyClicks(view->profileDirectoryField(), QStringLiteral("Gone"));
    EXPECT_EQ(view->profileMenu()->currentText(), QStringLiteral("Gone"));
    EXPECT_TRUE(view->missingProfileWarning()->isVisible());
}

TEST_F(TargetEditorViewTest, OtherAppIsToldApartByItsDataNotItsText) {
    // An application whose name is the menu entry's text.
    const QString lookalike = QStringLiteral("org.example.Lookalike");
    applications.install(lookalike, {{}, {}, QStringLiteral("Other App\u2026"), {}, {}});
    changeStored([&](BrowserTarget &t) { t.browserBundleID = lookalike; });
    const auto view = makeView();
    EXPECT_EQ(view->browserMenu()->currentText(), QStringLiteral("Other App\u2026"));

    pick(view->browserMenu(), TargetEditorView::EntryKind::otherApp);
    EXPECT_EQ(stored().browserBundleID, lookalike);
    EXPECT_EQ(view->browserMenu()->currentIndex(), 0);

    chosenApp = firefox;
    pick(view->browserMenu(), TargetEditorView::EntryKind::otherApp);
    EXPECT_EQ(stored().browserBundleID, firefox);
    pick(view->browserMenu(), TargetEditorView::EntryKind::browser, chrome);
    EXPECT_EQ(stored().browserBundleID, chrome);
}

// Both switches of the editor look like every other switch of the settings, knob and all, on
// and off.
TEST_F(TargetEditorViewTest, ItsSwitchesAreDrawnAsEverySwitchOfTheSettings) {
    const auto view = makeView();
    for (QAbstractButton *toggle : {view->shownSwitch(), view->privateSwitch()}) {
        ASSERT_TRUE(toggle->isVisible()) << toggle->text().toStdString();
        for (const bool on : {false, true}) {
            if (toggle->isChecked() != on)
                toggle->click();
            QWidget holder;
            auto *reference = new SettingsSwitch(toggle->text(), &holder);
            reference->setChecked(on);
            reference->resize(toggle->size());
            EXPECT_TRUE(toggle->grab().toImage() == reference->grab().toImage())
                << toggle->text().toStdString() << (on ? " on" : " off");
        }
    }
}

TEST_F(TargetEditorViewTest, FieldsWriteEveryKeystrokeAndFollowChangesFromElsewhere) {
    const auto view = makeView();
    view->nameField()->clear();
    QTest::keyClicks(view->nameField(), QStringLiteral("Work"));
    EXPECT_EQ(stored().name, QStringLiteral("Work"));
    EXPECT_TRUE(store->hasPendingSave());
    QTest::keyClicks(view->labelField(), QStringLiteral("W"));
    EXPECT_EQ(stored().shortLabel, QStringLiteral("W"));
    QTest::keyClick(view->labelField(), Qt::Key_Backspace);
    EXPECT_EQ(stored().shortLabel, std::nullopt);
    EXPECT_EQ(view->labelField()->placeholderText(), QStringLiteral("Work"));
    view->shownSwitch()->click();
    EXPECT_FALSE(stored().isEnabled);

    changeStored([](BrowserTarget &t) { t.name = QStringLiteral("Renamed by hand"); });
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Renamed by hand"));

    // The target goes away: the editor shows the placeholder and its writes change nothing.
    store->update([](AppConfig &config) { config.targets.clear(); });
    EXPECT_EQ(view->nameField()->text(), QString());
    EXPECT_EQ(view->labelField()->placeholderText(), QStringLiteral("Short label"));
    EXPECT_TRUE(view->notInstalledWarning()->isVisible());
    const AppConfig before = store->config();
    QTest::keyClicks(view->nameField(), QStringLiteral("x"));
    view->privateSwitch()->click();
    EXPECT_EQ(store->config(), before);
}

} // namespace

namespace {

TEST_F(TargetEditorViewTest, HandedAnotherTargetTheEditorShowsItAndItsBrowsersProfiles) {
    writeLocalState(QStringLiteral("google-chrome"),
                    {{QStringLiteral("Work"), QStringLiteral("Profile 1")}});
    store->update([](AppConfig &config) {
        BrowserTarget other;
        other.id = QStringLiteral("F");
        other.name = QStringLiteral("Firefox");
        other.browserBundleID = firefox;
        config.targets.prepend(other);
    });
    const auto view = makeView(QStringLiteral("F"));
    EXPECT_FALSE(view->profileMenu()->isVisible());

    view->setTargetID(QStringLiteral("T"));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Google Chrome"));
    EXPECT_EQ(view->browserMenu()->currentText(), QStringLiteral("Google Chrome"));
    EXPECT_TRUE(view->profileMenu()->isVisible());
    EXPECT_TRUE(entries(view->profileMenu()).contains(QStringLiteral("Work  (Profile 1)")));
}

} // namespace
