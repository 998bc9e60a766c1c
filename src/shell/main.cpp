#include "platform/InstanceMessage.h"
#include "platform/Log.h"
#include "platform/linux/LocalInstanceServer.h"
#include "platform/linux/SingleInstance.h"
#include "shell/AppDelegate.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
    // A running Vorlotap takes this launch's links (or text, or the wish to see its settings)
    // and this process ends before it has shown or loaded anything.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const InstanceMessage message = InstanceMessage::fromArguments(
        arguments, QDir::currentPath(), &SingleInstance::readStandardInput);
    const SingleInstance::Startup startup = SingleInstance::start(message);
    if (startup.role == SingleInstance::Startup::Role::handedOff)
        return 0;
    if (startup.role == SingleInstance::Startup::Role::failed) {
        std::fprintf(stderr, "vorlotap: %s\n", qPrintable(startup.error));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlotap"));
    QApplication::setDesktopFileName(QStringLiteral("vorlotap"));
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate;
    LocalInstanceServer instanceServer;
    QString listenError;
    if (!instanceServer.listen(startup.socketPath, &listenError))
        qCWarning(lcLinks).noquote() << "Later launches cannot reach this one:" << listenError;
    instanceServer.setMessageHandler([&delegate](const InstanceMessage &handedOver) {
        delegate.handleInstanceMessage(handedOver);
    });

    TerminationSignals terminationSignals;
    // exit(), not quit(): an open alert cannot veto the end of the session.
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &app,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    if (message.kind == InstanceMessage::Kind::links)
        delegate.openArguments(message.arguments, message.workingDirectory);
    // Inside the event loop, so that quitting during the modal steps of launching (the start-up
    // notice) ends the process like any other quit.
    QTimer::singleShot(0, &delegate, [&delegate, &message] {
        delegate.applicationDidFinishLaunching();
        if (message.kind == InstanceMessage::Kind::text)
            delegate.handleInstanceMessage(message);
    });
    return app.exec();
}
