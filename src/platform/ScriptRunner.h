#pragma once

#include <QString>
#include <optional>

// What became of one script run.
struct ScriptResult {
    enum class Status { succeeded, couldNotCreate, failed };
    Status status = Status::succeeded;
    std::optional<QString> errorMessage; // for failed: the script's own error text, when it has one

    bool operator==(const ScriptResult &) const = default;
};

// Compiles and runs a desktop-automation script synchronously. The Linux one has no scripting
// host and reports every run as failed.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;

    virtual ScriptResult run(const QString &source) = 0;
};
