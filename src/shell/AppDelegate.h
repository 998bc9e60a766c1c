#pragma once

#include <QObject>

// Starts Vorlotap in a fixed order, owns the settings and welcome windows and shuts down cleanly.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
};
