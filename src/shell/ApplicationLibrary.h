#pragma once

#include "platform/InstanceMessage.h"
#include "platform/linux/SingleInstance.h"

// The application lives in a shared library beside the `vorlotap` executable, so that a launch
// that only hands its message to the running instance never loads the GUI libraries. The
// executable claims the instance, then loads the library and calls its one entry point.
namespace ApplicationLibrary {

// Looked up next to the executable first, then in ../lib/vorlotap (an installed layout).
inline constexpr char fileName[] = "libvorlotap-app.so";
inline constexpr char installedFolder[] = "../lib/vorlotap";

inline constexpr char entryPointName[] = "vorlotapApplicationMain";
using EntryPoint = int (*)(int argc, char **argv, const SingleInstance::Startup &startup,
                           const InstanceMessage &message);

} // namespace ApplicationLibrary
