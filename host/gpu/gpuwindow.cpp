#include "host/gpu/gpuwindow.h"

// No window is opened yet: there is nothing to convert to.
SDL_Window* GpuWindow() { return nullptr; }

bool GpuWindowToLogical(SDL_Window* /*window*/, float /*x*/, float /*y*/, float* /*outX*/, float* /*outY*/) {
    return false;
}
