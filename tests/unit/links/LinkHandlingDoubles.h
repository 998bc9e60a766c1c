#pragma once

#include "links/LinkOpener.h"
#include "links/LiveConfig.h"
#include "links/PickerPresenter.h"
#include "platform/HudPresenter.h"

#include <QStringList>
#include <functional>
#include <optional>

// A configuration held in memory; a test puts a "hand edit" on disk and the next reload takes it.
class MemoryLiveConfig : public LiveConfig {
public:
    AppConfig live;
    std::optional<AppConfig> onDisk;
    int reloads = 0;

    void reloadIfChanged() override {
        ++reloads;
        if (onDisk) {
            live = *onDisk;
            onDisk.reset();
        }
    }
    const AppConfig &config() const override { return live; }
    QImage icon(const BrowserTarget &) override { return {}; }
    void announceChange() { Q_EMIT configDidChange(); }
};

// What was opened, in order: "target-id link" or "safe-fallback link".
class RecordingOpener : public LinkOpener {
public:
    QStringList opened;
    std::function<void()> whileOpening; // runs inside open(), as a nested event might

    void open(const Link &link, const BrowserTarget &target) override {
        opened.append(target.id + QLatin1Char(' ') + link.text);
        if (const auto nested = std::exchange(whileOpening, {}))
            nested();
    }
    void openInSafeFallback(const Link &link) override {
        opened.append(QStringLiteral("safe-fallback ") + link.text);
    }
};

// A picker whose sessions the test ends.
class FakePicker : public PickerPresenter {
public:
    struct Session {
        QString link;
        QStringList targetIDs;
        AppConfig snapshot;
        bool preview = false;
    };
    QList<Session> presented;
    bool onScreen = false;

    void present(const Link &link, const QList<BrowserTarget> &targets, const AppConfig &snapshot,
                 const IconProvider &, bool preview) override {
        QStringList ids;
        for (const BrowserTarget &target : targets)
            ids.append(target.id);
        presented.append({link.text, ids, snapshot, preview});
        onScreen = true;
    }
    bool hasSession() const override { return onScreen; }
    void setOnFinished(std::function<void()> callback) override {
        onFinished = std::move(callback);
    }
    void setOnReplacedLink(std::function<void(const Link &)> callback) override {
        onReplacedLink = std::move(callback);
    }

    // The user chose, copied or cancelled.
    void finish() {
        onScreen = false;
        if (onFinished)
            onFinished();
    }

    std::function<void()> onFinished;
    std::function<void(const Link &)> onReplacedLink;
};

class RecordingHud : public HudPresenter {
public:
    QStringList shown; // "title|symbol"

    void showHUD(const QString &title, const QString &symbol, std::optional<QPoint>,
                 std::function<void()>) override {
        shown.append(title + QLatin1Char('|') + symbol);
    }
};
