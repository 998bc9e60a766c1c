#include "picker/RadialPickerPanel.h"
#include "settings/ApplicationChooser.h"
#include "settings/SettingsView.h"
#include "settings/TargetEditorView.h"
#include "settings/TargetListModel.h"
#include "settings/TargetsSettingsPane.h"
#include "support/WaitUntil.h"
#include "theme/CorvelButtons.h"
#include "unit/settings/SettingsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

const QString firefox = QStringLiteral("org.mozilla.firefox");
const QString epiphany = QStringLiteral("org.gnome.Epiphany");

AppConfig targetsNamed(const QStringList &ids) {
    AppConfig config;
    for (const QString &id : ids)
        config.targets.append(settingsTarget(id, firefox));
    return config;
}

// The dialog that one of the settings' choosers has open, if any.
QDialog *openChooser() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() &&
            (qobject_cast<QFileDialog *>(dialog) ||
             qobject_cast<ApplicationChooserDialog *>(dialog)))
            return dialog;
    }
    return nullptr;
}

// Runs `act` on the chooser once it is up, from the event loop, whether or not opening it
// returned first.
void whenChooserOpens(const std::function<void(QDialog *)> &act) {
    QTimer::singleShot(0, [act] {
        if (QDialog *dialog = openChooser())
            act(dialog);
        else
            whenChooserOpens(act);
    });
}

// One way to open a chooser from the target editor, and to answer it with a choice.
struct Chooser {
    const char *testName;
    std::function<void(TargetEditorView &)> open;
    std::function<void(QDialog *, const QString &imageFile)> choose;
};

void PrintTo(const Chooser &chooser, std::ostream *out) {
    *out << chooser.testName;
}

const Chooser chooseIcon{
    "ChooseIcon",
    [](TargetEditorView &editor) {
        for (CorvelButton *button : editor.findChildren<CorvelButton *>())
            if (button->accessibleName() == QStringLiteral("Choose Icon\u2026"))
                return button->click();
        ADD_FAILURE() << "no Choose Icon… button";
    },
    [](QDialog *dialog, const QString &imageFile) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_TRUE(files);
        // As a user types the file's path into the name field.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(imageFile);
        QMetaObject::invokeMethod(files, "accept");
    }};

