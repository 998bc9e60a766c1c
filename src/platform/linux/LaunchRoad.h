#pragma once

#include <QString>

// How a link is handed to an application's desktop entry. The direct road runs the Exec line
// with the link in place of %u or %U, spawned cheaply; GIO's launch costs more (it forks this
// whole process, twice) but does what the direct road does not: activation over D-Bus, a
// terminal around the program, a working folder, and the field codes for files, icons and names.
namespace LaunchRoad {

enum class Road { direct, gio };

// The keys of a desktop entry that decide the road.
struct Entry {
    QString exec;
    bool dbusActivatable = false;
    bool terminal = false;
    QString workingDirectory; // Path=
};

Road forEntry(const Entry &entry);

// Whether a launch of the entry can hand `link` to its program: through D-Bus activation, or an
// Exec line that takes the link (see DesktopExec::takesLink). Any other launch would start the
// program without the link.
bool carriesLink(const Entry &entry, const QString &link);

} // namespace LaunchRoad
