#pragma once

#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/XvfbServer.h"

#include <QHash>
#include <QRect>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>

// The real vorlotap, past its first run, on a private X server beside stand-in Chrome and Firefox;
// not started yet. Its log is printed when a test fails.
class VorlotapOnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        browsers.install(QStringLiteral("google-chrome"));
        browsers.install(QStringLiteral("firefox"));
        vorlotap = std::make_unique<VorlotapProcess>(xvfb.display(), browsers.environment());
        vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
    }

    void TearDown() override {
        if (HasFailure() && vorlotap)
            std::cerr << "vorlotap's log:\n" << vorlotap->log().toStdString();
    }

    // xdotool's search for the windows of vorlotap on screen (the picker, the HUD, alerts...),
    // with `then` chained onto the windows found.
    VorlotapProcess::Result searchVisibleWindows(const QStringList &then = {}) {
        return vorlotap->run(QStringLiteral("xdotool"),
                             QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--classname"),
                                         QStringLiteral("vorlotap")} +
                                 then);
    }

    // The frame of the one visible window of vorlotap, when there is exactly one.
    std::optional<QRect> onlyWindowFrame() {
        const auto found =
            searchVisibleWindows({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
        if (found.exitCode != 0 || found.output.count("WINDOW=") != 1)
            return std::nullopt;
        QHash<QByteArray, int> values;
        for (const QByteArray &line : found.output.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                     values.value("HEIGHT"));
    }

    // Runs xdotool on the private display; a failure fails the test.
    void xdotool(const QStringList &arguments) {
        const auto done = vorlotap->run(QStringLiteral("xdotool"), arguments);
        ASSERT_EQ(done.exitCode, 0) << done.output.toStdString();
    }

    XvfbServer xvfb;
    StandInBrowsers browsers;
    std::unique_ptr<VorlotapProcess> vorlotap;
};
