#include "platform/CommandLine.h"
#include "platform/InstanceMessage.h"
#include "platform/linux/SingleInstance.h"
#include "shell/AnsweredSignals.h"
#include "shell/ApplicationLibrary.h"

#include <QDir>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

// This executable is what a desktop entry runs for every link, so it stays small: it links only
// the hand-off to the running instance. The process that becomes the instance loads the
// application library and runs it.

namespace {

// The folder of this executable, from the kernel (no matter how it was started).
std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string executable(path, size_t(length));
    return executable.substr(0, executable.rfind('/'));
}

void printUsage() {
    std::fputs("Usage: vorlotap [--] [LINK-OR-FILE...]\n"
               "       vorlotap --text < TEXT\n"
               "       vorlotap --help | --version\n"
               "\n"
               "Routes each link, or the link inside each .webloc or .url file, to the browser\n"
               "its rules choose or to the picker. With --text, the first link of the text read\n"
               "from standard input is routed. Without arguments, a running Vorlotap shows its\n"
               "settings. When Vorlotap is not running yet, this launch starts it.\n",
               stdout);
}

void *openApplicationLibrary(std::string *error) {
    const std::string folder = executableFolder();
    if (folder.empty()) {
        *error = "cannot find the vorlotap executable";
        return nullptr;
    }
    const std::string candidates[] = {
        folder + '/' + ApplicationLibrary::fileName,
        folder + '/' + ApplicationLibrary::installedFolder + '/' + ApplicationLibrary::fileName,
    };
    for (const std::string &candidate : candidates) {
        if (access(candidate.c_str(), F_OK) != 0)
            continue;
        if (void *library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
        *error = dlerror();
        return nullptr;
    }
    *error = candidates[0] + " is missing";
    return nullptr;
}

int runApplicationLibrary(int argc, char **argv, const SingleInstance::Startup &startup,
                          const InstanceMessage &message) {
    std::string error;
    void *library = openApplicationLibrary(&error);
    const auto entryPoint = library ? reinterpret_cast<ApplicationLibrary::EntryPoint>(
                                          dlsym(library, ApplicationLibrary::entryPointName))
                                    : nullptr;
    if (library && !entryPoint)
        error = dlerror();
    if (!entryPoint) {
        std::fprintf(stderr, "vorlotap: cannot load the application: %s\n", error.c_str());
        return 1;
    }
    // The library stays loaded until the process ends: its objects outlive the entry point
    // (exit handlers, Qt's plugins).
    return entryPoint(argc, argv, startup, message);
}

// A quit signal that came while this launch handed its links over waited for the hand-off to end:
// say so as the launch ends, whatever became of them.
void reportHeldQuitSignal() {
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return;
    for (int signalNumber : AnsweredSignals::quitting) {
        if (sigismember(&pending, signalNumber) == 1)
            std::fprintf(stderr,
                         "vorlotap: SIG%s received while handing over to the running "
                         "Vorlotap; this launch ends\n",
                         sigabbrev_np(signalNumber));
    }
}

} // namespace

int main(int argc, char **argv) {
    // A signal that comes before the application can answer it waits for its answer.
    AnsweredSignals::hold();
    // A running Vorlotap takes this launch's links (or text, or the wish to see its settings)
    // and this process ends before it has shown or loaded anything.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    switch (const CommandLine commandLine = CommandLine::read(arguments); commandLine.request) {
    case CommandLine::Request::help:
        printUsage();
        return 0;
    case CommandLine::Request::version:
        std::puts("vorlotap " VORLOTAP_VERSION);
        return 0;
    case CommandLine::Request::misuse:
        std::fprintf(stderr, "vorlotap: %s\nTry 'vorlotap --help' for more.\n",
                     qPrintable(commandLine.problem));
        return 2;
    case CommandLine::Request::instance:
        break;
    }
    const InstanceMessage message = InstanceMessage::fromArguments(
        arguments, QDir::currentPath(), &SingleInstance::readStandardInput);
    const SingleInstance::Startup startup = SingleInstance::start(message);
    // The instance logs them; a launch that ends here says them itself.
    if (startup.role != SingleInstance::Startup::Role::primary) {
        reportHeldQuitSignal();
        for (const QString &refusal : startup.refusals)
            std::fprintf(stderr, "vorlotap: %s\n", qPrintable(refusal));
    }
    if (startup.role == SingleInstance::Startup::Role::handedOff)
        return 0;
    if (startup.role == SingleInstance::Startup::Role::failed) {
        std::fprintf(stderr, "vorlotap: %s\n", qPrintable(startup.error));
        return 1;
    }
    return runApplicationLibrary(argc, argv, startup, message);
}
