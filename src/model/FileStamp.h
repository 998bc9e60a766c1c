#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// What identifies one version of a file on disk. A millisecond date alone misses a save followed
// at once by a hand edit; size, inode and the nanosecond modification time together do not. The
// status-change time also moves when only the permissions change (a file made unreadable and then
// readable again must be read again) or when a tool writes new contents and puts the old
// modification time back.
struct FileStamp {
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t statusChangedSeconds = 0;
    std::int64_t statusChangedNanoseconds = 0;

    // The stamp of the file at `path`; none when it cannot be read (for example, it is missing).
    static std::optional<FileStamp> of(const QString &path);

    bool operator==(const FileStamp &) const = default;
};
