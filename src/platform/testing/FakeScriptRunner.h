#pragma once

#include "platform/ScriptRunner.h"

#include <QStringList>

// Records each script and answers with the result the test set (a failure by default).
class FakeScriptRunner final : public ScriptRunner {
public:
    ScriptResult run(const QString &source) override {
        sources.append(source);
        return result;
    }

    ScriptResult result{ScriptResult::Status::failed, QStringLiteral("no scripting here")};
    QStringList sources;
};
