#pragma once

#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "settings/TargetEditor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A configuration store on a temporary folder, a home with a config folder for Chromium data,
// and an application directory where the test installs browsers: what the target editor reads.
class TargetEditorWorld : public ::testing::Test {
protected:
    TargetEditorWorld() {
        applications.setHomeDirectory(home());
        applications.setConfigHome(home() + QStringLiteral("/.config"));
        store = std::make_unique<ConfigStore>(root.path() + QStringLiteral("/Vorlotap"),
                                              ConfigStore::Catalog{});
    }

    QString home() const { return root.path() + QStringLiteral("/home"); }
    QString iconsFolder() const { return store->iconsFolder(); }

    TargetEditor::Services services() {
        return {*store, catalog, applications, [] { return QStringLiteral("Fallback Browser"); },
                [this] { return privateStandIn; }};
    }

    void setTargets(const QList<BrowserTarget> &targets) {
        store->update([&](AppConfig &config) { config.targets = targets; });
    }

    // A "Local State" listing `profiles` (name, folder) in the browser's data folder, with a
    // folder for each.
    void writeLocalState(const QString &dataFolder,
                         const QList<std::pair<QString, QString>> &profiles) const {
        const QString folder = home() + QStringLiteral("/.config/") + dataFolder;
        ASSERT_TRUE(QDir().mkpath(folder));
        QByteArray cache;
        for (const auto &[name, directory] : profiles) {
            ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + directory));
            cache += (cache.isEmpty() ? "" : ",") +
                     QStringLiteral("\"%1\":{\"name\":\"%2\"}").arg(directory, name).toUtf8();
        }
        QFile file(folder + QStringLiteral("/Local State"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"profile\":{\"info_cache\":{" + cache + "}}}");
    }

    QString writeImage(const QString &name, QColor colour = Qt::red) const {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = root.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QStringList iconFiles() const {
        return QDir(iconsFolder()).entryList(QDir::Files | QDir::System, QDir::Name);
    }

    QTemporaryDir root;
    FakeApplicationDirectory applications;
    BrowserCatalog catalog{applications};
    std::unique_ptr<ConfigStore> store;
    std::optional<QString> privateStandIn; // what the launcher would say
};
