#pragma once

#include "platform/InstanceMessage.h"

#include <functional>

// The running instance's end of the single-instance channel: later launches of `vorlotap` hand
// their message here and exit.
class InstanceServer {
public:
    using Handler = std::function<void(const InstanceMessage &)>;

    virtual ~InstanceServer() = default;

    // Called on the main thread for every message a later launch hands over.
    virtual void setMessageHandler(Handler handler) = 0;
};
