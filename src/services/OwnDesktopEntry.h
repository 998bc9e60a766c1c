#pragma once

#include <QString>
#include <optional>

// Vorlotap's own desktop entry, which the desktop needs before it can make Vorlotap its default
// browser: "applications/vorlotap.desktop" in the user's data folder, running this executable, and
// beside it the file type of ".webloc" link files, which the shared MIME database does not know.
// The same files as scripts/install-desktop-entry.sh installs, written by the program itself.
class OwnDesktopEntry {
public:
    // `userDataHome` is $XDG_DATA_HOME; `executable` is what the entry runs.
    OwnDesktopEntry(QString userDataHome, QString executable);
    // The data folder of this session's environment and this process's executable.
    static OwnDesktopEntry forCurrentUser();

    QString entryPath() const;
    // Writes the entry (atomically) and the file type. None on success, else why it failed.
    std::optional<QString> install() const;

private:
    QString userDataHome_;
    QString executable_;
};
