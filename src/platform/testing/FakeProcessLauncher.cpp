#include "platform/testing/FakeProcessLauncher.h"

void FakeProcessLauncher::start(const QStringList &command, FailureHandler onFailure,
                                StartHandler onStarted) {
    m_commands.append(command);
    m_handlers.append(std::move(onFailure));
    if (onStarted)
        onStarted(firstProcessID + m_commands.size() - 1);
}

void FakeProcessLauncher::fail(const LaunchFailure &failure, qsizetype index) {
    if (index < 0)
        index = m_handlers.size() - 1;
    if (FailureHandler handler = std::exchange(m_handlers[index], {}))
        handler(failure);
}
