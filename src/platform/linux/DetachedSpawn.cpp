#include "platform/linux/DetachedSpawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace {

// This process's environment with `overrides` in place of the variables they name.
std::vector<QByteArray> mergedEnvironment(const std::vector<QByteArray> &overrides) {
    std::vector<QByteArray> merged;
    for (char **entry = environ; entry && *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('=') + 1);
        bool overridden = false;
        for (const QByteArray &override : overrides)
            overridden = overridden || override.startsWith(name);
        if (!overridden)
            merged.push_back(variable);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::vector<char *> pointers(std::vector<QByteArray> &strings) {
    std::vector<char *> result;
    for (QByteArray &string : strings)
        result.push_back(string.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

SpawnedProcess spawnDetached(const std::vector<QByteArray> &arguments,
                             const std::vector<QByteArray> &environment) {
    if (arguments.empty() || arguments.front().isEmpty())
        return {-1, QStringLiteral("There is no program to run.")};
    std::vector<QByteArray> argumentStrings = arguments;
    std::vector<QByteArray> environmentStrings = mergedEnvironment(environment);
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
                        .arg(QString::fromLocal8Bit(arguments.front()),
                             QString::fromLocal8Bit(std::strerror(failed)))};
    return {pid, {}};
}
