#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs launches one after another on a thread of their own, in the order they were posted. A
// spawn costs several milliseconds (more for a large process), so the main thread only posts and
// goes back to taking links; what a launch learns comes back through runOnMainThread.
//
// Destroying it waits for every posted launch: a link that was accepted is always started.
class LaunchThread {
public:
    LaunchThread();
    ~LaunchThread();
    LaunchThread(const LaunchThread &) = delete;
    LaunchThread &operator=(const LaunchThread &) = delete;

    void post(std::function<void()> launch);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> launches_;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the queue above exists
};
