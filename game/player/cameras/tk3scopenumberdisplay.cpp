/*
 * Turns a number into a row of digit sprites and draws them as one array. ClassInit must come
 * first: it collects the digit children, fixes each sprite's corner and size, and makes the
 * primitive they share. SetNumber then splits the number into decimal digits and copies each
 * digit's texture band into its sprite. DrawBufferViewUpdate packs the sprites in use and hands
 * them to the draw buffer, so a new number changes texture ranges and never positions.
 */
#include "game/player/cameras/tk3scopenumberdisplay.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include "engine/render/drawbuffer.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

#include <cmath>
#include <cstring>

int ScopeNumberDigits::PlaceOfName(const char* name)
{
    if (!name || !SDL_strstr(name, "Counter_"))
        return -1;
    // The place is the count of characters after the first '1' in the whole name: "Counter_100"
    // leaves "100", length 3, so place 2.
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
    // One past the highest place, not a count of digits: adding only place 2 gives 3, so SetNumber
    // still steps through places 0 and 1.
    if (place + 1 > m_nPlaces)
        m_nPlaces = place + 1;
    return true;
}

void ScopeNumberDigits::SetNumber(float x)
{
    // In tenths, so the first sprite shows the tenths digit; numbers that are not or that do
    // not fit show as far as the digits go.
    double tenths = std::isfinite(x) && x > 0.0f ? std::floor(double(x) * 10.0 + 1e-6) : 0.0;
    // With four places 123.4 becomes 1234 tenths and gives 4, 3, 2, 1 from place 0 up; the 4 takes
    // the band 0.4 to 0.5. Leading zeros stay visible. The 1e-6 above keeps 0.7f, stored slightly
    // below 0.7, from showing as 6 tenths.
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

constexpr uint8_t kSpriteQuadUV = 5;

// A sprite array of quads with their own texture range on the texture (and draw word) of a
// geom's primitive; 0 without a prim buffer to hold it.
uint32_t SpritePrimOfGeom(ZBaseGeom* geom)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (!prims || !g_pRenderDll->m_pPrimBuffer)
        return 0;
    const unsigned char* record = geom && geom->m_lPrim ? prims->GetPrimData(geom->m_lPrim) : nullptr;
    uint16_t texture = 0;
    uint32_t word = 0;
    if (record) {
        std::memcpy(&texture, record + 4, 2);
        std::memcpy(&word, record + 16, 4);
    } else {
        SDL_Log("scope digits: the place-0 digit has no primitive, its sprites have no texture");
    }
    return prims->CreateSpriteArray(texture, word, kSpriteQuadUV, false);
}

}  // namespace

void ZTK3ScopeNumberDisplay::ClassInit()
{
    ZGROUP::ClassInit();
    ZBaseGeom* last = nullptr;
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next())
        last = r;
    // Walking backwards means that of two children naming the same place, the later one supplies
    // the sprite.
    for (ZBaseGeom* r = last; r; r = r->GetPrev()) {
        if (!r->m_pGeom || r->m_pGeom->IsA<ZGROUP>() || !SDL_strstr(r->GetName() ? r->GetName() : "", "Counter_"))
            continue;
        // Done before the place is checked, so a duplicate or out-of-range counter is hidden too.
        r->m_pGeom->MakeInactive();
        const int place = ScopeNumberDigits::PlaceOfName(r->GetName());
        // Also turns away the -1 of a name without a place.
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
    // While the primitive is still 0, another ClassInit tries again; once made, it is kept.
    if (!m_lSpritePrim && m_Digits.HasPlace(0)) {
        ZGEOM* units = ZGEOM::RefToPtr(m_arDigits[0].m_rRef);
        m_lSpritePrim = SpritePrimOfGeom(units ? units->m_pBaseGeom : nullptr);
    }
}

bool ZTK3ScopeNumberDisplay::DrawBufferViewUpdate(void* drawBuffer, void*)
{
    uint32_t count = 0;
    for (int place = 0; place < ScopeNumberDigits::kMaxPlaces; ++place) {
        if (!m_Digits.HasPlace(place))
            continue;
        const SSprite& sprite = m_aSprites[place];
        // Elements are packed without gaps: places 0 and 2 alone fill elements 0 and 1.
        SSpriteArrayElementUV& e = m_aElements[count++];
        for (int i = 0; i < 3; ++i)
            e.m_vPos[i] = sprite.m_vCorner[i];
        e.m_fU0 = sprite.m_fU0, e.m_fU1 = sprite.m_fU1;
        e.m_fV0 = sprite.m_fV0, e.m_fV1 = sprite.m_fV1;
        e.m_fWidth = sprite.m_fWidth, e.m_fHeight = sprite.m_fHeight;
        e.m_lColor = sprite.m_lColour;
    }
    if (!drawBuffer || !m_lSpritePrim || count == 0)
        return false;
    m_Header.m_lCount = count;
    m_Header.m_pElements = m_aElements;
    m_Header.m_lPrim = m_lSpritePrim;
    // The sprites are in world space already (not the camera's: the array is not one for the
    // camera's list).
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float zero[3] = {0, 0, 0};
    static_cast<ZDrawBuffer*>(drawBuffer)->DrawSpriteArray(int32_t(m_lSpritePrim), reinterpret_cast<uint32_t*>(&m_Header),
                                                           identity, zero, 11, false, 0);
    return false;
}

void ZTK3ScopeNumberDisplay::SetNumber(float x)
{
    m_fNumber = x;
    m_Digits.SetNumber(x);
    // Places without a digit get the range 0 to 0. So does every place if this runs before
    // ClassInit, until the next call.
    for (int place = 0; place < ScopeNumberDigits::kMaxPlaces; ++place) {
        m_aSprites[place].m_fU0 = m_Digits.U0(place);
        m_aSprites[place].m_fU1 = m_Digits.U1(place);
    }
}
