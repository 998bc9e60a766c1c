#include "settings/IconFileChooser.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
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

TEST(IconFileChooserTest, TheDialogKeepsItsMemoryOutOfTheConfigurationFolder) {
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config");
    const QString state = home.path() + QStringLiteral("/state");
    const ScopedVariable configHome("XDG_CONFIG_HOME", config);
    const ScopedVariable stateHome("XDG_STATE_HOME", state);

    QObject receiver;
    const QPointer<QFileDialog> dialog =
        chooseIconFile(nullptr, QStringLiteral("Choose an icon"), &receiver,
                       [](const QString &) { ADD_FAILURE() << "a cancelled dialog chose a file"; });
    ASSERT_TRUE(dialog);
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));

    EXPECT_FALSE(QFile::exists(config + QStringLiteral("/QtProject.conf")));
    EXPECT_TRUE(QFile::exists(state + QStringLiteral("/vorlotap/QtProject.conf")));
}

} // namespace
