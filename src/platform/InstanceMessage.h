#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What one launch of `vorlotap` asks of the running instance: route links or files, route the
// first link of a text (`vorlotap --text`, standard input), or reopen (open the settings window).
struct InstanceMessage {
    enum class Kind : char { links = 'L', text = 'T', reopen = 'R' };

    Kind kind = Kind::reopen;
    QStringList arguments;    // links: the command-line arguments, as given
    QString workingDirectory; // links: where relative paths are found
    QString text;             // text: standard input's text
    // The sending launch and the processes it comes from (see processLineage), as the running
    // instance saw them; never sent, and empty where the sender is not known.
    QList<qint64> senderLineage;

    // Frames larger than this are refused by the reader.
    static constexpr qsizetype maximumFrameSize = 16 * 1024 * 1024;

    // The message of a command line (without the program name).
    static InstanceMessage fromArguments(const QStringList &arguments,
                                         const QString &workingDirectory,
                                         const std::function<QString()> &standardInput);

    // One frame: its length, "VTAP", a version, the kind and the length-prefixed fields.
    QByteArray encoded() const;

    struct Read;
    // Reads the frame at the start of `buffer`, which may not have fully arrived yet.
    static Read read(const QByteArray &buffer);

    // Equal as sent: the sender's lineage is only what the receiving end saw of it.
    bool operator==(const InstanceMessage &other) const {
        return kind == other.kind && arguments == other.arguments &&
               workingDirectory == other.workingDirectory && text == other.text;
    }
};

struct InstanceMessage::Read {
    enum class State { incomplete, invalid, complete };
    State state = State::incomplete;
    std::optional<InstanceMessage> message; // complete: the message
    qsizetype consumed = 0;                 // complete: the frame's bytes
};
