// The class keys of the HUD's scene-object classes with their parents, as scene files and saved
// games name them. ZOSD's, ZGui's and CMapIconDraw's keys are provisional (no level data has named it yet): it lies outside
// the numbers level data uses and changes here alone once real data shows it.
#pragma once

namespace HudClassIds {

constexpr unsigned kOSD = 0x7E230001;              // provisional; a standard object (0x200000), no group
constexpr unsigned kGui = 0x7E230002;              // provisional, as ZOSD's
constexpr unsigned kMapIconDraw = 0x7E230003;      // provisional, as ZOSD's
constexpr unsigned kGfxHandlerTesker3 = 0x10041A;
constexpr unsigned kTK3Button = 0x10042F;
constexpr unsigned kSpriteCreator = 0x200453;

}  // namespace HudClassIds

struct SHudClassId {
    const char* m_pName;
    const char* m_pParent;
    unsigned m_lId;
};

extern const SHudClassId g_aHudClassIds[];
extern const unsigned g_lHudClassIdCount;
