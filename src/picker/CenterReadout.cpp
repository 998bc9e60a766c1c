#include "picker/CenterReadout.h"

CenterActionMode centerActionMode(CopyLinkControl control) {
    return control == CopyLinkControl::centerButton ? CenterActionMode::copy
                                                    : CenterActionMode::cancel;
}

QString symbolName(CenterActionMode mode) {
    return mode == CenterActionMode::copy ? QStringLiteral("doc.on.clipboard")
                                          : QStringLiteral("xmark");
}

QString actionWord(CenterActionMode mode) {
    return mode == CenterActionMode::copy ? QStringLiteral("COPY") : QStringLiteral("CANCEL");
}

QString helpText(CenterActionMode mode) {
    return mode == CenterActionMode::copy ? QStringLiteral("Copy Link") : QStringLiteral("Cancel");
}

CenterReadout::State CenterReadout::state() const {
    if (centerHovered)
        return State::hovered;
    if (highlightedName)
        return State::highlightedName;
    return State::host;
}

QString CenterReadout::contentIdentity() const {
    switch (state()) {
    case State::hovered:
        return QStringLiteral("hover");
    case State::highlightedName:
        // A name equal to "host" or "hover" must still differ from those two states.
        return QStringLiteral("name:") + *highlightedName;
    case State::host:
        return QStringLiteral("host");
    }
    return {};
}
