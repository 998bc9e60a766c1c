#pragma once

#include "links/Link.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

struct AppConfig;
class HudPresenter;
class LinkOpener;
class LiveConfig;
class PickerPresenter;

// The one door through which links enter: from the command line and the running instance's
// socket, link files, the plain-text hotkey and the text entry. Accepted links wait in one
// first-in-first-out queue that drains, one link at a time, once launching has finished and while
// no picker is on screen. Each link is routed on a fresh configuration. A burst is routed a few
// links per turn of the event loop, so that hand-offs and input are answered meanwhile.
class URLEventHandler : public QObject {
    Q_OBJECT
public:
    // Links routed in one turn of the event loop, at most.
    static constexpr int linksPerTurn = 8;

    URLEventHandler(LiveConfig &config, LinkOpener &opener, PickerPresenter &picker,
                    HudPresenter &hud, std::function<void()> beep, QObject *parent = nullptr);

    // Drains the queue after every picker session, and takes back the link of a replaced one.
    void install();

    // A link as text from outside (the "GURL" role): read leniently, then queued. A link another
    // program handed over names the processes that program comes from (see
    // LinkOpener::openArrived); Vorlotap's own command line has none.
    void handleGetURLEvent(const std::optional<QString> &urlString,
                           const QList<qint64> &senderLineage = {});
    // Command-line arguments: local paths become file links (existing ones, and whatever begins
    // "/", "./" or "../", there or not), anything else is read like handleGetURLEvent. Relative
    // paths are taken from `workingDirectory`.
    void openArguments(const QStringList &arguments, const QString &workingDirectory,
                       const QList<qint64> &senderLineage = {});
    // Link files are replaced by the link they hold; only http, https and file links are queued.
    void enqueue(const Link &link);
    // The first web link of the text, or the "No link found" HUD.
    void handlePlainText(const QString &text);
    void drainPending();

    // Quitting: no picker will be answered any more. The links still waiting are routed at once
    // (behind a picker on screen, once it ends), those that would need the picker going where
    // the fallback sends them; so are any that arrive until the process ends.
    void routeAllWithoutPicker();

    // Empties the queue: its links go elsewhere (to another Vorlotap that took over).
    QList<Link> takePending() { return std::exchange(pending_, {}); }

    // Set once when launching has finished; the caller then drains the links that waited.
    void setReady() { ready_ = true; }
    bool isReady() const { return ready_; }
    const QList<Link> &pendingURLs() const { return pending_; }

private:
    void route(const Link &link);
    // A pending link that another program handed over, and where that program comes from.
    struct Arrival {
        QString text;
        QList<qint64> senderLineage;
    };

    void openInFallback(const Link &link, const AppConfig &snapshot,
                        const std::optional<Arrival> &arrival);
    std::optional<Arrival> takeArrival(const QString &text);

    LiveConfig &config_;
    LinkOpener &opener_;
    PickerPresenter &picker_;
    HudPresenter &hud_;
    std::function<void()> beep_;
    QList<Link> pending_;
    // The pending links that another program handed over, oldest first.
    QList<Arrival> arrivals_;
    bool ready_ = false;
    bool quitting_ = false;
    bool draining_ = false;
    int routedThisTurn_ = 0;
};
