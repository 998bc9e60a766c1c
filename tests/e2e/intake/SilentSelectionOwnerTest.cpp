#include "IntakeFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <X11/Xlib.h>

// Another X client, hung as far as one selection goes: it holds INTAKE_SILENT ("PRIMARY" or
// "CLIPBOARD") and never answers a request for it, and it holds the other selection with the
// text INTAKE_TEXT, which it does hand out. It says "asked" when someone asks for the silent one.
TEST(IntakeClient, DISABLED_HoldsASelectionAndNeverAnswers) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QByteArray silent = qgetenv("INTAKE_SILENT");
    const bool primarySilent = silent == "PRIMARY";
    clipboard->setText(qEnvironmentVariable("INTAKE_TEXT"),
                       primarySilent ? QClipboard::Clipboard : QClipboard::Selection);
    ASSERT_TRUE(waitUntil(
        [&] { return primarySilent ? clipboard->ownsClipboard() : clipboard->ownsSelection(); }));

    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window owner =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display, silent.constData(), False);
    XSetSelectionOwner(display, selection, owner, CurrentTime);
    ASSERT_EQ(XGetSelectionOwner(display, selection), owner);
    QTextStream(stdout) << "selected" << Qt::endl;

    QSocketNotifier requests(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(&requests, &QSocketNotifier::activated, [display] {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest)
                QTextStream(stdout) << "asked" << Qt::endl;
        }
    });
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
    XCloseDisplay(display);
}

// A program that hangs while it holds the selection or the clipboard: the hotkey gives up on it
// and takes the other one, and a link handed over while it waits opens at once, its sender told
// that it was taken.
TEST_F(IntakeTest, AnOwnerThatNeverAnswersHoldsUpNoLinkAndTheOtherSelectionIsTaken) {
    const struct {
        const char *silent;
        QString text; // of the other selection
    } cases[] = {
        {"PRIMARY", "https://rule.example/in-clipboard"},
        {"CLIPBOARD", "https://rule.example/selected"},
    };
    start();
    for (const auto &c : cases) {
        browsers.clearLaunches();
        ASSERT_NO_FATAL_FAILURE(
            startSelectionOwner(QStringLiteral("DISABLED_HoldsASelectionAndNeverAnswers"),
                                {{"INTAKE_SILENT", c.silent}, {"INTAKE_TEXT", c.text}}))
            << c.silent;

        // A link of each case's own: the same link handed over again moments later would count
        // as one that came back from its own launch.
        const QString sentDuring =
            QStringLiteral("https://rule.example/sent-during-") + QLatin1String(c.silent);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
        QByteArray output;
        ASSERT_TRUE(waitUntil([&] {
            return (output += selectionOwner.readAll()).contains("asked");
        })) << c.silent
            << ": the hotkey never asked the silent owner";

        const VorlotapProcess::Result sent = vorlotap->send({sentDuring});
        EXPECT_EQ(sent.exitCode, 0) << c.silent << ": " << sent.output.toStdString();
        EXPECT_EQ(browsers.waitForLaunches(2),
                  (QList<StandInLaunch>{firefox(sentDuring), firefox(c.text)}))
            << c.silent;
        selectionOwner.kill();
        selectionOwner.waitForFinished();
    }
}
