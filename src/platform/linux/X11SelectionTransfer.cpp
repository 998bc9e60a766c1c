#include "platform/linux/X11SelectionTransfer.h"

#include "platform/linux/X11Display.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace {

using namespace std::chrono;

struct FreeEvent {
    void operator()(xcb_generic_event_t *event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

constexpr const char *propertyName = "VORLOTAP_SELECTION";
// Read in pieces of 4 MB (the length is counted in 32-bit units).
constexpr uint32_t propertyPieceLength = 1u << 20;

quint8 eventType(const xcb_generic_event_t *event) {
    return event->response_type & 0x7f;
}

// The MIME type a target is kept under, as Qt names it when it offers the clipboard again; empty
// for targets that are not data (requests, server resources) or that repeat the text.
QByteArray typeOfTarget(const QByteArray &name) {
    static const QSet<QByteArray> skipped = {"TARGETS",         "MULTIPLE",      "TIMESTAMP",
                                             "SAVE_TARGETS",    "DELETE",        "INSERT_SELECTION",
                                             "INSERT_PROPERTY", "PIXMAP",        "BITMAP",
                                             "DRAWABLE",        "COLORMAP",      "TEXT",
                                             "COMPOUND_TEXT",   "text/x-moz-url"};
    if (name.isEmpty() || skipped.contains(name))
        return {};
    if (name == "UTF8_STRING" || name == "STRING")
        return "text/plain";
    return name;
}

// Text in UTF-8, as "text/plain" is kept; STRING is Latin-1. A closing NUL is not part of it.
QByteArray textOfTarget(const QByteArray &name, QByteArray data) {
    if (name == "STRING")
        data = QString::fromLatin1(data).toUtf8();
    while (data.endsWith('\0'))
        data.chop(1);
    return data;
}

} // namespace

X11SelectionTransfer::X11SelectionTransfer(xcb_connection_t *connection, int stopFd,
                                           milliseconds answerLimit)
    : connection_(connection), stopFd_(stopFd), answerLimit_(answerLimit) {
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    property_ = atom(propertyName);
    if (!screen || property_ == XCB_NONE)
        return;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_flush(connection_);
}

X11SelectionTransfer::~X11SelectionTransfer() {
    if (window_ != XCB_NONE) {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
}

std::optional<Pasteboard::Item> X11SelectionTransfer::read(const QByteArray &selection,
                                                           Contents contents) {
    if (window_ == XCB_NONE)
        return std::nullopt;
    const xcb_atom_t selectionAtom = atom(selection);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection_,
                                      xcb_get_selection_owner(connection_, selectionAtom), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_NONE)
        return Pasteboard::Item();
    return contents == Contents::text ? readText(selectionAtom) : readEverything(selectionAtom);
}

std::optional<Pasteboard::Item> X11SelectionTransfer::readText(xcb_atom_t selection) {
    for (const QByteArray &name : {QByteArray("UTF8_STRING"), QByteArray("STRING")}) {
        const std::optional<Answer> answer = convert(selection, atom(name));
        if (!answer)
            return std::nullopt;
        if (answer->type != XCB_NONE)
            return Pasteboard::Item{
                {QStringLiteral("text/plain"), textOfTarget(name, answer->data)}};
    }
    return Pasteboard::Item();
}

std::optional<Pasteboard::Item> X11SelectionTransfer::readEverything(xcb_atom_t selection) {
    const std::optional<Answer> offered = convert(selection, atom("TARGETS"));
    if (!offered)
        return std::nullopt;
    QList<xcb_atom_t> targets;
    if (offered->format == 32) {
        targets.resize(offered->data.size() / 4);
        std::memcpy(targets.data(), offered->data.constData(), targets.size() * 4);
    }
    // UTF8_STRING first, so that "text/plain" is the text itself, not a Latin-1 stand-in.
    std::stable_partition(
        targets.begin(), targets.end(),
        [utf8 = atom("UTF8_STRING")](xcb_atom_t target) { return target == utf8; });
    const QList<QByteArray> names = atomNames(targets);
    Pasteboard::Item item;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString type = QString::fromLatin1(typeOfTarget(names[i]));
        if (type.isEmpty() || item.contains(type))
            continue;
        const std::optional<Answer> answer = convert(selection, targets[i]);
        if (!answer)
            return std::nullopt;
        if (answer->type == XCB_NONE)
            continue;
        item.insert(type, type == QLatin1String("text/plain") ? textOfTarget(names[i], answer->data)
                                                              : answer->data);
    }
    return item;
}

