#pragma once

#include <QString>

// Text for the values of a desktop entry file, by the Desktop Entry rules.
namespace DesktopEntryQuoting {

// One program path or argument as it must stand on an Exec line: double-quoted, with `"`, "`",
// "$" and "\" escaped inside the quotes, "%" doubled, and the result escaped again as a key-file
// string value. Read back by any desktop, it is the same single argument.
QString execArgument(const QString &argument);

} // namespace DesktopEntryQuoting
