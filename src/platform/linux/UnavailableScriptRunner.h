#pragma once

#include "platform/ScriptRunner.h"

// Linux has no host for desktop-automation scripts: every run fails and says so.
class UnavailableScriptRunner final : public ScriptRunner {
public:
    ScriptResult run(const QString &source) override;
};
