// The in-game map's icons and labels copied for the mod system's HUD map: kinds, roles and
// world positions of the icons, and the labels' texts with whether they lie in the player's map
// group.
#pragma once

#include <cstdint>

class ZGEOM;

struct SMapIconSDL {
    int32_t m_iKind;
    int32_t m_iRole;
    ZGEOM* m_pGeom;
    float m_vPos[3];
    uint32_t m_lPad;
};
static_assert(sizeof(SMapIconSDL) == 32);

struct SMapLabelSDL {
    char m_szText[128];
    float m_vPos[3];
    bool m_bSameGroup;
    uint8_t m_aPad[3];
};
static_assert(sizeof(SMapLabelSDL) == 144);

// Up to max icons of the map (all: with the navigation icons too); their count.
int MapIconsGather(SMapIconSDL* out, int max, bool all);
// Up to max labels of the map; their count.
int MapLabelsGather(SMapLabelSDL* out, int max);
// "person", "dead", ... ("other" for any other kind); "guard", ... ("" for any other role).
const char* MapIconKindName(int kind);
const char* MapIconRoleName(int role);
