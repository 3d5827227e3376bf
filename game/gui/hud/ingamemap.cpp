/*
 * Stores map icons in a vector that is searched linearly by geom; AddIcon overwrites a match in
 * place, so repeated adds for one geom never grow the list.
 */
#include "game/gui/hud/ingamemap.h"

void CIngameMap::AddIcon(const SIconInstance* icon, bool show)
{
    if (!icon || !icon->m_rGeom)
        return;
    SIconInstance added = *icon;
    added.m_bShown = show;
    for (SIconInstance& kept : m_Icons) {
        if (kept.m_rGeom == added.m_rGeom) {
            kept = added;
            return;
        }
    }
    m_Icons.push_back(added);
}

const SIconInstance* CIngameMap::FindIcon(unsigned long geom) const
{
    for (const SIconInstance& kept : m_Icons)
        if (kept.m_rGeom == geom)
            return &kept;
    return nullptr;
}
