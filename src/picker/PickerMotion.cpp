/*
 * Animates the picker's values on a clock: each value is a Track that eases from where it stands
 * towards a target along a theme curve, after an optional delay. retarget compares the previous
 * and next views and either jumps every track to its settled value or, through Impl::animate,
 * retargets only the tracks whose targets changed. Per-slice track lists are resized to the next
 * view's slice count before they are indexed. state() samples every track at the current time, and
 * isRunning() tells callers whether more frames are needed.
 */
#include "picker/PickerMotion.h"

#include "picker/RadialPickerView.h"
#include "theme/CorvelMotion.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// The centre's hover border and cross-fade: an ease-out of 0.12 s.
const CorvelAnimation &centerEaseOut() {
    static const CorvelAnimation value{QEasingCurve(QEasingCurve::OutQuad), 0.12};
    return value;
}

// Each bubble follows the one before it by 12 ms when the picker appears; with very many slices
// the steps shorten so that the last bubble still sets out within 0.3 s.
constexpr double revealStagger = 0.012;
constexpr double longestRevealStagger = 0.3;

// Sets the delay between neighbouring bubbles: 10 slices keep 0.012 s, while 100 slices get
// min(0.012, 0.3 / 100) = 0.003 s, so bubble 99 waits 0.297 s.
double revealStep(int sliceCount) {
    return sliceCount > 0 ? std::min(revealStagger, longestRevealStagger / sliceCount)
                          : revealStagger;
}

// One animated number, moving from `from` to `to` along `animation` from time start + delay;
// without an animation it rests at `to`.
struct Track {
    double from = 0;
    double to = 0;
    double start = 0;
    double delay = 0;
    const CorvelAnimation *animation = nullptr;

    double valueAt(double now) const {
        if (!animation)
            return to;
        return from + (to - from) * animation->progressAt(now - start - delay);
    }
    // Counts as running while it waits out its delay too, so a staggered bubble keeps frames
    // coming before it starts to move.
    bool runningAt(double now) const {
        return animation && now - start - delay < animation->duration;
    }
    // A move to the current target is ignored, so a running animation is not restarted; otherwise
    // it starts from the present value, keeping a mid-flight change continuous.
    void moveTo(double target, double now, const CorvelAnimation &curve, double wait = 0) {
        if (target == to)
            return;
        from = valueAt(now);
        to = target;
        start = now;
        delay = wait;
        animation = &curve;
    }
    void jumpTo(double value) {
        from = to = value;
        animation = nullptr;
    }
};

double revealTarget(const RadialPickerView &view) {
    return view.revealed ? 1 : 0;
}

bool isHighlighted(const RadialPickerView &view, int index) {
    return view.highlightedIndex == index;
}

bool isChosen(const RadialPickerView &view, int index) {
    return view.chosenIndex == index;
}

// A chosen slice wins over a highlighted one: chosen gives 1.16, highlighted 1.1, anything else 1.
double scaleTarget(const RadialPickerView &view, int index) {
    if (isChosen(view, index))
        return 1.16;
    return isHighlighted(view, index) ? 1.1 : 1;
}

double activenessTarget(const RadialPickerView &view, int index) {
    return isHighlighted(view, index) || isChosen(view, index) ? 1 : 0;
}

} // namespace

// Each bubble's reveal equals the whole stack's, so a settled picker shows no stagger.
PickerMotionState PickerMotionState::settled(const RadialPickerView &view) {
    PickerMotionState state;
    state.reveal = revealTarget(view);
    state.centerHover = view.centerHovered ? 1 : 0;
    for (int i = 0; i < view.sliceCount(); ++i) {
        state.bubbleReveal.append(state.reveal);
        state.glowOpacity.append(isHighlighted(view, i) ? 1 : 0);
        state.bubbleScale.append(scaleTarget(view, i));
        state.activeness.append(activenessTarget(view, i));
    }
    return state;
}

struct PickerMotion::Impl {
    Clock clock;
    Track reveal;
    QList<Track> bubbleReveal, glowOpacity, bubbleScale, activeness;
    Track centerHover;
    std::optional<CenterReadout> fadingCenter;
    Track centerFade;

    double now() const { return clock(); }

    QList<Track *> allTracks() {
        QList<Track *> result{&reveal, &centerHover, &centerFade};
        for (auto *list : {&bubbleReveal, &glowOpacity, &bubbleScale, &activeness})
            for (Track &track : *list)
                result.append(&track);
        return result;
    }

    // Puts every track at its resting value, drops any centre cross-fade, and matches the
    // per-slice lists to the view's slice count.
    void jump(const RadialPickerView &view) {
        const PickerMotionState state = PickerMotionState::settled(view);
        reveal.jumpTo(state.reveal);
        centerHover.jumpTo(state.centerHover);
        centerFade.jumpTo(1);
        fadingCenter.reset();
        auto fill = [](QList<Track> &tracks, const QList<double> &values) {
            tracks.resize(values.size());
            for (int i = 0; i < values.size(); ++i)
                tracks[i].jumpTo(values[i]);
        };
        fill(bubbleReveal, state.bubbleReveal);
        fill(glowOpacity, state.glowOpacity);
        fill(bubbleScale, state.bubbleScale);
        fill(activeness, state.activeness);
    }

