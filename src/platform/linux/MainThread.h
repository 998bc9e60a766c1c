#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

// Runs a callback later on the main thread, whichever thread (or GLib callback) asks.
template <typename Callback> void runOnMainThread(Callback &&callback) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Callback>(callback),
                              Qt::QueuedConnection);
}
