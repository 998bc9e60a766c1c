#pragma once

#include <QString>

// What a path leads to, as far as this process can tell. A path that cannot be looked at (a
// folder without permission, a symbolic link into a folder that is not there yet) is not missing:
// a file may be there that the user wants kept.
struct FileReach {
    enum class Kind {
        // Nothing there, not even a link.
        missing,
        // Something there that can be looked at, though perhaps not read.
        present,
        // A symbolic link to nothing, so far: a write through it creates its target, if it can.
        danglingLink,
        // Whether anything is there cannot be told.
        unreachable,
    };

    Kind kind = Kind::missing;
    // Why nothing can be read there, as the system words it; empty when something is present.
    QString error;

    static FileReach of(const QString &path);
};
