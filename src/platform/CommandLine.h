#pragma once

#include <QString>
#include <QStringList>

// What the arguments of one `vorlotap` launch ask for, before anything is handed to an instance.
// Options stand first; "--" ends them, so that a file may be named like one.
struct CommandLine {
    enum class Request {
        instance, // links, files, text or a reopen: see InstanceMessage::fromArguments
        help,     // "--help" or "-h": the usage, on standard output
        version,  // "--version": the version, on standard output
        misuse,   // arguments that make no sense: `problem` says why; exit status 2
    };

    Request request = Request::instance;
    QString problem;

    static CommandLine read(const QStringList &arguments);

    bool operator==(const CommandLine &) const = default;
};
