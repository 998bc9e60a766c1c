#include "IntakeFixture.h"

#include <QFile>
#include <algorithm>

namespace {

// Links in the order their browser processes were started. Process ids are handed out in
// increasing order (wrapping at pid_max), while the records of processes that run at once can be
// written in any order.
QStringList linksInStartOrder(const QString &record) {
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<std::pair<qint64, QString>> started;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            started.append({line.left(space).toLongLong(), QString::fromUtf8(line.mid(space + 1))});
    }
    QFile maximumFile(QStringLiteral("/proc/sys/kernel/pid_max"));
    const qint64 pidMax = maximumFile.open(QIODevice::ReadOnly)
                              ? maximumFile.readAll().trimmed().toLongLong()
                              : (qint64(1) << 22);
    const auto [low, high] = std::minmax_element(
        started.cbegin(), started.cend(), [](auto &a, auto &b) { return a.first < b.first; });
    if (low != started.cend() && high->first - low->first > pidMax / 2) {
        for (auto &[pid, link] : started)
            pid += pid < pidMax / 2 ? pidMax : 0;
    }
    std::stable_sort(started.begin(), started.end(),
                     [](auto &a, auto &b) { return a.first < b.first; });
    QStringList links;
    for (const auto &[pid, link] : started)
        links.append(link);
    return links;
}

} // namespace

TEST_F(IntakeTest, ABurstOfLaunchesNeverHoldsUpTheNextHandOff) {
    // The stand-in Firefox records its process id with its link.
    const QString record = browsers.home() + QStringLiteral("/started");
    QFile script(browsers.scriptPath(QStringLiteral("firefox")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$1\" >> '%1'\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    start();

    QStringList burst;
    for (int i = 1; i <= 300; ++i)
        burst.append(QStringLiteral("https://rule.example/burst/%1").arg(i));
    ASSERT_EQ(vorlotap->send(burst).exitCode, 0);
    // Handed over while the instance is still starting the browser for the burst.
    const QString late = QStringLiteral("https://rule.example/late");
    const auto handOff = vorlotap->send({late});
    EXPECT_EQ(handOff.exitCode, 0) << handOff.output.toStdString();

    const QStringList expected = burst + QStringList{late};
    waitUntil([&] { return linksInStartOrder(record).size() >= expected.size(); },
              4 * patientTimeoutMs);
    EXPECT_EQ(linksInStartOrder(record).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}
