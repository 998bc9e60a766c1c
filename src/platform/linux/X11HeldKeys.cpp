#include "platform/linux/X11HeldKeys.h"

#include "platform/linux/X11Display.h"

#include <QSet>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

QSet<quint32> modifierKeys(xcb_connection_t *connection) {
    QSet<quint32> keys;
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!reply)
        return keys;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int count = xcb_get_modifier_mapping_keycodes_length(reply);
    for (int i = 0; i < count; ++i)
        if (codes[i] != 0)
            keys.insert(codes[i]);
    std::free(reply);
    return keys;
}

} // namespace

QList<quint32> x11HeldKeys() {
    QList<quint32> held;
    xcb_connection_t *connection = qtX11Connection();
    if (!connection)
        return held;
    xcb_query_keymap_reply_t *reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return held;
    const QSet<quint32> modifiers = modifierKeys(connection);
    for (quint32 code = 8; code < 256; ++code) {
        const bool down = reply->keys[code / 8] & (1u << (code % 8));
        if (down && !modifiers.contains(code))
            held.append(code);
    }
    std::free(reply);
    return held;
}