std::optional<X11SelectionTransfer::Answer> X11SelectionTransfer::convert(xcb_atom_t selection,
                                                                          xcb_atom_t target) {
    // Owners answer requests made at CurrentTime, as most programs make them; an owner whose
    // clock runs ahead of the server's refuses a request stamped with the server's time.
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, selection, target, property_, XCB_CURRENT_TIME);
    const Event event(waitForEvent(Clock::now() + answerLimit_, [&](xcb_generic_event_t *e) {
        if (eventType(e) != XCB_SELECTION_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(e);
        return notify->requestor == window_ && notify->selection == selection &&
               notify->target == target &&
               (notify->property == property_ || notify->property == XCB_NONE);
    }));
    if (!event) {
        abandonProperty();
        return std::nullopt;
    }
    if (reinterpret_cast<xcb_selection_notify_event_t *>(event.get())->property == XCB_NONE)
        return Answer(); // refused
    const Answer answer = takeProperty();
    if (answer.type == atom("INCR"))
        return readIncrements();
    return answer;
}

// Taking the property away asks the owner for the next piece; an empty piece ends the contents.
std::optional<X11SelectionTransfer::Answer> X11SelectionTransfer::readIncrements() {
    Answer whole;
    for (;;) {
        const Event event(waitForEvent(Clock::now() + answerLimit_, [&](xcb_generic_event_t *e) {
            if (eventType(e) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(e);
            return notify->window == window_ && notify->atom == property_ &&
                   notify->state == XCB_PROPERTY_NEW_VALUE;
        }));
        if (!event) {
            abandonProperty();
            return std::nullopt;
        }
        const Answer piece = takeProperty();
        if (whole.type == XCB_NONE) {
            whole.type = piece.type;
            whole.format = piece.format;
        }
        if (piece.data.isEmpty())
            return whole;
        whole.data += piece.data;
    }
}

X11SelectionTransfer::Answer X11SelectionTransfer::takeProperty() {
    Answer answer;
    for (uint32_t offset = 0;;) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window_, property_,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset,
                                                    propertyPieceLength),
                                   nullptr),
            &std::free);
        if (!reply)
            break;
        answer.type = reply->type;
        answer.format = reply->format ? reply->format : 8;
        const int length = xcb_get_property_value_length(reply.get());
        answer.data.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0 || length <= 0)
            break;
        offset += static_cast<uint32_t>(length) / 4;
    }
    xcb_delete_property(connection_, window_, property_);
    xcb_flush(connection_);
    return answer;
}

// An owner that did not answer may still write its answer later, into the property it was
// given: later requests use another one, so that such an answer is never taken for theirs.
void X11SelectionTransfer::abandonProperty() {
    property_ = atom(QByteArray(propertyName) + '_' + QByteArray::number(++abandoned_));
}

xcb_generic_event_t *
X11SelectionTransfer::waitForEvent(Clock::time_point deadline,
                                   const std::function<bool(xcb_generic_event_t *)> &wanted) {
    xcb_flush(connection_);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            if (wanted(event))
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(connection_))
            return nullptr;
        const auto left = duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return nullptr;
        pollfd fds[] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            return nullptr;
        if (fds[1].revents & POLLIN)
            return nullptr;
    }
}

QList<QByteArray> X11SelectionTransfer::atomNames(const QList<xcb_atom_t> &atoms) {
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (const xcb_atom_t atom : atoms)
        cookies.append(xcb_get_atom_name(connection_, atom));
    QList<QByteArray> names;
    for (const xcb_get_atom_name_cookie_t cookie : cookies) {
        xcb_generic_error_t *error = nullptr;
        const std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
            xcb_get_atom_name_reply(connection_, cookie, &error), &std::free);
        std::free(error); // an owner may offer an atom that does not exist
        names.append(reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                        xcb_get_atom_name_name_length(reply.get()))
                           : QByteArray());
    }
    return names;
}

xcb_atom_t X11SelectionTransfer::atom(const QByteArray &name) {
    if (const auto known = atoms_.constFind(name); known != atoms_.cend())
        return *known;
    const xcb_atom_t interned = internXcbAtom(connection_, name);
    if (interned != XCB_NONE)
        atoms_.insert(name, interned);
    return interned;
}
