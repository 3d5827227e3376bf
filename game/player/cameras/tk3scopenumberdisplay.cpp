#include "game/player/cameras/tk3scopenumberdisplay.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

int ZTK3ScopeNumberDisplay::PlaceOfName(const char* name)
{
    if (!name || !SDL_strstr(name, "Counter_"))
        return -1;
    const char* one = SDL_strchr(name, '1');
    if (!one)
        return -1;
    const int place = int(std::strlen(one)) - 1;
    if (place >= kMaxPlaces) {
        SDL_Log("scope digits: \"%s\" names a place past %d, skipped", name, kMaxPlaces);
        return -1;
    }
    return place;
}

bool ZTK3ScopeNumberDisplay::AddDigit(int place)
{
    if (place < 0 || place >= kMaxPlaces || m_abUsed[place])
        return false;
    m_abUsed[place] = true;
    if (place + 1 > m_nPlaces)
        m_nPlaces = place + 1;
    return true;
}

void ZTK3ScopeNumberDisplay::SetNumber(float x)
{
    // In tenths, so the first sprite shows the tenths digit; numbers that are not or that do
    // not fit show as far as the digits go.
    double tenths = std::isfinite(x) && x > 0.0f ? std::floor(double(x) * 10.0 + 1e-6) : 0.0;
    for (int place = 0; place < m_nPlaces; ++place) {
        const int digit = int(std::fmod(tenths, 10.0));
        tenths = std::floor(tenths / 10.0);
        m_aiDigit[place] = digit;
        m_afU[place][0] = float(digit) / 10.0f;
        m_afU[place][1] = float(digit + 1) / 10.0f;
    }
}
