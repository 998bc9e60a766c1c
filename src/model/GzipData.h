#pragma once

#include <QByteArray>
#include <optional>

// The data inside gzip-compressed bytes (a compressed SVG, say), when it is whole and at most
// `maxBytes` long; none otherwise.
std::optional<QByteArray> gunzipped(const QByteArray &compressed, qsizetype maxBytes);
