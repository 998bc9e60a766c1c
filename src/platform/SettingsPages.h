#pragma once

// Pages of the desktop's own settings application. Desktops differ; each call returns false when
// this desktop has no such page that could be opened.
class SettingsPages {
public:
    virtual ~SettingsPages() = default;

    // Where the user chooses the default web browser.
    virtual bool openDefaultApplications() = 0;
};
