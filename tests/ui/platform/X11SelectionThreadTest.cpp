#include "platform/linux/X11SelectionThread.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Another program holding a selection on the private X server, served from the test's event
// loop: it hands out its targets, large ones in increments of `piece` bytes, or, when silent,
// never answers at all, as a hung program does.
class SelectionOwner {
public:
    SelectionOwner(const QByteArray &display, const char *selection,
                   QList<std::pair<QByteArray, QByteArray>> targets, bool silent = false)
        : display_(XOpenDisplay(display.constData())), targets_(std::move(targets)),
          silent_(silent) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, selection, False), window_, CurrentTime);
        XSync(display_, False);
        notifier_ =
            std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { handleEvents(); });
    }
    ~SelectionOwner() {
        notifier_.reset();
        XCloseDisplay(display_);
    }

    int requests = 0;
    static constexpr int piece = 64 * 1024;

private:
    struct Increments {
        Window requestor;
        Atom property;
        Atom type;
        QByteArray data;
        qsizetype sent = 0;
    };

    void handleEvents() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest) {
                ++requests;
                if (!silent_)
                    answer(event.xselectionrequest);
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                sendNextPiece(event.xproperty.window, event.xproperty.atom);
            }
        }
        XFlush(display_);
    }

    void answer(const XSelectionRequestEvent &request) {
        XSelectionEvent notify = {};
        notify.type = SelectionNotify;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.time = request.time;
        notify.property = request.property;
        if (!store(request))
            notify.property = None;
        XSendEvent(display_, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent *>(&notify));
    }

    bool store(const XSelectionRequestEvent &request) {
        if (request.target == XInternAtom(display_, "TARGETS", False)) {
            QList<Atom> atoms = {XInternAtom(display_, "TARGETS", False)};
            for (const auto &[name, data] : targets_)
                atoms.append(XInternAtom(display_, name.constData(), False));
            XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char *>(atoms.data()),
                            atoms.size());
            return true;
        }
        for (const auto &[name, data] : targets_) {
            if (request.target != XInternAtom(display_, name.constData(), False))
                continue;
            if (data.size() <= piece) {
                XChangeProperty(display_, request.requestor, request.property, request.target, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char *>(data.constData()),
                                data.size());
                return true;
            }
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            const long size = data.size();
            XChangeProperty(display_, request.requestor, request.property,
                            XInternAtom(display_, "INCR", False), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&size), 1);
            increments_.append({request.requestor, request.property, request.target, data});
            return true;
        }
        return false;
    }

    void sendNextPiece(Window requestor, Atom property) {
        for (qsizetype i = 0; i < increments_.size(); ++i) {
            Increments &transfer = increments_[i];
            if (transfer.requestor != requestor || transfer.property != property)
                continue;
            const QByteArray next = transfer.data.mid(transfer.sent, piece);
            XChangeProperty(display_, requestor, property, transfer.type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(next.constData()), next.size());
            transfer.sent += next.size();
            if (next.isEmpty())
                increments_.removeAt(i);
            return;
        }
    }

    Display *display_;
    Window window_ = None;
    QList<std::pair<QByteArray, QByteArray>> targets_;
    bool silent_;
    QList<Increments> increments_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

class X11SelectionThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        reader = std::make_unique<X11SelectionThread>(display());
        ASSERT_TRUE(reader->isOpen());
    }

    std::optional<Pasteboard::Item> read(const char *selection,
                                         X11SelectionThread::Contents contents) {
        std::optional<std::optional<Pasteboard::Item>> result;
        reader->read(selection, contents,
                     [&](const std::optional<Pasteboard::Item> &item) { result = item; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(std::nullopt);
    }

    QByteArray display() const { return xvfb.display().toLocal8Bit(); }

    XvfbServer xvfb;
    std::unique_ptr<X11SelectionThread> reader;
};

Pasteboard::Item item(std::initializer_list<std::pair<QString, QByteArray>> entries) {
    Pasteboard::Item result;
    for (const auto &[type, data] : entries)
        result.insert(type, data);
    return result;
}

} // namespace

TEST_F(X11SelectionThreadTest, ReadsTheTextAndEveryTypeOfferedLargeOnesInIncrements) {
    QByteArray image(5 * SelectionOwner::piece + 123, '\0');
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7);
    // Some programs end their text with a NUL.
    const QByteArray text = QByteArray("café https://a.test/") + '\0';
    SelectionOwner owner(display(), "CLIPBOARD",
                         {{"STRING", "caf\xe9"},
                          {"UTF8_STRING", text},
                          {"text/html", "<b>café</b>"},
                          {"image/png", image},
                          {"TIMESTAMP", "1234"}});

    EXPECT_EQ(read("CLIPBOARD", X11SelectionThread::Contents::text),
              item({{"text/plain", "café https://a.test/"}}));
    EXPECT_EQ(read("CLIPBOARD", X11SelectionThread::Contents::everything),
              item({{"text/plain", "café https://a.test/"},
                    {"text/html", "<b>café</b>"},
                    {"image/png", image}}));
}

TEST_F(X11SelectionThreadTest, LatinTextStandsInWhenThereIsNoUtf8) {
    SelectionOwner owner(display(), "PRIMARY", {{"STRING", "caf\xe9"}});
    EXPECT_EQ(read("PRIMARY", X11SelectionThread::Contents::text), item({{"text/plain", "café"}}));
}

TEST_F(X11SelectionThreadTest, ASelectionWithoutOwnerIsEmpty) {
    EXPECT_EQ(read("PRIMARY", X11SelectionThread::Contents::text), Pasteboard::Item());
}

// The owner never answers: the read gives up on it, and meanwhile the event loop runs on (the
// owner itself is served from it here, and sees the request).
TEST_F(X11SelectionThreadTest, GivesUpOnAnOwnerThatNeverAnswersWithoutHoldingUpTheEventLoop) {
    SelectionOwner silent(display(), "PRIMARY", {{"UTF8_STRING", "never sent"}}, true);
    bool timerFired = false;
    std::optional<std::optional<Pasteboard::Item>> result;
    reader->read("PRIMARY", X11SelectionThread::Contents::text,
                 [&](const std::optional<Pasteboard::Item> &item) {
                     result = item;
                     EXPECT_TRUE(timerFired) << "the answer came before the event loop ran";
                 });
    QTimer::singleShot(0, [&] { timerFired = true; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(silent.requests, 1);

    // The next owner of the same selection is read as usual.
    SelectionOwner answering(display(), "PRIMARY", {{"UTF8_STRING", "https://a.test/next"}});
    EXPECT_EQ(read("PRIMARY", X11SelectionThread::Contents::text),
              item({{"text/plain", "https://a.test/next"}}));
}

TEST_F(X11SelectionThreadTest, QuittingEndsAWaitForAnOwnerAndDropsItsCallback) {
    SelectionOwner silent(display(), "CLIPBOARD", {{"UTF8_STRING", "never sent"}}, true);
    bool called = false;
    reader->read("CLIPBOARD", X11SelectionThread::Contents::everything,
                 [&](const std::optional<Pasteboard::Item> &) { called = true; });
    ASSERT_TRUE(waitUntil([&] { return silent.requests == 1; }));
    reader.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
