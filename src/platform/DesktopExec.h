#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The Exec line of a desktop entry, read by the Desktop Entry rules. Everything here works on
// argument lists: nothing is ever handed to a shell, and no argument of ours is parsed again.
namespace DesktopExec {

// Splits an Exec value (already unescaped as a key-file string) into arguments: words are
// separated by spaces or tabs; a double-quoted part may hold spaces, and inside it a backslash
// makes the next character literal. None when a quote is left open or the line is empty.
std::optional<QStringList> tokenize(const QString &exec);

// The Exec line without the field codes the Desktop Entry Specification deprecates (%d, %D, %n,
// %N, %v, %m), which are to be removed: some launchers read them as file codes and then hand the
// program no link at all. A deprecated code alone in quotes goes with its quotes.
QString withoutDeprecatedCodes(const QString &exec);

// Whether the Exec line hands `link` to its program: %u or %U take any link; %f or %F take only
// a local file link, as its path; a line without these codes takes no link at all.
bool takesLink(const QString &exec, const QString &link);

// The command that opens `link` with our `options` in front of it. The options and the link take
// the place of %u or %U (failing those, %f or %F, for a local file's path). Flatpak's forwarding
// markers "@@u %U @@" keep only the link between them, the options go before "@@u". "%%" becomes
// "%"; every other field code is dropped; a field code alone in quotes ("%u" quoted) is read as
// the bare code. None when the line cannot be read, takes no such link (see takesLink), its
// program is a field code, or a field code stands inside quotes with more text (where a shell
// may read it).
std::optional<QStringList> command(const QString &exec, const QStringList &options,
                                   const QString &link);

} // namespace DesktopExec
