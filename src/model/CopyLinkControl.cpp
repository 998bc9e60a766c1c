#include "model/CopyLinkControl.h"

#include <array>

QString caseName(CopyLinkControl control) {
    switch (control) {
    case CopyLinkControl::none:
        return QStringLiteral("none");
    case CopyLinkControl::centerButton:
        return QStringLiteral("centerButton");
    case CopyLinkControl::wheelSlice:
        return QStringLiteral("wheelSlice");
    }
    return {};
}

std::optional<CopyLinkControl> copyLinkControlNamed(const QString &name) {
    constexpr std::array controls{CopyLinkControl::none, CopyLinkControl::centerButton,
                                  CopyLinkControl::wheelSlice};
    for (CopyLinkControl control : controls) {
        if (caseName(control) == name) {
            return control;
        }
    }
    return std::nullopt;
}

bool isCopyShortcut(const QString &characters, bool command, bool control) {
    if (!command && !control) {
        return false;
    }
    // Ctrl-C arrives as the control character ETX.
    const QString lowered = characters.toLower();
    return lowered == QLatin1String("c") || lowered == QString(QChar(0x0003));
}
