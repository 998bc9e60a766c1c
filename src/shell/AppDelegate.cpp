#include "shell/AppDelegate.h"

#include "platform/Log.h"

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {}

void AppDelegate::applicationDidFinishLaunching() {
    qCInfo(lcLinks) << "Vorlotap is ready";
}

void AppDelegate::applicationWillTerminate() {}
