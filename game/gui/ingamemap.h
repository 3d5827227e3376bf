// CIngameMap in its least form: the registry of map icons, one per geom, that actors, level
// objects and natives add, find and remove. The map window, its cameras, groups, labels, drawing
// and saves are not built yet.
#pragma once

#include <cstdint>
#include <vector>

// A map icon as callers pass it: the geom's ref, whether it is shown (1), the icon type.
struct SIconInstance {
    uint64_t m_rGeom = 0;
    uint8_t m_bVisible = 1;
    uint8_t m_aPad[7] = {};
    int32_t m_eType = 0;
    uint32_t m_lPad = 0;
};
static_assert(sizeof(SIconInstance) == 24);

class CIngameMap {
public:
    static constexpr int kIconTypes = 30;

    virtual ~CIngameMap() = default;
    // An icon of the same geom goes first; unless forced (or the geom is "Map_Legend_01", in any
    // case) an icon is added only while the game's difficulty is below its type's maximum.
    virtual void AddIcon(const SIconInstance* instance, bool force);
    // The icon of that geom, null when it has none.
    virtual SIconInstance* GetIcon(uint64_t geom);
    virtual void RemoveIcon(const SIconInstance* instance);
    // The difficulty from which a type's icons are left out (0 for types outside 0-29).
    static int MaxDifficultyOf(int type);

    std::vector<SIconInstance> m_Icons;
};
