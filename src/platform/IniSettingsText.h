#pragma once

#include <QByteArray>
#include <QVariantMap>

// The text of an INI file, as QSettings' IniFormat reads it, holding `values`: QSettings reads
// each key back as the value it would read had it written that value itself. A key with a slash
// goes to the section named by its first part, as QSettings groups it.
QByteArray iniSettingsText(const QVariantMap &values);
