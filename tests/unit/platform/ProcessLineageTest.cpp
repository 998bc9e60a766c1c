#include "platform/linux/ProcessLineage.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ProcessLineage, NamesTheProcessItsSessionAndItsParents) {
    const QList<qint64> lineage = processLineage(getpid());
    ASSERT_FALSE(lineage.isEmpty());
    EXPECT_EQ(lineage.first(), getpid());
    EXPECT_TRUE(lineage.contains(getppid()));
    // A session led from outside this process's namespace (a container's) reads as 0.
    const pid_t session = getsid(0);
    if (session > 0) {
        EXPECT_TRUE(lineage.contains(session));
    }
    EXPECT_FALSE(lineage.contains(0));
}

// A program that leads its own session and has ended: what it left running still names it.
TEST(ProcessLineage, NamesTheSessionLeaderOnceTheParentsHaveGone) {
    QProcess leader;
    leader.start(QStringLiteral("setsid"),
                 {QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo $$; (sleep 60 </dev/null >/dev/null 2>&1 & echo $!)")});
    ASSERT_TRUE(leader.waitForFinished(10000));
    const QList<QByteArray> pids = leader.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(pids.size(), 2);
    const qint64 leaderPid = pids.at(0).toLongLong();
    const qint64 left = pids.at(1).toLongLong();
    const QList<qint64> lineage = processLineage(left);
    kill(pid_t(left), SIGKILL);
    ASSERT_FALSE(lineage.isEmpty());
    EXPECT_EQ(lineage.first(), left);
    EXPECT_TRUE(lineage.contains(leaderPid));
}

TEST(ProcessLineage, IsEmptyForAProcessThatIsGone) {
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 pid = ended.processId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ended.waitForFinished(10000));
    EXPECT_TRUE(processLineage(pid).isEmpty());
}

} // namespace
