// Whether the pointer moved this frame, as the rows' hover focus takes it: a window that is resized
// or moved under a resting pointer changes where the pointer is in the window without the pointer
// moving, and that counts only once the pointer itself moves.
#include "host/launcher/launcherframe.h"

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_video.h>

namespace {

struct SPointerWatch {
    bool m_bStarted = false;
    bool m_bStale = false;      // the window changed under the pointer since it last moved
    SDL_Rect m_Window{};
    float m_fX = 0.0f;
    float m_fY = 0.0f;
};

SPointerWatch s_Watch;

}  // namespace

bool LauncherPointerMoved(void* window, bool moved)
{
    SDL_Window* w = static_cast<SDL_Window*>(window);
    if (!w)
        return moved;
    SDL_Rect r{};
    SDL_GetWindowPosition(w, &r.x, &r.y);
    SDL_GetWindowSize(w, &r.w, &r.h);
    float x = 0.0f, y = 0.0f;
    SDL_GetGlobalMouseState(&x, &y);
    SPointerWatch& p = s_Watch;
    const bool windowChanged = p.m_bStarted && (r.x != p.m_Window.x || r.y != p.m_Window.y || r.w != p.m_Window.w ||
                                                r.h != p.m_Window.h);
    const bool pointerMoved = p.m_bStarted && (x != p.m_fX || y != p.m_fY);
    if (pointerMoved)
        p.m_bStale = false;
    else if (windowChanged)
        p.m_bStale = true;
    p.m_bStarted = true;
    p.m_Window = r;
    p.m_fX = x;
    p.m_fY = y;
    return moved && !p.m_bStale;
}
