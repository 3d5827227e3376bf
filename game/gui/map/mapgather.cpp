/*
 * Copies the icons and labels of the running in-game map into flat arrays supplied by the caller.
 * Both gatherers reach the map through the game data object, walk its lists in order, drop entries
 * that should not show, and write the rest without gaps, returning how many were written. A static
 * table turns an icon type into the kind and role numbers that the two name functions translate
 * back to text. Anything under the legend's model is left out, since it explains the map and marks
 * no place.
 */
#include "game/gui/map/mapgather.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

namespace {

const char* const kKindNames[16] = {"person", "dead", "target", "point_of_interest", "exit", "stairs",
                                    "stairs_up", "stairs_down", "ladder", "elevator", "sewer", "power_switch",
                                    "vehicle", "helicopter", "pickup", "guard_quarters"};
const char* const kRoleNames[7] = {"", "guard", "police", "civilian", "vip", "target", "optional_target"};

// Per icon type: kind, role, gathered (0 never, 1 always, 2 with all icons).
struct SKindRow {
    int8_t m_iKind;
    int8_t m_iRole;
    uint8_t m_nGather;
};
// Indexed by icon type, so the rows must stay in type order. Type 0 gives kind 10, "sewer", and is
// gathered only when all is set; type 11 gives kind 0 and role 1, a "person" who is a "guard", and
// is gathered either way.
const SKindRow kKinds[MapIcon::kTypes] = {
    {10, 0, 2}, {8, 0, 2}, {3, 0, 1}, {11, 0, 2}, {9, 0, 2}, {12, 0, 2}, {7, 0, 2}, {6, 0, 2}, {4, 0, 1},
    {14, 0, 2}, {0, 0, 0}, {0, 1, 1}, {0, 3, 1}, {2, 5, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 3, 1},
    {1, 5, 1}, {0, 0, 0}, {0, 2, 1}, {1, 2, 1}, {13, 0, 2}, {0, 4, 1}, {1, 4, 1}, {5, 0, 2}, {0, 0, 0},
    {15, 0, 2}, {2, 6, 1}, {1, 6, 1}};

ZGEOM* GeomAt(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// The legend's model: the legend group's map model, or its parent for an "Icons_Diff" child.
ZGEOM* LegendModel(const CIngameMap& map)
{
    const CIngameMap::SMapGroup* legend = map.Legend();
    ZGEOM* model = legend ? GeomAt(legend->m_rMapGroup) : nullptr;
    const char* name = model ? model->GetName() : nullptr;
    if (name && SDL_strncasecmp(name, "Icons_Diff", 10) == 0 && model->ParentGroup())
        return model->ParentGroup();
    return model;
}

bool InsideOf(const ZGEOM* geom, const ZGEOM* ancestor)
{
    // The geom counts as inside itself. A null ancestor ends the loop at once, so without a legend
    // nothing is filtered out.
    for (const ZGEOM* at = geom; at && ancestor; at = at->ParentGroup())
        if (at == ancestor)
            return true;
    return false;
}

ZTK3GameData* Game()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

}  // namespace

const char* MapIconKindName(int kind)
{
    return kind >= 0 && kind < 16 ? kKindNames[kind] : "other";
}

const char* MapIconRoleName(int role)
{
    return role >= 1 && role <= 6 ? kRoleNames[role] : "";
}

int MapIconsGather(SMapIconSDL* out, int max, bool all)
{
    ZTK3GameData* game = Game();
    CIngameMap* map = game ? game->m_pIngameMap : nullptr;
    // A null game leaves map null too, so this one test also covers the later uses of game.
    if (!out || max <= 0 || !map)
        return 0;
    ZGEOM* legend = LegendModel(*map);
    const ZGEOM* player = game->m_pTesker;
    int n = 0;
    for (const SIconInstance& icon : map->m_Icons) {
        if (n >= max)
            break;
        if (icon.m_eType < 0 || icon.m_eType >= MapIcon::kTypes)
            continue;
        const SKindRow& row = kKinds[icon.m_eType];
        if (row.m_nGather == 0 || (row.m_nGather == 2 && !all))
            continue;
        ZGEOM* geom = GeomAt(icon.m_rGeom);
        if (!geom || InsideOf(geom, legend))
            continue;
        // The legend test above uses the geom the icon refers to; the tests and the position below
        // use the one IconGeom returns.
        geom = CIngameMap::IconGeom(geom);
        if ((geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) || icon.m_bVisible == 0 || geom == player)
            continue;
        // A slot is taken only after every test has passed, so skipped icons leave no holes and do
        // not count towards max.
        SMapIconSDL& r = out[n++];
        r.m_iKind = row.m_iKind;
        r.m_iRole = row.m_iRole;
        r.m_pGeom = geom;
        geom->GetWorldPosition(r.m_vPos);
        r.m_lPad = 0;
    }
    return n;
}

int MapLabelsGather(SMapLabelSDL* out, int max)
{
    ZTK3GameData* game = Game();
    CIngameMap* map = game ? game->m_pIngameMap : nullptr;
    if (!out || max <= 0 || !map || !game->m_pTesker)
        return 0;
    const CIngameMap::SMapGroup* own = map->FindMapGroup(game->m_pTesker);
    ZGEOM* legend = LegendModel(*map);
    int n = 0;
    for (const SMapText& label : map->m_Texts) {
        if (n >= max)
            break;
        ZGEOM* geom = GeomAt(label.m_rGeom);
        if (!geom || label.m_bVisible != 1 || !label.m_szText[0] || InsideOf(geom, legend))
            continue;
        ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
        // A leading '%' marks literal text, so "%Exit" gives "Exit". Other text is a resource id
        // to look up, or is shown as it stands when there are no resources.
        const char* text = label.m_szText[0] == '%' ? label.m_szText + 1
                                                    : texts ? texts->GetResourceText("", label.m_szText) : label.m_szText;
        if (!text || !*text)
            continue;
        SMapLabelSDL& r = out[n++];
        // Longer texts are cut to 127 characters plus the terminator.
        SDL_strlcpy(r.m_szText, text, sizeof r.m_szText);
        geom->GetWorldPosition(r.m_vPos);
        const CIngameMap::SMapGroup* group = map->FindMapGroup(geom);
        // Groups are compared by their reference. If either the player or the label has no group,
        // the result is false.
        r.m_bSameGroup = own && group && group->m_rMapGroup == own->m_rMapGroup;
        r.m_aPad[0] = r.m_aPad[1] = r.m_aPad[2] = 0;
    }
    return n;
}
