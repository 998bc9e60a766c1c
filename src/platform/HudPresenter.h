#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

// The floating HUD as its callers see it: a symbol and a short text near the cursor for 1.25 s.
// The theme library provides the real one; logic code and tests talk to this interface.
class HudPresenter {
public:
    virtual ~HudPresenter() = default;

    // `symbol` is a symbol name such as "doc.on.clipboard" or "link"; `at` defaults to the
    // cursor; `completion` runs once after the HUD hides (not when a newer HUD replaces it).
    virtual void showHUD(const QString &title, const QString &symbol,
                         std::optional<QPoint> at = std::nullopt,
                         std::function<void()> completion = {}) = 0;
};
