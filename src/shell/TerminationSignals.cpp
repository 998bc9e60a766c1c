#include "shell/TerminationSignals.h"

#include "platform/Log.h"
#include "shell/AnsweredSignals.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void forwardSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

// Past the event loop: the signal changes nothing any more. A handler rather than SIG_IGN, which
// every program started from now on would inherit.
void carryOn(int) {}

void installHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

// Whoever started Vorlotap set it aside (`nohup`, a script's `&`), or nothing has caught it yet.
bool isIgnored(int signalNumber) {
    struct sigaction current = {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

template <typename Action> void forEachAnsweredSignal(Action action) {
    for (int signalNumber : AnsweredSignals::quitting)
        action(signalNumber);
    for (int signalNumber : AnsweredSignals::unused)
        action(signalNumber);
}

bool isQuitSignal(int signalNumber) {
    return std::find(std::begin(AnsweredSignals::quitting), std::end(AnsweredSignals::quitting),
                     signalNumber) != std::end(AnsweredSignals::quitting);
}

} // namespace

void TerminationSignals::catchFromNowOn() {
    if (signalPipe[1] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    forEachAnsweredSignal([](int signalNumber) {
        if (!isIgnored(signalNumber))
            installHandler(signalNumber, forwardSignal);
    });
    AnsweredSignals::release();
}

QString TerminationSignals::name(int signalNumber) {
    const char *abbreviation = sigabbrev_np(signalNumber);
    return abbreviation ? QStringLiteral("SIG") + QString::fromLatin1(abbreviation)
                        : QStringLiteral("signal %1").arg(signalNumber);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    catchFromNowOn();
    if (signalPipe[1] < 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignal);
    for (int signalNumber : AnsweredSignals::quitting) {
        if (isIgnored(signalNumber))
            qCInfo(lcLifecycle, "%s was ignored when Vorlotap started, and stays ignored",
                   qUtf8Printable(name(signalNumber)));
    }
}

TerminationSignals::~TerminationSignals() {
    // Past the event loop the process is already on its way out: a late signal must not cut the
    // orderly shutdown short and end it as killed.
    forEachAnsweredSignal([](int signalNumber) {
        if (!isIgnored(signalNumber))
            installHandler(signalNumber, carryOn);
    });
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::readPendingSignal() {
    unsigned char byte = 0;
    if (::read(signalPipe[1], &byte, 1) != 1)
        return;
    if (isQuitSignal(byte))
        Q_EMIT terminationRequested(byte);
    else
        qCInfo(lcLifecycle, "Ignoring %s: Vorlotap does not use it", qUtf8Printable(name(byte)));
}
