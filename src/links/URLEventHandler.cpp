#include "links/URLEventHandler.h"

#include "links/LinkOpener.h"
#include "links/LinkParsing.h"
#include "links/LiveConfig.h"
#include "links/PickerPresenter.h"
#include "links/RouteDecision.h"
#include "platform/HudPresenter.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace {

// "https://x", "file:///x": text that names a link even if a file of that name exists.
bool looksLikeLink(const QString &argument) {
    static const QRegularExpression schemeAndSlashes(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return schemeAndSlashes.match(argument).hasMatch();
}

// "/x", "./x", "../x": text that can only be a path, so it names a file link even when no file
// is there (any more): a link file that is gone is routed as its file link, as file:///x is.
bool looksLikePath(const QString &argument) {
    return argument.startsWith(u'/') || argument.startsWith(QLatin1String("./")) ||
           argument.startsWith(QLatin1String("../"));
}

// The file an argument names, read against the working directory. Never one of Qt's resources,
// which QFileInfo would take ":/" for.
QString argumentPath(const QString &argument, const QString &workingDirectory) {
    if (argument.startsWith(u'/'))
        return argument;
    return QDir(workingDirectory).absolutePath() + u'/' + argument;
}

// The scheme as the link writes it, for the log.
QString writtenScheme(const Link &link) {
    return link.scheme.isEmpty() ? QStringLiteral("nil") : link.text.left(link.scheme.size());
}

} // namespace

URLEventHandler::URLEventHandler(LiveConfig &config, LinkOpener &opener, PickerPresenter &picker,
                                 HudPresenter &hud, std::function<void()> beep, QObject *parent)
    : QObject(parent), config_(config), opener_(opener), picker_(picker), hud_(hud),
      beep_(std::move(beep)) {}

void URLEventHandler::install() {
    const QPointer<URLEventHandler> self(this);
    picker_.setOnFinished([self] {
        if (self)
            self->drainPending();
    });
    picker_.setOnReplacedLink([self](const Link &link) {
        if (self)
            self->pending_.prepend(link);
    });
}

void URLEventHandler::handleGetURLEvent(const std::optional<QString> &urlString,
                                        const QList<qint64> &senderLineage) {
    if (!urlString) {
        qCWarning(lcLinks, "GURL event without a URL string");
        return;
    }
    const std::optional<Link> link = LinkParsing::lenientURL(*urlString);
    if (!link) {
        qCWarning(lcLinks, "Unparseable URL from the command line: %s", privateText());
        if (beep_)
            beep_();
        return;
    }
    // Only a link handed over by another program can be one that Vorlotap's own launch handed
    // back (a browser's wrapper that runs xdg-open): see LinkOpener::openArrived.
    if (!senderLineage.isEmpty())
        arrivals_.append({link->text, senderLineage});
    enqueue(*link);
}

void URLEventHandler::openArguments(const QStringList &arguments, const QString &workingDirectory,
                                    const QList<qint64> &senderLineage) {
    for (const QString &argument : arguments) {
        const QFileInfo file(argumentPath(argument, workingDirectory));
        if (!argument.isEmpty() && !looksLikeLink(argument) &&
            (looksLikePath(argument) || file.exists()))
            enqueue(Link::fromLocalFile(QDir::cleanPath(file.absoluteFilePath())));
        else
            handleGetURLEvent(argument, senderLineage);
    }
}

void URLEventHandler::enqueue(const Link &link) {
    const Link resolved = LinkParsing::resolvingShortcutFile(link);
    if (!LinkParsing::acceptedSchemes().contains(resolved.scheme)) {
        qCInfo(lcLinks, "Ignoring unsupported URL scheme %s",
               qUtf8Printable(writtenScheme(resolved)));
        takeArrival(link.text);
        return;
    }
    pending_.append(resolved);
    drainPending();
}

void URLEventHandler::handlePlainText(const QString &text) {
    if (const std::optional<Link> link = LinkParsing::firstWebLink(text)) {
        enqueue(*link);
        return;
    }
    hud_.showHUD(QStringLiteral("No link found"), QStringLiteral("exclamationmark.circle"));
}

void URLEventHandler::routeAllWithoutPicker() {
    quitting_ = true;
    drainPending();
}

void URLEventHandler::drainPending() {
    // A link that arrives while a link is being routed waits for this same loop.
    if (draining_)
        return;
    draining_ = true;
    while (ready_ && !picker_.hasSession() && !pending_.isEmpty() &&
           (quitting_ || routedThisTurn_ < linksPerTurn)) {
        // The rest of a burst is routed on later turns of the event loop.
        if (routedThisTurn_++ == 0)
            QTimer::singleShot(0, this, [this] {
                routedThisTurn_ = 0;
                drainPending();
            });
        route(pending_.takeFirst());
    }
    draining_ = false;
}

void URLEventHandler::route(const Link &link) {
    config_.reloadIfChanged();
    const AppConfig snapshot = config_.config();
    const RouteDecision decision = RouteDecision::decide(link, snapshot);
    const std::optional<Arrival> arrival = takeArrival(link.text);
    switch (decision.kind) {
    case RouteDecision::Kind::open:
        if (arrival)
            opener_.openArrived(link, *decision.target, arrival->senderLineage);
        else
            opener_.open(link, *decision.target);
        break;
    case RouteDecision::Kind::pick: {
        if (quitting_) {
            qCInfo(lcLinks, "Quitting: a link that needs the picker goes to the fallback");
            openInFallback(link, snapshot, arrival);
            break;
        }
        const QPointer<LiveConfig> config(&config_);
        const auto icons = [config](const BrowserTarget &target) {
            return config ? config->icon(target) : QImage();
        };
        picker_.present(link, decision.targets, snapshot, icons, false);
        break;
    }
    case RouteDecision::Kind::fallback:
        openInFallback(link, snapshot, arrival);
        break;
    }
}

void URLEventHandler::openInFallback(const Link &link, const AppConfig &snapshot,
                                     const std::optional<Arrival> &arrival) {
    const std::optional<BrowserTarget> fallback = snapshot.fallbackTarget();
    if (fallback && arrival)
        opener_.openArrived(link, *fallback, arrival->senderLineage);
    else if (fallback)
        opener_.open(link, *fallback);
    else if (arrival)
        opener_.openArrivedInSafeFallback(link, arrival->senderLineage);
    else
        opener_.openInSafeFallback(link);
}

std::optional<URLEventHandler::Arrival> URLEventHandler::takeArrival(const QString &text) {
    const auto found = std::find_if(arrivals_.begin(), arrivals_.end(),
                                    [&](const Arrival &arrival) { return arrival.text == text; });
    if (found == arrivals_.end())
        return std::nullopt;
    Arrival arrival = *found;
    arrivals_.erase(found);
    return arrival;
}
