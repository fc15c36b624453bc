#include "Platform/Gpu/GLTestWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

void PrepareGLTestProcess()
{
    // No session bus: the tests want no screensaver inhibition, and libdbus keeps allocations of
    // its own that LeakSanitizer reports.
    static const bool prepared = [] { return setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0; }();
    (void)prepared;
}

void KeepGLDriverLoaded()
{
    // The driver is unloaded when its display closes; its one-time allocations then look lost to
    // LeakSanitizer. Marking the loaded driver libraries as never unloaded keeps them reachable.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const char* name = info->dlpi_name;
            if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr ||
                                    std::strstr(name, "libLLVM") != nullptr))
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