    // Existing tracks keep their animations, tracks for added slices start at rest, and tracks of
    // removed slices are dropped.
    void resize(const RadialPickerView &view) {
        const PickerMotionState state = PickerMotionState::settled(view);
        auto grow = [](QList<Track> &tracks, const QList<double> &values) {
            const auto old = tracks.size();
            tracks.resize(values.size());
            for (auto i = old; i < values.size(); ++i)
                tracks[i].jumpTo(values[i]);
        };
        grow(bubbleReveal, state.bubbleReveal);
        grow(glowOpacity, state.glowOpacity);
        grow(bubbleScale, state.bubbleScale);
        grow(activeness, state.activeness);
    }

    void animate(const RadialPickerView &previous, const RadialPickerView &next) {
        const double t = now();
        resize(next);
        // The reveal is retargeted only when `revealed` flips, so other changes leave a running
        // show or hide animation alone.
        if (next.revealed != previous.revealed) {
            const CorvelAnimation &curve =
                next.revealed ? CorvelMotion::softSpring() : CorvelMotion::quickEaseIn();
            reveal.moveTo(revealTarget(next), t, curve);
            const double step = revealStep(int(bubbleReveal.size()));
            // Showing delays bubble i by i * step; hiding moves all bubbles at once.
            for (int i = 0; i < bubbleReveal.size(); ++i)
                bubbleReveal[i].moveTo(revealTarget(next), t, curve, next.revealed ? i * step : 0);
        }
        const CorvelAnimation &snappy = CorvelMotion::snappySpring();
        for (int i = 0; i < next.sliceCount(); ++i) {
            glowOpacity[i].moveTo(isHighlighted(next, i) ? 1 : 0, t, snappy);
            bubbleScale[i].moveTo(scaleTarget(next, i), t, snappy);
            activeness[i].moveTo(activenessTarget(next, i), t, snappy);
        }
        centerHover.moveTo(next.centerHovered ? 1 : 0, t, centerEaseOut());
        const CenterReadout before = previous.centerReadout();
        // When the centre's content changes, the old readout is kept and the new content fades in
        // from 0 to 1.
        if (before.contentIdentity() != next.centerReadout().contentIdentity()) {
            fadingCenter = before;
            // Setting the target to 0 first stops moveTo from ignoring the move to 1 when the
            // previous fade already ended at 1.
            centerFade.jumpTo(0);
            centerFade.moveTo(1, t, centerEaseOut());
        }
    }
};

PickerMotion::PickerMotion(Clock clock) : impl(std::make_unique<Impl>()) {
    // Without a clock, a timer started here gives seconds since construction; holding it in a
    // shared_ptr keeps the lambda copyable.
    if (!clock) {
        auto elapsed = std::make_shared<QElapsedTimer>();
        elapsed->start();
        clock = [elapsed] { return elapsed->nsecsElapsed() / 1e9; };
    }
    impl->clock = std::move(clock);
}

PickerMotion::~PickerMotion() = default;

void PickerMotion::retarget(const RadialPickerView &previous, const RadialPickerView &next,
                            bool jump) {
    // While the picker is and stays hidden nothing can be seen moving: start the next showing
    // from rest.
    if (jump || (!previous.revealed && !next.revealed))
        impl->jump(next);
    else
        impl->animate(previous, next);
}

void PickerMotion::settle() {
    for (Track *track : impl->allTracks())
        track->jumpTo(track->to);
    impl->fadingCenter.reset();
}

// True while any track, the centre fade included, is still in its delay or within its curve's
// duration.
bool PickerMotion::isRunning() const {
    const double t = impl->now();
    const auto tracks = impl->allTracks();
    return std::any_of(tracks.begin(), tracks.end(),
                       [t](const Track *track) { return track->runningAt(t); });
}

PickerMotionState PickerMotion::state() const {
    const double t = impl->now();
    PickerMotionState state;
    state.reveal = impl->reveal.valueAt(t);
    state.centerHover = impl->centerHover.valueAt(t);
    auto values = [t](const QList<Track> &tracks) {
        QList<double> result;
        result.reserve(tracks.size());
        for (const Track &track : tracks)
            result.append(track.valueAt(t));
        return result;
    };
    state.bubbleReveal = values(impl->bubbleReveal);
    state.glowOpacity = values(impl->glowOpacity);
    state.bubbleScale = values(impl->bubbleScale);
    state.activeness = values(impl->activeness);
    // The outgoing centre is reported only while its fade runs; after that, state keeps the
    // defaults of no fading centre and full opacity.
    if (impl->fadingCenter && impl->centerFade.runningAt(t)) {
        state.fadingCenter = impl->fadingCenter;
        state.centerFade = impl->centerFade.valueAt(t);
    }
    return state;
}
