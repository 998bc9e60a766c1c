#include "picker/RadialPickerController.h"

#include "links/LinkParsing.h"
#include "picker/ApplicationInputMonitor.h"
#include "picker/PickerKeyCommand.h"
#include "picker/PickerPanelFrame.h"
#include "platform/ClipboardWriter.h"
#include "platform/Clock.h"
#include "platform/DesktopSwitchMonitor.h"
#include "platform/GlobalClickMonitor.h"
#include "platform/HudPresenter.h"
#include "platform/ScreenGeometry.h"

#include <QHash>
#include <QUuid>

RadialPickerController::RadialPickerController(Services services, QObject *parent)
    : QObject(parent), services_(services) {
    services_.surface.setInput({
        [this](std::optional<PickerLayout::Zone> zone) { hover(zone); },
        [this](int slice) { select(slice); },
        [this] { cancel(); },
        [this] { centerAction(); },
        [this](const VirtualKeyEvent &key) { keyBetweenSessions(key); },
    });
}

RadialPickerController::~RadialPickerController() {
    removeMonitors();
    services_.surface.setInput({});
}

void RadialPickerController::setOnFinished(std::function<void()> callback) {
    onFinished_ = std::move(callback);
}

void RadialPickerController::setOnReplacedLink(std::function<void(const Link &)> callback) {
    onReplacedLink_ = std::move(callback);
}

void RadialPickerController::warmUp() {
    if (session_)
        return;
    model_ = PickerModel();
    services_.surface.warmUp(model_);
}

void RadialPickerController::present(const Link &link, const QList<BrowserTarget> &targets,
                                     const AppConfig &snapshot, const IconProvider &icons,
                                     bool preview) {
    std::optional<Link> orphanedLink;
    if (session_) {
        const PickerSession replaced = *session_;
        endSession();
        if (!replaced.isPreview && replaced.config.openFallbackOnCancel)
            openFallback(replaced);
        else if (!replaced.isPreview)
            orphanedLink = replaced.link;
    }

    session_ = PickerSession{QUuid::createUuid(), link, targets, snapshot, preview};
    // However many slices there are, the picker fits on the screen under the pointer.
    const QPointF pointer = services_.screens.pointerPosition();
    session_->fitFactor = PickerLayout(session_->sliceCount(), snapshot.pickerScale)
                              .fitFactor(pickerWorkArea(pointer, services_.screens).size());

    QHash<QString, QImage> images;
    for (const BrowserTarget &target : targets)
        images.insert(target.id, icons ? icons(target) : QImage());
    model_ = PickerModel{
        targets,
        images,
        preview ? QStringLiteral("Preview") : LinkParsing::displayHost(link),
        std::nullopt,
        false,
        std::nullopt,
        false,
        PickerLayout::clampedScale(snapshot.pickerScale),
        snapshot.copyLinkControl,
        session_->fitFactor,
    };
    publish();

    const PickerLayout layout = session_->layout();
    restingPointer_ = {pointer, preview ? RestingPointer::TimePoint::min()
                                        : services_.clock.now() + centerClickGuard};
    services_.surface.prepareInput(layout, restingPointer_.until, pointer);
    const QRectF frame = pickerPanelFrame(pointer, layout, services_.screens);
    panelCenter_ = frame.center();
    services_.surface.setFrame(frame);
    services_.surface.orderFront();
    installMonitors();
    scheduleReveal();

    // Handed back only now that the new session holds the queue, so the link waits behind it
    // instead of being lost.
    if (orphanedLink && onReplacedLink_)
        onReplacedLink_(*orphanedLink);
    applyTypedAhead();
}

void RadialPickerController::hover(std::optional<PickerLayout::Zone> zone) {
    if (!session_)
        return;
    using Kind = PickerLayout::Zone::Kind;
    if (zone && zone->kind == Kind::slice)
        setHighlight(zone->index, false);
    else
        setHighlight(std::nullopt, zone && zone->kind == Kind::center);
}

void RadialPickerController::select(int index) {
    if (!session_)
        return;
    if (session_->hasCopySlice() && index == session_->copySliceIndex()) {
        model_.chosenIndex = index;
        publish();
        copyLink();
        return;
    }
    if (index < 0 || index >= session_->targets.size())
        return;
    model_.chosenIndex = index;
    publish();
    const PickerSession ended = *session_;
    endSession();
    if (!ended.isPreview)
        services_.opener.open(ended.link, ended.targets.at(index));
    finish();
}

void RadialPickerController::cancel() {
    if (!session_)
        return;
    const PickerSession ended = *session_;
    endSession();
    if (!ended.isPreview && ended.config.openFallbackOnCancel)
        openFallback(ended);
    finish();
}

void RadialPickerController::endUnanswered() {
    if (!session_)
        return;
    const PickerSession ended = *session_;
    endSession();
    if (!ended.isPreview)
        openFallback(ended);
    finish();
}

