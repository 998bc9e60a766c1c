#pragma once

#include "platform/InstanceMessage.h"
#include "platform/linux/SingleInstance.h"

// The application of the process that became the instance: starts the GUI, listens for later
// launches on startup.socketPath, handles this launch's own message and runs the event loop
// until quit. Returns the process's exit code.
int runApplication(int argc, char **argv, const SingleInstance::Startup &startup,
                   const InstanceMessage &message);
