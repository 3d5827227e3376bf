// Sanitizer builds only: the GPU driver libraries stay mapped for the whole process, so that the
// leak checker can name the module of their process-lifetime allocations (its suppressions
// list them) instead of reporting them from an unloaded, unnamed module.
#include "host/gpu/gpudevice.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVN_GPU_PIN_DRIVERS 1
#endif
#endif

#if KVN_GPU_PIN_DRIVERS
#include <dlfcn.h>

#include <initializer_list>
#endif

void GpuPinDriverLibraries()
{
#if KVN_GPU_PIN_DRIVERS
    static bool s_bPinned = false;
    if (s_bPinned)
        return;
    s_bPinned = true;
    for (const char* lib : {"libvulkan.so.1", "libvulkan_lvp.so", "libX11.so.6", "libX11-xcb.so.1", "libxcb.so.1",
                            "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2", "libXss.so.1",
                            "libxkbcommon.so.0", "libdbus-1.so.3"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
}
