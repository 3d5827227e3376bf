/*
 * Keeps a list of map icons in which a geom has at most one entry, and filters additions by the
 * game's current difficulty. AddIcon first drops the geom's old entry through RemoveIcon, then
 * either stores a copy or leaves the geom without an icon. All lookups compare geom refs in a
 * linear search.
 */
#include "game/gui/ingamemap.h"

#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The maximum difficulty of each icon type, from the icon definitions.
constexpr uint8_t kMaxDifficulty[CIngameMap::kIconTypes] = {3, 3, 2, 2, 3, 3, 0, 0, 4, 4, 4, 2, 3, 4, 0,
                                                            3, 2, 3, 4, 3, 2, 2, 3, 4, 4, 3, 4, 3, 4, 2};

int CurrentDifficulty()
{
    const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return game ? game->GetDifficulty() : 0;
}

bool IsLegendGeom(uint64_t ref)
{
    const ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
    const char* name = geom ? geom->GetName() : nullptr;
    return name && SDL_strcasecmp(name, "Map_Legend_01") == 0;
}

}  // namespace

int CIngameMap::MaxDifficultyOf(int type)
{
    return type >= 0 && type < kIconTypes ? kMaxDifficulty[type] : 0;
}

void CIngameMap::AddIcon(const SIconInstance* instance, bool force)
{
    if (!instance)
        return;
    RemoveIcon(instance);
    // Type 2 has maximum 2, so its icon is added at difficulty 0 or 1 and left out from 2 on.
    if (!force && !IsLegendGeom(instance->m_rGeom) && CurrentDifficulty() >= MaxDifficultyOf(instance->m_eType))
        return;
    m_Icons.push_back(*instance);
}

// The pointer leads into m_Icons; adding or removing an icon can invalidate it.
SIconInstance* CIngameMap::GetIcon(uint64_t geom)
{
    for (SIconInstance& icon : m_Icons) {
        if (icon.m_rGeom == geom)
            return &icon;
    }
    return nullptr;
}

void CIngameMap::RemoveIcon(const SIconInstance* instance)
{
    if (!instance)
        return;
    const uint64_t geom = instance->m_rGeom;
    for (auto it = m_Icons.begin(); it != m_Icons.end(); ++it) {
        if (it->m_rGeom == geom) {
            m_Icons.erase(it);
            return;
        }
    }
}
