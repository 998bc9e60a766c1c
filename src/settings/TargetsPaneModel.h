#pragma once

#include "model/AppConfig.h"
#include "model/KnownBrowser.h"
#include "settings/ChosenApplication.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ConfigStore;

// The Targets pane without its widgets: the list's selection and detection message, the Add
// menu's lists, every text, badge and enabled state the pane shows, and every edit it makes.
// It keeps no copy of the configuration: it reads the store each time and writes only through
// ConfigStore::update or the store's own target operations.
class TargetsPaneModel {
public:
    // What the pane asks of the installed applications.
    struct Lookups {
        // The known browsers that are installed, in catalog order.
        std::function<QList<KnownBrowser>()> installedBrowsers;
        // The detected targets that the given list lacks.
        std::function<QList<BrowserTarget>(const QList<BrowserTarget> &)> newCandidates;
        // The display name of an installed application, or none.
        std::function<std::optional<QString>(const QString &bundleID)> applicationName;
    };

    struct Badge {
        QString text;
        QString tooltip;
        bool onCorvel = false; // drawn in the accent colour; dimmed otherwise
        bool operator==(const Badge &) const = default;
    };

    struct ToolbarState {
        bool canRemove = false;
        bool canMoveUp = false;
        bool canMoveDown = false;
        bool operator==(const ToolbarState &) const = default;
    };

    struct RowMenu {
        QString toggleTitle; // "Hide from Corvel" or "Show on Corvel"
        bool canMoveUp = false;
        bool canMoveDown = false;
        bool operator==(const RowMenu &) const = default;
    };

    struct AddMenuEntry {
        enum class Kind { candidate, knownBrowser, otherApp, privateBrowser };
        Kind kind;
        QString title;
        // What the entry names, so that it adds exactly that even after the lists changed: the
        // candidate's identity key or the installed browser's bundle identifier.
        QString key;
        bool operator==(const AddMenuEntry &) const = default;
    };
    struct AddMenuSection {
        QString title;
        QList<AddMenuEntry> entries;
        bool operator==(const AddMenuSection &) const = default;
    };

    TargetsPaneModel(ConfigStore &store, Lookups lookups);

    // View state.
    const std::optional<QString> &selectedTargetID() const { return selection; }
    void setSelectedTargetID(std::optional<QString> id) { selection = std::move(id); }
    const std::optional<QString> &detectMessage() const { return message; }
    const QList<BrowserTarget> &addCandidates() const { return candidates; }
    const QList<KnownBrowser> &installedBrowsers() const { return browsers; }

    // Derived values, read from the live configuration.
    static std::optional<int> position(const AppConfig &config, const BrowserTarget &target);
    // The position of every target, in list order, found in one pass.
    static QList<std::optional<int>> positions(const AppConfig &config);
    static Badge badge(std::optional<int> position);
    // The stored name, or "Untitled" when it is empty (spaces count as a name).
    static QString displayName(const BrowserTarget &target);
    QString detailText(const BrowserTarget &target) const;
    std::optional<int> selectedIndex() const;
    ToolbarState toolbar() const;
    RowMenu rowMenu(int row) const;
    QList<AddMenuSection> addMenuSections() const;
    QList<KnownBrowser> privateCapableBrowsers() const;
    // N + " shown".
    QString shownCountText() const;
    // The targets' identity keys in order: the Add menu's lists are refreshed when they change.
    static QStringList identityKeys(const QList<BrowserTarget> &targets);

    // New targets of the Add menu.
    static BrowserTarget knownBrowserTarget(KnownBrowser browser);
    static BrowserTarget privateTarget(KnownBrowser browser);
    static BrowserTarget otherAppTarget(const ChosenApplication &application);
    // The dragged rows taken out and put back, in their order, before the row that stood at
    // `toOffset` (at the end for the row count). Dropping rows onto themselves moves nothing.
    static void moveTargets(QList<BrowserTarget> &targets, QList<int> fromOffsets, int toOffset);
    // The selection after removing the target `id` from `before`.
    static std::optional<QString> selectionAfterRemoval(const QList<BrowserTarget> &before,
                                                        const QString &id);

    // Operations.
    void handleAppear();
    void refreshCandidates();
    void detectBrowsers();
    void detectFromEmptyState();
    void toggleShown(const QString &id);
    void setShown(const QString &id, bool shown);
    void moveTarget(const QString &id, int step);
    void moveSelectedTarget(int step);
    void moveTargets(const QList<int> &fromOffsets, int toOffset);
    void removeTarget(const QString &id);
    void removeSelectedTarget();
    void addTarget(BrowserTarget target);
    // Runs the entry of the Add menu; `chooseApplication` is asked only for "Other App…".
    void addFromMenu(const AddMenuEntry &entry,
                     const std::function<std::optional<ChosenApplication>()> &chooseApplication);

private:
    const AppConfig &config() const;

    ConfigStore &store;
    Lookups lookups;
    std::optional<QString> selection;
    std::optional<QString> message;
    QList<BrowserTarget> candidates;
    QList<KnownBrowser> browsers;
};
