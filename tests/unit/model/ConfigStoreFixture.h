#pragma once

#include "model/ConfigStore.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

inline BrowserTarget target(const QString &id, const QString &bundleID,
                            bool opensPrivately = false) {
    BrowserTarget target;
    target.id = id;
    target.name = id;
    target.browserBundleID = bundleID;
    target.opensPrivately = opensPrivately;
    return target;
}

// A store on a real temporary folder with a catalog whose installed browsers the test chooses.
class ConfigStoreFixture : public ::testing::Test {
protected:
    QString folder() const { return root.path() + QStringLiteral("/Vorlotap"); }
    QString configPath() const { return folder() + QStringLiteral("/config.json"); }
    QString iconsFolder() const { return folder() + QStringLiteral("/Icons"); }

    std::unique_ptr<ConfigStore> makeStore() {
        ConfigStore::Catalog catalog;
        catalog.detectTargets = [this] { return installed; };
        catalog.newCandidates = [this](const QList<BrowserTarget> &existing) {
            QList<BrowserTarget> candidates;
            for (const BrowserTarget &detected : std::as_const(installed)) {
                const bool known =
                    std::any_of(existing.begin(), existing.end(), [&](const BrowserTarget &t) {
                        return t.identityKey() == detected.identityKey();
                    });
                if (!known)
                    candidates.append(detected);
            }
            return candidates;
        };
        catalog.applicationIcon = [this](const QString &) {
            ++applicationIconRequests;
            QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
            icon.fill(applicationIconColour);
            return icon;
        };
        return std::make_unique<ConfigStore>(folder(), catalog);
    }

    // A hand edit that rewrites the file in place, as `echo > config.json` does.
    void writeInPlace(const QByteArray &bytes) const {
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A hand edit by an editor that writes a new file and renames it over the old one.
    void writeByRename(const QByteArray &bytes) const {
        const QString temporary = folder() + QStringLiteral("/.config.json.swp");
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(),
                           QFile::encodeName(configPath()).constData()),
                  0);
    }

    QByteArray fileBytes() const {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Waits until the file-system clock has moved past the last change of config.json, so that
    // the next change gives it a new status-change time. The clock ticks in steps of a few ms.
    bool waitForNewFileTimes() const {
        const auto statusChanged = [](const QString &path) {
            struct stat info {};
            ::stat(QFile::encodeName(path).constData(), &info);
            return std::pair(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
        };
        const auto last = statusChanged(configPath());
        const QString probe = root.path() + QStringLiteral("/clock-probe");
        return waitUntil([&] {
            QFile(probe).open(QIODevice::WriteOnly | QIODevice::Truncate);
            return statusChanged(probe) > last;
        });
    }

    std::optional<AppConfig> fileConfig() const { return AppConfig::decode(fileBytes()).config; }

    static QByteArray encoded(const AppConfig &config) { return config.encodedData().value(); }

    QStringList backups() const {
        return QDir(folder()).entryList({QStringLiteral("config.broken-*")}, QDir::Files,
                                        QDir::Name);
    }

    QTemporaryDir root;
    QList<BrowserTarget> installed;
    QColor applicationIconColour = Qt::blue;
    int applicationIconRequests = 0;
};

// Long enough for any event of the watcher to have led to its check.
constexpr int settleMs = 3 * ConfigStore::reloadDelayMs;
constexpr int waitMs = patientTimeoutMs;
