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
    // Writes the entry (atomically) and the file type. None on success, else why it failed. An
    // entry the user wrote in its place is never touched: the install fails and says what keeps
    // the desktop from using it.
    std::optional<QString> install() const;
    // The entry in its place is one Vorlotap did not write (it lacks our mark and is not what
    // older versions wrote), or a link: the user's.
    bool isUsersOwnEntry() const;

private:
    QString userDataHome_;
    QString executable_;
};
