#include "settings/IconFileChooser.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const QString &value)
        : name(name), before(qgetenv(name)), wasSet(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedVariable() {
        if (wasSet)
            qputenv(name, before);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    QByteArray before;
    bool wasSet;
};

// Closes the dialog as soon as it is up, as a user pressing Cancel.
void cancelWhenShown() {
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
        else
            cancelWhenShown();
    });
}

TEST(IconFileChooserTest, TheDialogKeepsItsMemoryOutOfTheConfigurationFolder) {
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config");
    const QString state = home.path() + QStringLiteral("/state");
    const ScopedVariable configHome("XDG_CONFIG_HOME", config);
    const ScopedVariable stateHome("XDG_STATE_HOME", state);

    cancelWhenShown();
    EXPECT_FALSE(chooseIconFile(nullptr, QStringLiteral("Choose an icon")));

    EXPECT_FALSE(QFile::exists(config + QStringLiteral("/QtProject.conf")));
    EXPECT_TRUE(QFile::exists(state + QStringLiteral("/vorlotap/QtProject.conf")));
}

} // namespace
