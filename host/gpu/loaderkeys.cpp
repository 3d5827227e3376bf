/*
 * Turns a picture's key frames into what one drawing step needs, and moves the sequence clock.
 * Neither function keeps state: the caller stores the time from LoaderAdvance and passes it to
 * LoaderPictureLook, which blends the two keys around it. A blend whose alpha byte comes to 0
 * gives a hidden look.
 */
#include "host/gpu/loaderkeys.h"

#include <SDL3/SDL_stdinc.h>

SLoaderLookSDL LoaderPictureLook(const SLoaderKeySDL* keys, uint32_t count, float time, float progress)
{
    SLoaderLookSDL look{};
    if (!keys || count == 0)
        return look;
    // The first key but the last whose time is not below the current time, and the key before it.
    // Past all of those, the last key stands alone.
    uint32_t later = count - 1;
    bool found = false;
    // With key times 0, 2 and 4, time 1 blends the first two keys at f 0.5, while time 3 takes the
    // last key alone.
    for (uint32_t i = 0; i + 1 < count && !found; ++i) {
        if (keys[i].m_fTime >= time) {
            later = i;
            found = true;
        }
    }
    uint32_t earlier = later;
    float f = 0.0f;
    if (found && later > 0) {
        earlier = later - 1;
        const float span = keys[later].m_fTime - keys[earlier].m_fTime;
        f = span != 0.0f ? SDL_min((time - keys[earlier].m_fTime) / span, 1.0f) : 0.0f;
    }
    const SLoaderKeySDL& a = keys[earlier];
    const SLoaderKeySDL& b = keys[later];
    // An opacity of 1 gives 64.25, stored as 64.
    const float alpha = SDL_min((a.m_fOpacity + f * (b.m_fOpacity - a.m_fOpacity)) * 128.5f / 2.0f, 255.0f);
    if (!(alpha > 0.0f) || uint8_t(alpha) == 0)
        return look;
    const float colour = SDL_clamp((a.m_fMultiply + f * (b.m_fMultiply - a.m_fMultiply)) * 128.5f, 0.0f, 255.0f);
    look.m_bVisible = true;
    look.m_bAlpha = uint8_t(alpha);
    look.m_bColour = uint8_t(colour);
    if (a.m_bTimeInterpolated) {
        look.m_fX = a.m_fX + f * (b.m_fX - a.m_fX);
        look.m_fY = a.m_fY + f * (b.m_fY - a.m_fY);
    } else if (a.m_bProgressInterpolated) {
        look.m_fX = keys[0].m_fX + progress * (keys[count - 1].m_fX - keys[0].m_fX);
        look.m_fY = keys[0].m_fY + progress * (keys[count - 1].m_fY - keys[0].m_fY);
    }
    return look;
}

float LoaderAdvance(float time, float seconds, float progress, float hold)
{
    time += SDL_min(seconds, 0.1f);
    // Progress of 1 releases the hold, and time then runs on past it.
    if (time > hold && progress < 1.0f)
        time = hold;
    return time;
}
