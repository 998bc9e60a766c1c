#pragma once

#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <functional>
#include <optional>

#include <xcb/xcb.h>

// Asks the owner of an X selection for what it holds, over a connection that nothing else reads,
// and waits for each answer no longer than the answer limit: a program that hangs keeps its
// selection and never answers. Large contents arrive in increments. Used on one thread only.
class X11SelectionTransfer {
public:
    enum class Contents {
        text,      // "text/plain" only
        everything // every type the owner offers that can be put back on a clipboard
    };

    // `stopFd` becomes readable when a wait should end at once (the process is quitting).
    X11SelectionTransfer(xcb_connection_t *connection, int stopFd,
                         std::chrono::milliseconds answerLimit);
    ~X11SelectionTransfer();
    X11SelectionTransfer(const X11SelectionTransfer &) = delete;
    X11SelectionTransfer &operator=(const X11SelectionTransfer &) = delete;

    // What `selection` ("PRIMARY", "CLIPBOARD") holds, by MIME type; empty when it has no owner
    // or nothing of the kind. None when its owner did not answer in time.
    std::optional<Pasteboard::Item> read(const QByteArray &selection, Contents contents);

private:
    struct Answer {
        xcb_atom_t type = XCB_NONE; // none: the owner refused the conversion
        quint8 format = 8;
        QByteArray data;
    };
    using Clock = std::chrono::steady_clock;

    std::optional<Pasteboard::Item> readText(xcb_atom_t selection);
    std::optional<Pasteboard::Item> readEverything(xcb_atom_t selection);
    // None when the owner did not answer in time; an answer without type when it refused.
    std::optional<Answer> convert(xcb_atom_t selection, xcb_atom_t target);
    std::optional<Answer> readIncrements();
    Answer takeProperty();
    void abandonProperty();
    xcb_generic_event_t *waitForEvent(Clock::time_point deadline,
                                      const std::function<bool(xcb_generic_event_t *)> &wanted);
    QList<QByteArray> atomNames(const QList<xcb_atom_t> &atoms);
    xcb_atom_t atom(const QByteArray &name);

    xcb_connection_t *connection_;
    int stopFd_;
    std::chrono::milliseconds answerLimit_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE; // where owners put their answers
    int abandoned_ = 0;
    QHash<QByteArray, xcb_atom_t> atoms_;
};