void RadialPickerController::endHandedOver() {
    if (session_)
        endSession();
}

void RadialPickerController::centerAction() {
    if (!session_)
        return;
    if (session_->config.copyLinkControl == CopyLinkControl::centerButton)
        copyLink();
    else
        cancel();
}

void RadialPickerController::copyLink() {
    if (!session_)
        return;
    const PickerSession ended = *session_;
    if (!ended.isPreview)
        services_.clipboard.writeText(ended.link.text);
    const QPointF pointer = services_.screens.pointerPosition();
    endSession();
    if (!ended.isPreview)
        services_.hud.showHUD(QStringLiteral("Link copied"), QStringLiteral("doc.on.clipboard"),
                              pointer.toPoint());
    finish();
}

void RadialPickerController::handleKey(const VirtualKeyEvent &key) {
    if (session_)
        services_.surface.catchUpWithPointer();
    const PickerLayout layout = session_ ? session_->layout() : PickerLayout(0, 1.0);
    const PickerKeyCommand command = PickerKeyCommand::forKey(key, layout, model_.highlightedIndex);
    using Kind = PickerKeyCommand::Kind;
    // The repeats of a held key never answer a picker: the press that began them did.
    if (key.isAutoRepeat && command.kind != Kind::highlight)
        return;
    switch (command.kind) {
    case Kind::none:
        break;
    case Kind::copy:
        copyLink();
        break;
    case Kind::cancel:
        cancel();
        break;
    case Kind::select:
        select(command.index);
        break;
    case Kind::highlight:
        if (session_)
            setHighlight(command.index, false);
        break;
    }
}

// Keys typed faster than the sessions follow one another belong to the sessions after the one
// they came behind, one after the other: they wait for the next session, which takes them in the
// order they were typed. Keys that come once the panel has hidden were meant for no session.
void RadialPickerController::keyBetweenSessions(const VirtualKeyEvent &key) {
    if (session_ || !hiding_ || key.isAutoRepeat)
        return;
    typedAhead_.append(key);
}

// A key may end the session and present the next one, which is then served by this same loop.
void RadialPickerController::applyTypedAhead() {
    if (applyingTypedAhead_)
        return;
    applyingTypedAhead_ = true;
    while (session_ && !typedAhead_.isEmpty())
        handleKey(typedAhead_.takeFirst());
    applyingTypedAhead_ = false;
}

void RadialPickerController::endSession() {
    session_.reset();
    hiding_ = true;
    removeMonitors();
    services_.surface.releaseInput();
    model_.revealed = false;
    publish();
    scheduleOrderOut();
}

void RadialPickerController::openFallback(const PickerSession &session) {
    if (const std::optional<BrowserTarget> fallback = session.config.fallbackTarget())
        services_.opener.open(session.link, *fallback);
    else
        services_.opener.openInSafeFallback(session.link);
}

void RadialPickerController::installMonitors() {
    removeMonitors();
    services_.applicationInput.start({
        [this](const VirtualKeyEvent &key) { handleKey(key); },
        [this] { cancel(); },
    });
    services_.globalClicks.start([this](QPointF pointer) { pressedElsewhere(pointer); });
    services_.desktopSwitches.start([this] { cancel(); });
}

void RadialPickerController::removeMonitors() {
    services_.applicationInput.stop();
    services_.globalClicks.stop();
    services_.desktopSwitches.stop();
}

// A press in another application cancels when it lands beyond the disc's edge.
void RadialPickerController::pressedElsewhere(QPointF pointer) {
    if (!session_ || restingPointer_.covers(pointer, services_.clock.now()))
        return;
    if (PickerLayout::distance(pointer - panelCenter_) > session_->layout().discRadius)
        cancel();
}

void RadialPickerController::scheduleReveal() {
    const QUuid id = session_->id;
    services_.clock.runAfter(std::chrono::milliseconds(0), this, [this, id] {
        if (!session_ || session_->id != id)
            return;
        model_.revealed = true;
        publish();
    });
}

// A session presented within the delay keeps the panel on screen. Keys typed ahead that no
// session took by then were meant for no link.
void RadialPickerController::scheduleOrderOut() {
    services_.clock.runAfter(hideDelay, this, [this] {
        if (session_)
            return;
        hiding_ = false;
        typedAhead_.clear();
        services_.surface.orderOut();
    });
}

void RadialPickerController::setHighlight(std::optional<int> index, bool centerHovered) {
    if (model_.highlightedIndex == index && model_.centerHovered == centerHovered)
        return;
    model_.centerHovered = centerHovered;
    model_.highlightedIndex = index;
    publish();
}

void RadialPickerController::publish() {
    services_.surface.display(model_);
}

void RadialPickerController::finish() {
    if (const std::function<void()> callback = onFinished_)
        callback();
}
