#pragma once

#include "model/BrowserTarget.h"
#include "model/ChromiumProfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ApplicationDirectory;
class BrowserCatalog;
class ConfigStore;

// What the target editor shows and does for one target. It keeps no copy of the target: every
// read looks it up by id in the live configuration, and every write is one store update of that
// target, so a target removed meanwhile shows as an empty placeholder and takes no writes.
class TargetEditor {
public:
    struct Services {
        ConfigStore &store;
        const BrowserCatalog &catalog;
        const ApplicationDirectory &applications;
        // The browser that takes the links of a browser that is not installed.
        std::function<QString()> safeFallbackName;
        // The known browser (bundle identifier) whose private window opens the links of a private
        // target whose browser is not installed; none when they are refused.
        std::function<std::optional<QString>()> privateStandIn = {};
    };

    // One entry of the browser menu.
    struct BrowserChoice {
        QString bundleID;
        QString name;
        bool operator==(const BrowserChoice &) const = default;
    };

    // What stands under the browser menu for private mode.
    enum class PrivateSection { nothing, noLaunchPathWarning, toggle };

    // The link the launch summary shows; it is never opened.
    static const QString sampleLink;

    TargetEditor(Services services, QString targetID);

    const QString &targetID() const { return targetID_; }
    // Edits another target; its profiles are read afresh.
    void setTargetID(const QString &targetID);

    // The target as stored now, or a placeholder with this id when there is none.
    BrowserTarget target() const;
    bool targetExists() const;
    // Applies `change` to the stored target; nothing is published when it changes nothing or
    // the target is gone.
    void updateTarget(const std::function<void(BrowserTarget &)> &change);

    // Identity.
    void setName(const QString &name);
    void setShortLabel(const QString &text);
    void setShownOnCorvel(bool shown);
    QString shortLabelText() const;
    QString shortLabelPlaceholder() const;
    bool showsUseAppIcon() const;
    QString iconPanelMessage() const;
    // The open dialog's filters: exactly the image formats the icon import can decode.
    static QStringList iconFileFilters();
    // Copies the image into "Icons" and makes it the target's icon, deleting the icon it
    // replaces unless another target uses it. The alert's text when the import failed.
    std::optional<QString> importIcon(const QString &filePath);
    // Back to the browser's own icon; the imported icon file goes unless another target uses it.
    void useAppIcon();

    // Opens in.
    void chooseBrowser(const QString &bundleID);
    void setOpensPrivately(bool opensPrivately);
    void chooseProfile(const std::optional<QString> &directory);
    void setBundleIDText(const QString &text);
    void setProfileDirectoryText(const QString &text);

    QList<BrowserChoice> browserChoices() const;
    std::optional<QString> notInstalledWarning() const;
    PrivateSection privateSection() const;
    bool showsPrivateNote() const;
    // What becomes of links sent to a private target whose browser cannot open them here (Safari,
    // or a browser that is not installed), or what Safari Private needs.
    QString privateNote() const;
    bool showsProfileSection() const;
    // The profile the menu shows as chosen; none for "No specific profile".
    std::optional<QString> selectedProfile() const;
    QList<ChromiumProfile> profileChoices() const;
    static QString profileLabel(const ChromiumProfile &profile);
    std::optional<QString> missingProfileWarning() const;
    // How a link sent to this target is opened: the command that runs, or what opens it.
    QString launchSummary() const;

    // Reads the profiles of the target's browser from its "Local State".
    void loadProfiles();
    // Reads them again when the target's browser is no longer the one they were read for.
    // True when it did.
    bool reloadProfilesIfBrowserChanged();
    const QList<ChromiumProfile> &profiles() const { return profiles_; }

    // Texts that do not depend on the target.
    static QString noLaunchPathText();
    static QString iconCaption();

private:
    Services services_;
    QString targetID_;
    QList<ChromiumProfile> profiles_;
    std::optional<QString> profilesBundleID_; // whose profiles profiles_ holds

    bool safariInstalled() const;
    // Whether the target's private links go to the stand-in's private window (or nowhere), since
    // its own browser is not here.
    bool opensInStandIn(const BrowserTarget &target) const;
    QString browserName(const BrowserTarget &target) const;
    QString safeFallbackName() const;
    std::optional<QString> privateStandIn() const;
    QString commandSummary(const BrowserTarget &target) const;
};
