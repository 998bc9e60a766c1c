#include "platform/linux/LaunchThread.h"

LaunchThread::LaunchThread() : thread_([this] { run(); }) {}

LaunchThread::~LaunchThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_one();
    thread_.join();
}

void LaunchThread::post(std::function<void()> launch) {
    {
        const std::lock_guard lock(mutex_);
        launches_.push_back(std::move(launch));
    }
    posted_.notify_one();
}

void LaunchThread::run() {
    for (;;) {
        std::function<void()> launch;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return stopping_ || !launches_.empty(); });
            if (launches_.empty())
                return;
            launch = std::move(launches_.front());
            launches_.pop_front();
        }
        launch();
    }
}
