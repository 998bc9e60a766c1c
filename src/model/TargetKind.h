#pragma once

#include <QString>
#include <optional>

// The profile family of a browser target. Stored in "config.json" as the case name.
enum class TargetKind { chromeProfile, braveProfile, edgeProfile, browser };

QString caseName(TargetKind kind);
std::optional<TargetKind> targetKindNamed(const QString &name); // exact case names only
