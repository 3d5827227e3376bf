// The records the in-game map keeps and saves: an icon of a geom (SIconBase as the registry
// stores it, SIconInstance as callers pass it), a text label (SMapText), the icon types with
// their definitions (texel rectangle, colour, animation, rotation, maximum difficulty) and the
// animation and alignment codes of labels.
#pragma once

#include <cstdint>

namespace MapIcon {

// CMapObject::EIconType.
enum EIconType : int32_t {
    SewerHole = 0, Ladder, InterestPoint, PowerSwitch, Elevator, Vehicle, StairsDown, StairsUp, ExitPoint,
    Pickup, Tesker, Enemy, Neutral, Target, None, Animal, EnemyDead, NeutralDead, TargetDead, AnimalDead,
    Police, PoliceDead, Helicopter, VIP, VIPDead, Stairs, ORESK, Guardquarters, OptionalTarget,
    DeadOptionalTarget,
    kTypes
};

// EAnimMode bits.
enum EAnimMode : uint32_t { kAnimNone = 0, kAnimScale = 1, kAnimJump = 2, kAnimAlpha = 4, kAnimSaturation = 8,
                            kAnimBig = 16, kAnimSmall = 32 };

// EIconAlignment.
enum EIconAlignment : uint8_t { kAlignCenter = 0, kAlignLeft, kAlignRight, kAlignTop, kAlignBottom,
                                kAlignLeftLegend };

// The name of an icon type ("SewerHole" ...), null outside 0-29.
const char* TypeName(int type);

}  // namespace MapIcon

// An icon of the registry, 20 bytes as saved: the geom, shown (1), the type.
#pragma pack(push, 4)
struct SIconBase {
    uint64_t m_rGeom = 0;
    uint8_t m_bVisible = 1;
    uint8_t m_aPad[7] = {};
    int32_t m_eType = 0;
};
#pragma pack(pop)
static_assert(sizeof(SIconBase) == 20);

// A map icon as callers pass it and a map object saves it: the same fields in the same places and
// four pad bytes (24 bytes).
struct SIconInstance {
    uint64_t m_rGeom = 0;
    uint8_t m_bVisible = 1;
    uint8_t m_aPad[7] = {};
    int32_t m_eType = 0;
    uint32_t m_lPad = 0;
};
static_assert(sizeof(SIconInstance) == 24);

// A text label, 160 bytes, stored raw in saves.
struct SMapText {
    static constexpr int kText = 128;
    uint64_t m_rGeom = 0;
    uint8_t m_bVisible = 1;
    char m_szText[kText] = {};
    uint8_t m_aPad[3] = {};
    uint32_t m_lColor = 0xFFFFFFFFu;
    uint32_t m_lAnim = 0;
    float m_fSize = 1.0f;
    uint8_t m_eAlignment = 0;
    uint8_t m_bRotate = 0;
    uint8_t m_aPad2[6] = {};
};
static_assert(sizeof(SMapText) == 160);

// One row of the icon definitions: the texel rectangle on the 256 x 256 icon texture (a negative
// height mirrors the icon), the colour bytes in memory order (alpha last), the animation bits,
// whether it turns with the object, the difficulty from which it is left out.
struct SIconDef {
    int16_t m_nU, m_nV, m_nW, m_nH;
    uint8_t m_aColor[4];
    uint32_t m_lAnim;
    uint8_t m_bRotate;
    uint8_t m_nMaxDifficulty;
    uint8_t m_aPad[2];
};
static_assert(sizeof(SIconDef) == 20);

extern const SIconDef s_aIconDefs[MapIcon::kTypes];

// The colour word of a definition's bytes (memory order, alpha the fourth).
uint32_t MapIconColorWord(const SIconDef& def);
