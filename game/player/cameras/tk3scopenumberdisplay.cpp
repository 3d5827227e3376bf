#include "game/player/cameras/tk3scopenumberdisplay.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

#include <cmath>
#include <cstring>

int ScopeNumberDigits::PlaceOfName(const char* name)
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

bool ScopeNumberDigits::AddDigit(int place)
{
    if (place < 0 || place >= kMaxPlaces || m_abUsed[place])
        return false;
    m_abUsed[place] = true;
    if (place + 1 > m_nPlaces)
        m_nPlaces = place + 1;
    return true;
}

void ScopeNumberDigits::SetNumber(float x)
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

KVN_GEOM_CLASS_DEFINE(ZTK3ScopeNumberDisplay, ZTK3ScopeNumberDisplay::kClass, "ZGROUP")

namespace {

const bool s_bScopeNumberDisplayRegistered = ZRegisterGeomClass<ZTK3ScopeNumberDisplay>();

}  // namespace

void ZTK3ScopeNumberDisplay::ClassInit()
{
    ZGROUP::ClassInit();
    ZBaseGeom* last = nullptr;
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next())
        last = r;
    for (ZBaseGeom* r = last; r; r = r->GetPrev()) {
        if (!r->m_pGeom || r->m_pGeom->IsA<ZGROUP>() || !SDL_strstr(r->GetName() ? r->GetName() : "", "Counter_"))
            continue;
        r->m_pGeom->MakeInactive();
        const int place = ScopeNumberDigits::PlaceOfName(r->GetName());
        if (!m_Digits.AddDigit(place))
            continue;
        m_arDigits[place] = r->m_pGeom->GetRef();
        // The sprite covers the digit geom: its centre in world space, less its half-extents.
        float cen[3], size[3], mat[9], pos[3];
        r->GetCen(cen);
        r->GetSize(size);
        r->m_pGeom->GetRootTM(mat, pos);
        SSprite& sprite = m_aSprites[place];
        for (int i = 0; i < 3; ++i)
            sprite.m_vCorner[i] = pos[i] + cen[0] * mat[6 + i] + cen[1] * mat[3 + i] + cen[2] * mat[i];
        sprite.m_vCorner[0] -= size[0];
        sprite.m_vCorner[1] -= size[1];
        sprite.m_fWidth = size[0] * 2.0f;
        sprite.m_fHeight = size[1] * 2.0f;
    }
}

void ZTK3ScopeNumberDisplay::SetNumber(float x)
{
    m_fNumber = x;
    m_Digits.SetNumber(x);
    for (int place = 0; place < ScopeNumberDigits::kMaxPlaces; ++place) {
        m_aSprites[place].m_fU0 = m_Digits.U0(place);
        m_aSprites[place].m_fU1 = m_Digits.U1(place);
    }
}