const Chooser chooseOtherApp{
    "OtherApp",
    [](TargetEditorView &editor) {
        QComboBox *menu = editor.browserMenu();
        for (int index = 0; index < menu->count(); ++index) {
            if (menu->itemData(index, TargetEditorView::entryKindRole).toInt() ==
                int(TargetEditorView::EntryKind::otherApp)) {
                menu->setCurrentIndex(index);
                return Q_EMIT menu->activated(index);
            }
        }
        ADD_FAILURE() << "no Other App… entry";
    },
    [](QDialog *dialog, const QString &) {
        auto *applications = qobject_cast<ApplicationChooserDialog *>(dialog);
        ASSERT_TRUE(applications);
        const QList<QListWidgetItem *> found =
            applications->list()->findItems(QStringLiteral("Web"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        applications->list()->setCurrentItem(found.first());
        applications->accept();
    }};

class ChooserDialogsTest : public SettingsFixture {
protected:
    ChooserDialogsTest() {
        applications.install(firefox, {.displayName = QStringLiteral("Firefox")});
        applications.install(epiphany, {.displayName = QStringLiteral("Web")});
        makeStore(targetsNamed({"A", "B", "C"}));
        view = std::make_unique<SettingsView>(services(), true);
        view->resize(900, 620);
        view->show();
    }

    ~ChooserDialogsTest() override {
        while (QDialog *dialog = openChooser())
            delete dialog;
    }

    TargetsSettingsPane *pane() const { return qobject_cast<TargetsSettingsPane *>(view->pane()); }

    TargetEditorView &select(int row) {
        pane()->listView()->setCurrentIndex(pane()->listModel()->index(row));
        EXPECT_TRUE(pane()->editorView());
        return *pane()->editorView();
    }

    // The user's hand edit: the file without `id`, read at once.
    void removeOnDisk(const QString &id) {
        AppConfig edited = store->config();
        edited.targets.removeIf([&](const BrowserTarget &target) { return target.id == id; });
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(edited.encodedData().value());
        file.close();
        store->reload();
        QCoreApplication::processEvents();
    }

    QString writeImage() {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = root.path() + QStringLiteral("/red.png");
        EXPECT_TRUE(image.save(path));
        return path;
    }

    std::unique_ptr<SettingsView> view;
};

class EachChooserTest : public ChooserDialogsTest, public ::testing::WithParamInterface<Chooser> {};

TEST_P(EachChooserTest, AnAnswerForATargetRemovedMeanwhileChangesNoOtherTarget) {
    const Chooser &chooser = GetParam();
    const QString imageFile = writeImage();
    TargetEditorView &editor = select(1);
    ASSERT_EQ(editor.targetID(), QStringLiteral("B"));
    const AppConfig before = store->config();

    bool answered = false;
    whenChooserOpens([&](QDialog *dialog) {
        removeOnDisk(QStringLiteral("B"));
        ASSERT_FALSE(store->config().target(QStringLiteral("B")));
        chooser.choose(dialog, imageFile);
        answered = true;
    });
    chooser.open(editor);
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(store->config().targets, QList({before.targets[0], before.targets[2]}));
    EXPECT_TRUE(QDir(folder() + QStringLiteral("/Icons"))
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_FALSE(openChooser());
}

TEST_P(EachChooserTest, AnAnswerGoesToTheTargetItWasAskedFor) {
    const Chooser &chooser = GetParam();
    const QString imageFile = writeImage();
    TargetEditorView &editor = select(1);
    const AppConfig before = store->config();

    bool answered = false;
    whenChooserOpens([&](QDialog *dialog) {
        chooser.choose(dialog, imageFile);
        answered = true;
    });
    chooser.open(editor);
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    QCoreApplication::processEvents();

    const QList<BrowserTarget> &targets = store->config().targets;
    ASSERT_EQ(targets.size(), 3);
    EXPECT_NE(targets[1], before.targets[1]);
    EXPECT_FALSE(openChooser());
    for (const int other : {0, 2}) {
        EXPECT_EQ(targets[other].customIconPath, std::nullopt);
        EXPECT_EQ(targets[other].browserBundleID, firefox);
    }
}

TEST_F(ChooserDialogsTest, TheAddMenusOtherAppAddsTheApplicationOnceChosen) {
    QMenu menu;
    pane()->fillAddMenu(&menu);
    QAction *otherApp = nullptr;
    for (QAction *action : menu.findChildren<QAction *>())
        if (action->text() == QStringLiteral("Other App…"))
            otherApp = action;
    ASSERT_TRUE(otherApp);

    bool answered = false;
    whenChooserOpens([&](QDialog *dialog) {
        chooseOtherApp.choose(dialog, QString());
        answered = true;
    });
    otherApp->trigger();
    ASSERT_TRUE(waitUntil([&] { return answered; }));

    const QList<BrowserTarget> &targets = store->config().targets;
    ASSERT_EQ(targets.size(), 4);
    EXPECT_EQ(targets.last().browserBundleID, epiphany);
    EXPECT_EQ(pane()->model().selectedTargetID(), targets.last().id);
}

// Quitting closes the settings window with whatever dialog it has open.
TEST_P(EachChooserTest, ClosingTheSettingsTakesTheOpenChooserAlong) {
    const Chooser &chooser = GetParam();
    const AppConfig before = store->config();
    QPointer<QDialog> opened;
    whenChooserOpens([&](QDialog *dialog) { opened = dialog; });
    chooser.open(select(1));
    ASSERT_TRUE(waitUntil([&] { return !opened.isNull(); }));

    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(store->config(), before);
}

// Counts the mouse presses that reach a window.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// The picker stands on its own above the settings: while a chooser is open, it still takes
// the keys and the clicks handed to it.
TEST_P(EachChooserTest, AnOpenChooserLeavesThePickerItsKeysAndClicks) {
    const Chooser &chooser = GetParam();
    RadialPickerPanel picker;
    QList<int> keys;
    picker.onKeyPress = [&](QKeyEvent *event) { keys.append(event->key()); };
    picker.setFrame(QRect(40, 40, 300, 300));
    PressCounter clicks;

    bool handedIn = false;
    whenChooserOpens([&](QDialog *dialog) {
        picker.orderFront();
        picker.windowHandle()->installEventFilter(&clicks);
        QTest::keyClick(picker.windowHandle(), Qt::Key_1);
        QTest::keyClick(picker.windowHandle(), Qt::Key_Escape);
        QTest::mouseClick(picker.windowHandle(), Qt::LeftButton, {}, QPoint(150, 150));
        handedIn = true;
        dialog->reject();
    });
    chooser.open(select(0));
    ASSERT_TRUE(waitUntil([&] { return handedIn; }));
    picker.orderOut();

    EXPECT_EQ(keys, QList<int>({Qt::Key_1, Qt::Key_Escape}));
    EXPECT_EQ(clicks.presses, 1);
}

INSTANTIATE_TEST_SUITE_P(Choosers, EachChooserTest, ::testing::Values(chooseIcon, chooseOtherApp),
                         [](const ::testing::TestParamInfo<Chooser> &info) {
                             return std::string(info.param.testName);
                         });

} // namespace
