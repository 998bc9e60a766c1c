#include "shell/ApplicationMain.h"

#include "platform/Log.h"
#include "platform/linux/DisplayCheck.h"
#include "platform/linux/InstanceSocketWatch.h"
#include "platform/linux/LocalInstanceServer.h"
#include "platform/linux/SessionPlatform.h"
#include "platform/linux/X11DisplayLoss.h"
#include "shell/AppDelegate.h"
#include "shell/CrashSignals.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// The command line Qt sees: the program's own, with the platform the session calls for.
std::vector<char *> qtArguments(int argc, char **argv, QByteArray &platform) {
    std::vector<char *> arguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    if (!platform.isEmpty() && !arguments.empty())
        arguments.insert(arguments.begin() + 1, {platformOption, platform.data()});
    arguments.push_back(nullptr);
    return arguments;
}

void logPlatformChoice(const SessionPlatform &platform) {
    bool degraded = false;
    const QString line = platform.description(QGuiApplication::platformName(), &degraded);
    if (degraded)
        qCWarning(lcLinks).noquote() << line;
    else
        qCInfo(lcLinks).noquote() << line;
}

void ignorePipeSignal(int) {}

} // namespace

int runApplication(int argc, char **argv, const SingleInstance::Startup &startup,
                   const InstanceMessage &message) {
    // Caught before anything else starts, so that no thread or program begins with them held.
    TerminationSignals::catchFromNowOn();
    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr, "vorlotap: %s\n", qPrintable(missing));
        return 1;
    }
    // Past a file-size limit (`ulimit -f`) a write then fails with EFBIG and is reported like a
    // full disk, instead of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Standard error may be a pipe whose reader has gone (the terminal or program that started
    // Vorlotap): the next log line would end the process without a word. The write fails with
    // EPIPE instead. A handler rather than SIG_IGN, which every launched browser would inherit.
    std::signal(SIGPIPE, ignorePipeSignal);
    CrashSignals::install();
    SessionPlatform platform = SessionPlatform::fromEnvironment();
    std::vector<char *> arguments = qtArguments(argc, argv, platform.qtPlatform);
    int argumentCount = int(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    logPlatformChoice(platform);
    logWhenTheX11DisplayIsLost();
    QApplication::setApplicationName(QStringLiteral("Vorlotap"));
    QApplication::setDesktopFileName(QStringLiteral("vorlotap"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (!startup.notice.isEmpty())
        qCWarning(lcLinks).noquote() << startup.notice;
    AppDelegate delegate;
    nameWhatIsLostWithTheX11Display([&delegate] { delegate.logLinksLostWithTheDisplay(); });
    const auto forgetTheLinks = qScopeGuard([] { nameWhatIsLostWithTheX11Display({}); });
    for (const QString &refusal : startup.refusals)
        qCWarning(lcLinks).noquote() << refusal;
    LocalInstanceServer instanceServer;
    InstanceSocketWatch socketWatch(instanceServer, startup.socketPath, startup.claimDescriptor);
    instanceServer.setMessageHandler([&delegate](const InstanceMessage &handedOver) {
        delegate.handleInstanceMessage(handedOver);
    });

    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &delegate,
                     [&delegate](int signalNumber) {
                         delegate.terminate(TerminationSignals::name(signalNumber) +
                                            QStringLiteral(" received"));
                     });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager &) { delegate.commitData(); });
    // Launches that hand over a link from now on are told it was not taken, rather than have it
    // accepted by an instance that is going away.
    QObject::connect(&delegate, &AppDelegate::terminationStarted, &instanceServer,
                     &LocalInstanceServer::close);
    // One Vorlotap per user: the one that claimed the instance last takes the links.
    QObject::connect(&socketWatch, &InstanceSocketWatch::claimLost, &delegate,
                     [&delegate, &startup] { delegate.yieldToTakeover(startup.socketPath); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    if (message.kind == InstanceMessage::Kind::links)
        delegate.openArguments(message.arguments, message.workingDirectory);
    else if (message.kind == InstanceMessage::Kind::text)
        delegate.openLaunchText(message.text);
    // Inside the event loop, so that quitting during the modal steps of launching (the start-up
    // notice) ends the process like any other quit.
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return app.exec();
}
