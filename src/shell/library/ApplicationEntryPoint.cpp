#include "shell/ApplicationLibrary.h"
#include "shell/ApplicationMain.h"

#include <type_traits>

// The only symbol the application library exports (everything it links in stays hidden).
extern "C" __attribute__((visibility("default"))) int
vorlotapApplicationMain(int argc, char **argv, const SingleInstance::Startup &startup,
                        const InstanceMessage &message) {
    return runApplication(argc, argv, startup, message);
}

// The executable calls the entry point through this type: keep the two in step.
static_assert(std::is_same_v<decltype(&vorlotapApplicationMain), ApplicationLibrary::EntryPoint>);
