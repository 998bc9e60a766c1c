#include "model/BrowserTarget.h"

std::optional<QString> BrowserTarget::normalizedProfileDirectory() const {
    if (kind == TargetKind::browser || !profileDirectory) {
        return std::nullopt;
    }
    const QString trimmed = profileDirectory->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

QString BrowserTarget::label() const {
    if (shortLabel) {
        const QString trimmed = shortLabel->trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    return name.trimmed();
}

QString BrowserTarget::identityKey() const {
    QString key = browserBundleID.toLower() + QLatin1Char('|');
    key += normalizedProfileDirectory().value_or(QString());
    if (opensPrivately) {
        key += QLatin1String("|private");
    }
    return key;
}

QStringList BrowserTarget::openArguments(const QString &applicationPath,
                                         const std::optional<QString> &profileDirectory,
                                         const std::optional<QString> &privateFlag,
                                         const QString &url) {
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("-a"), applicationPath,
                          QStringLiteral("--args")};
    if (profileDirectory && !profileDirectory->isEmpty()) {
        arguments.append(QStringLiteral("--profile-directory=") + *profileDirectory);
    }
    if (privateFlag && !privateFlag->isEmpty()) {
        arguments.append(*privateFlag);
    }
    arguments.append(url);
    return arguments;
}
