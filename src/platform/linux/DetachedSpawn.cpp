#include "platform/linux/DetachedSpawn.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace {

std::vector<char *> pointers(std::vector<QByteArray> &strings) {
    std::vector<char *> result;
    for (QByteArray &string : strings)
        result.push_back(string.data());
    result.push_back(nullptr);
    return result;
}

// Why a spawn failed. The system's words for E2BIG name no culprit: it is an argument longer than
// one may be (the link, in practice), or all of them together with the environment.
QString reason(int error, const std::vector<QByteArray> &arguments) {
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (error == E2BIG) {
        qsizetype longest = 0;
        for (const QByteArray &argument : arguments)
            longest = std::max(longest, argument.size());
        // MAX_ARG_STRLEN: 32 pages, the terminating zero included.
        const qsizetype mostInOne = 32 * qsizetype(sysconf(_SC_PAGESIZE)) - 1;
        text += QStringLiteral(": its longest argument is %1 bytes; Linux takes at most %2 in one")
                    .arg(longest)
                    .arg(mostInOne);
    }
    return text;
}

} // namespace

std::vector<QByteArray> childEnvironment(const char *const *inherited,
                                         const std::vector<QByteArray> &overrides) {
    // They describe how this process was launched; a child carrying them would pass for it.
    const std::array<QByteArray, 2> ownLaunch{"GIO_LAUNCHED_DESKTOP_FILE=",
                                              "GIO_LAUNCHED_DESKTOP_FILE_PID="};
    std::vector<QByteArray> merged;
    for (const char *const *entry = inherited; entry && *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('=') + 1);
        bool replaced = std::ranges::find(ownLaunch, name) != ownLaunch.end();
        for (const QByteArray &override : overrides)
            replaced = replaced || override.startsWith(name);
        if (!replaced)
            merged.push_back(variable);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

SpawnedProcess spawnDetached(const std::vector<QByteArray> &arguments,
                             const std::vector<QByteArray> &environment) {
    if (arguments.empty() || arguments.front().isEmpty())
        return {-1, QStringLiteral("There is no program to run.")};
    std::vector<QByteArray> argumentStrings = arguments;
    std::vector<QByteArray> environmentStrings = childEnvironment(environ, environment);
    std::vector<char *> argv = pointers(argumentStrings);
    std::vector<char *> envp = pointers(environmentStrings);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return {-1, QStringLiteral("Failed to execute child process “%1” (%2)")
                        .arg(QString::fromLocal8Bit(arguments.front()), reason(failed, arguments))};
    return {pid, {}};
}
