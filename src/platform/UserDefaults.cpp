#include "platform/UserDefaults.h"

#include "platform/CompleteFileWrite.h"
#include "platform/IniSettingsText.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace UserDefaults {

namespace {

// Every value in the file, as QSettings reads it; none when the file is there but unreadable.
std::optional<QVariantMap> storedValues(const QString &path) {
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        return std::nullopt;
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

QString filePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vorlotap-state.conf");
}

QVariant value(const char *key, const QVariant &fallback) {
    return QSettings(filePath(), QSettings::IniFormat).value(QString::fromLatin1(key), fallback);
}

bool setValue(const char *key, const QVariant &value) {
    return setValues({{QString::fromLatin1(key), value}});
}

// Written here rather than by QSettings, whose buffered write can fail only in the final flush
// and then still puts the short file in place of the old one.
bool setValues(const QVariantMap &newValues) {
    const QString path = filePath();
    std::optional<QVariantMap> values = storedValues(path);
    if (!values) {
        qCWarning(lcState, "Saving state failed: %s could not be read", qUtf8Printable(path));
        return false;
    }
    values->insert(newValues);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const std::optional<QString> failure =
            writeFileCompletely(path, iniSettingsText(*values))) {
        qCWarning(lcState, "Saving state failed: %s", qUtf8Printable(*failure));
        return false;
    }
    return true;
}

} // namespace UserDefaults
