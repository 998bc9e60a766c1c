#pragma once

#include <QString>

// Text for the values of a desktop entry file, by the Desktop Entry rules.
namespace DesktopEntryQuoting {

// One program path or argument as it must stand on an Exec line: "%" doubled; double-quoted when it
// holds a reserved character, with `"`, "`", "$" and "\" escaped inside the quotes; the result
// escaped again as a key-file string value. Read back by any desktop, it is the same single
// argument. Plain paths stay unquoted, as simple launchers (xdg-open's own) expect.
QString execArgument(const QString &argument);

} // namespace DesktopEntryQuoting
