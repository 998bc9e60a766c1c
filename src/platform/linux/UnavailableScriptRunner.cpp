#include "platform/linux/UnavailableScriptRunner.h"

ScriptResult UnavailableScriptRunner::run(const QString &) {
    return {ScriptResult::Status::failed,
            QStringLiteral("Scripting Safari is not available on this system.")};
}
