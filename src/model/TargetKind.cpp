#include "model/TargetKind.h"

#include <array>

QString caseName(TargetKind kind) {
    switch (kind) {
    case TargetKind::chromeProfile:
        return QStringLiteral("chromeProfile");
    case TargetKind::braveProfile:
        return QStringLiteral("braveProfile");
    case TargetKind::edgeProfile:
        return QStringLiteral("edgeProfile");
    case TargetKind::browser:
        return QStringLiteral("browser");
    }
    return {};
}

std::optional<TargetKind> targetKindNamed(const QString &name) {
    constexpr std::array kinds{TargetKind::chromeProfile, TargetKind::braveProfile,
                               TargetKind::edgeProfile, TargetKind::browser};
    for (TargetKind kind : kinds) {
        if (caseName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}
