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

// The command that opens `link` with our `options` in front of it. The options and the link take
// the place of %u or %U (failing those, %f or %F; failing all, they are appended). Flatpak's
// forwarding markers "@@u %U @@" keep only the link between them, the options go before "@@u".
// "%%" becomes "%"; every other field code is dropped. None when the line cannot be read, its
// program is a field code, or a field code stands inside quotes (where a shell may read it).
std::optional<QStringList> command(const QString &exec, const QStringList &options,
                                   const QString &link);

} // namespace DesktopExec
