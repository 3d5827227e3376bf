// CIngameMap: its registration and scene properties, the map groups, the icon and label
// registries, and which group an object belongs to.
#include "game/gui/map/ingamemap.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstring>

namespace {

const ZRoutineRegistration<CIngameMap> s_IngameMap("ZWINDOW_IngameMap", "IngameMap", "ZWINDOW",
                                                   ZEventBase::kFrameUpdate);

using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// Entry i links to entry i + 1, so the list runs in table order. A property put in the middle
// means renumbering every entry after it.
#define KVN_MAP_PROP(i, flags, member) {&s_aMapNodes[(i) + 1], nullptr, flags, kMember<&CIngameMap::member>}

// The 17 scene properties, then the 16 saved ones (the group count, the two registries and the
// sniper overlay are saved by LoadSaveSelfOnly and stand here as the place holders the stream
// order asks for).
void GetIconTable(CIngameMap&, REFTAB32&) {}
void SetIconTable(CIngameMap&, const REFTAB32&) {}
void GetSniper(CIngameMap&, uint32_t& v) { v = 0; }
void SetSniper(CIngameMap&, const uint32_t&) {}

// The null link of the last entry ends the chain, so the array size, the indices and that
// terminator have to change together.
const RTP::ZPropertyBase s_aMapNodes[33] = {
    KVN_MAP_PROP(0, kScene, m_rFrameCamera),
    KVN_MAP_PROP(1, kScene, m_rMapCamera),
    KVN_MAP_PROP(2, kScene, m_rOverlayCamera),
    KVN_MAP_PROP(3, kScene, m_rIconCamera),
    KVN_MAP_PROP(4, kScene, m_rIconGroup),
    KVN_MAP_PROP(5, kScene, m_rReferenceCamera),
    KVN_MAP_PROP(6, kScene, m_rPadCursor),
    KVN_MAP_PROP(7, kScene, m_rMouseCursor),
    KVN_MAP_PROP(8, kScene, m_rFrameRoot),
    KVN_MAP_PROP(9, kScene, m_rOverlayRoot),
    KVN_MAP_PROP(10, kScene, m_rZoomEffect),
    KVN_MAP_PROP(11, kScene, m_rMapListFrame),
    KVN_MAP_PROP(12, kScene, m_rMapTitle),
    KVN_MAP_PROP(13, kScene, m_rLegendText),
    {&s_aMapNodes[15], nullptr, kScene, RTP::kAccessor<CIngameMap::GetMapListButtons, CIngameMap::SetMapListButtons>},
    KVN_MAP_PROP(15, kScene, m_rCornerGroup),
    {&s_aMapNodes[17], nullptr, kScene,
     RTP::kAccessor<CIngameMap::GetLegendGroupProperty, CIngameMap::SetLegendGroupProperty>},
    KVN_MAP_PROP(17, kSave, m_iMapGroupCount),
    {&s_aMapNodes[19], nullptr, kSave, RTP::kAccessor<GetIconTable, SetIconTable>},
    {&s_aMapNodes[20], nullptr, kSave, RTP::kAccessor<GetIconTable, SetIconTable>},
    KVN_MAP_PROP(20, kSave, m_vMapPos),
    KVN_MAP_PROP(21, kSave, m_vMousePos),
    KVN_MAP_PROP(22, kSave, m_vZoomStart),
    KVN_MAP_PROP(23, kSave, m_vEffectStart),
    KVN_MAP_PROP(24, kSave, m_mEffectBase),
    KVN_MAP_PROP(25, kSave, m_fEffectScaleFrom),
    KVN_MAP_PROP(26, kSave, m_fEffectScaleTo),
    KVN_MAP_PROP(27, kSave, m_fHeight),
    KVN_MAP_PROP(28, kSave, m_fBlend),
    KVN_MAP_PROP(29, kSave, m_vScreenScale),
    KVN_MAP_PROP(30, kSave, m_vDragStart),
    KVN_MAP_PROP(31, kSave, m_fSpare),
    {nullptr, nullptr, kSave, RTP::kAccessor<GetSniper, SetSniper>},
};

// Other game data, or none, counts as difficulty 0.
int CurrentDifficulty()
{
    const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return game ? game->GetDifficulty() : 0;
}

// Ref 0 stands for no geom and is answered here without a lookup.
ZGEOM* GeomOf(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

bool IsLegendGeom(uint64_t ref)
{
    const ZGEOM* geom = GeomOf(ref);
    const char* name = geom ? geom->GetName() : nullptr;
    return name && SDL_strcasecmp(name, "Map_Legend_01") == 0;
}

// Callers treat the value as ticks, whatever the field's name: the 6 s that the header gives for
// kCentreTicks are 6144 ticks, so 1024 make a second. Without a system interface the time stays 0.
int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
}

// Finds the part anywhere in the geom's name, ignoring case. A missing geom or name contains
// nothing, not even an empty part.
bool NameContains(const ZGEOM* geom, const char* part)
{
    const char* name = geom ? geom->GetName() : nullptr;
    if (!name)
        return false;
    // Only a place that starts with the part's first letter (in either case) is compared: the
    // part is plain ASCII and begins with a letter no other character folds to (not k or s).
    // The map asks this of every world group for every icon each frame.
    const size_t n = std::strlen(part);
    if (n == 0)
        return true;
    const char lower = char(SDL_tolower(part[0])), upper = char(SDL_toupper(part[0]));
    for (const char* at = name; *at; ++at)
        if ((*at == lower || *at == upper) && SDL_strncasecmp(at, part, n) == 0)
            return true;
    return false;
}

// Tests a world position against one box; a geom of any other class contains nothing.
// GetLocalPoint converts the point in place, so it works on a copy and the caller can go on
// testing the same position against other boxes.
bool BoxContains(ZGEOM* geom, const float* world)
{
    if (!geom || !geom->IsA<ZBoxPrimitive>())
        return false;
    float local[3] = {world[0], world[1], world[2]};
    geom->GetLocalPoint(local);
    return static_cast<ZBoxPrimitive*>(geom)->CheckPointInside(local, 0.0f);
}

}  // namespace

const RTP::ZPropertyInfo CIngameMap::Info = {&s_aMapNodes[0], &ZEventBase::Info, "CIngameMap"};

const char* const CIngameMap::kBindings =
    "IngameMap={MapLegend=tap(gc,square);MapSelect=tap(gc,cross);MapCameraRight=ana(gc,leftx);"
    "MapCameraDown=ana(gc,righty);MapMoveUp=holddown(kb,w);MapMoveDown=holddown(kb,s);MapPrev=tap(ms,wheelup);"
    "MapNext=tap(ms,wheeldown);};";

// The map publishes itself in the game data, where other code finds it; the last one constructed
// wins.
CIngameMap::CIngameMap()
{
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_pIngameMap = this;
}

CIngameMap::~CIngameMap()
{
    // The pointer is cleared only while it still names this map. If a newer map was constructed
    // before this one went, its entry has to survive.
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        if (game->m_pIngameMap == this)
            game->m_pIngameMap = nullptr;
}

// Replaces the whole button list and keeps the table's order.
void CIngameMap::SetMapListButtons(CIngameMap& o, const REFTAB32& value)
{
    o.m_MapListButtons.clear();
    for (int i = 0; i < value.Count(); ++i)
        o.m_MapListButtons.push_back(value.GetRefNr(i));
}

void CIngameMap::GetMapListButtons(CIngameMap&, REFTAB32&) {}

void CIngameMap::SetLegendGroupProperty(CIngameMap& o, const ZGEOMREF& value)
{
    o.SetLegendGroup(value.m_rRef);
}

void CIngameMap::GetLegendGroupProperty(CIngameMap&, ZGEOMREF&) {}

int CIngameMap::MaxDifficultyOf(int type)
{
    return type >= 0 && type < kIconTypes ? s_aIconDefs[type].m_nMaxDifficulty : 0;
}

// Adds a group and returns a pointer into m_Groups, which stays good only until the next group is
// added. Groups that share a map model also share a list number: models A, B, A get the numbers 0,
// 1, 0 and leave m_iMapGroupCount at 2. That count is therefore the number of list entries and can
// be smaller than m_Groups.size().
CIngameMap::SMapGroup* CIngameMap::AddMapGroup(uint64_t mapGroup, const char* name, uint64_t worldGroup)
{
    // The reference model is only remembered: it takes neither a slot nor a list number. A null
    // return thus covers this case as well as a full list.
    if (name && SDL_strcasecmp(name, "REFERENCE") == 0) {
        m_rReference = mapGroup;
        return nullptr;
    }
    if (m_Groups.size() >= size_t(kMaxGroups)) {
        SDL_Log("map: more than %d map groups; the group is left out", kMaxGroups);
        return nullptr;
    }
    SMapGroup group;
    group.m_rWorldGroup = worldGroup;
    group.m_rMapGroup = mapGroup;
    // Names longer than 63 characters are cut, and a null name becomes an empty one.
    SDL_strlcpy(group.m_szName, name ? name : "", sizeof group.m_szName);
    group.m_iIndex = m_iMapGroupCount;
    bool shared = false;
    // The test for a number of 0 or more passes over the legend, whose -1 must not spread to a
    // normal group that uses the same model.
    for (const SMapGroup& g : m_Groups)
        if (g.m_iIndex >= 0 && g.m_rMapGroup == mapGroup) {
            group.m_iIndex = g.m_iIndex;
            shared = true;
            break;
        }
    if (!shared)
        ++m_iMapGroupCount;
    m_Groups.push_back(group);
    return &m_Groups.back();
}

// The legend is stored among the groups, so drawing and visibility tests can treat it like one,
// but its number -1 keeps it out of the list and m_iMapGroupCount. A ref without a geom still
// gives a legend entry, with map group 0.
void CIngameMap::SetLegendGroup(uint64_t ref)
{
    if (m_Groups.size() >= size_t(kMaxGroups))
        return;
    SMapGroup legend;
    legend.m_rWorldGroup = 0;
    legend.m_iIndex = -1;
    SDL_strlcpy(legend.m_szName, "AllLevels/Map/Legend", sizeof legend.m_szName);
    ZGEOM* geom = GeomOf(ref);
    if (geom) {
        const int difficulty = CurrentDifficulty();
        // Only difficulties 2 and 3 have a model of their own here; every other value takes
        // Icons_Diff1. If the geom is not a group or lacks that child, the geom itself serves as
        // the model.
        const char* child = difficulty == 2 ? "Icons_Diff3" : difficulty == 3 ? "Icons_Diff4" : "Icons_Diff1";
        ZGEOM* model = geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom)->FindGeom(child) : nullptr;
        legend.m_rMapGroup = (model ? model : geom)->GetRef();
    }
    m_Groups.push_back(legend);
    m_iLegend = int(m_Groups.size()) - 1;
}

// Both refs have to match, because several parts of the level may share one map model.
int CIngameMap::FindGroupIndex(uint64_t mapGroup, uint64_t worldGroup) const
{
    for (size_t i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i].m_rMapGroup == mapGroup && m_Groups[i].m_rWorldGroup == worldGroup)
            return int(i);
    return -1;
}

// The old icon goes before any of the checks, so a refused icon leaves its geom with none. The
// removal also frees a slot, which lets an icon be replaced when the registry is full. The record
// passed in must not lie inside m_Icons, since the removal shifts the entries there before it is
// read.
void CIngameMap::AddIcon(const SIconInstance* instance, bool force)
{
    if (!instance)
        return;
    RemoveIcon(instance);
    // A type outside the icon table has nothing to draw and would make the save refused.
    if (instance->m_eType < 0 || instance->m_eType >= kIconTypes) {
        SDL_Log("map: icon type %d is not one of the map's; the icon is left out", int(instance->m_eType));
        return;
    }
    // A type with maximum 3 is left out at difficulty 3 and up; one with maximum 0 gets in only by
    // force or as the legend.
    if (!force && !IsLegendGeom(instance->m_rGeom) && CurrentDifficulty() >= MaxDifficultyOf(instance->m_eType))
        return;
    // The save holds this many; one more would be lost on the next save without a word.
    if (m_Icons.size() >= size_t(kMaxIcons)) {
        SDL_Log("map: %d icons already; the icon is left out", kMaxIcons);
        return;
    }
    // The stored copy has 0 in the pad word, whatever the caller left there.
    SIconInstance kept = *instance;
    kept.m_lPad = 0;
    m_Icons.push_back(kept);
    // Reached only when the icon was really stored. Interest points added in the first 1024 ticks,
    // about a second, raise no message and do not move the map's centre.
    if (instance->m_eType == MapIcon::InterestPoint && GameTicks() > 1024)
        NotifyUpdate(instance->m_rGeom);
}

// The result points into m_Icons and is good only until an icon is added or removed.
SIconInstance* CIngameMap::GetIcon(uint64_t geom)
{
    for (SIconInstance& icon : m_Icons)
        if (icon.m_rGeom == geom)
            return &icon;
    return nullptr;
}

// Only the geom ref of the record counts; its type and visibility may differ from the stored
// icon's.
void CIngameMap::RemoveIcon(const SIconInstance* instance)
{
    if (!instance)
        return;
    const uint64_t geom = instance->m_rGeom;
    auto it = std::find_if(m_Icons.begin(), m_Icons.end(), [&](const SIconInstance& i) { return i.m_rGeom == geom; });
    if (it != m_Icons.end())
        m_Icons.erase(it);
}

// Labels follow the icons' rule of one per geom, but no difficulty filter applies. Since the old
// label goes first, replacing one works even with all 32 slots taken.
void CIngameMap::AddText(const SMapText* text)
{
    if (!text)
        return;
    RemoveText(text);
    if (m_Texts.size() >= size_t(kMaxTexts)) {
        SDL_Log("map: %d labels already; the label is left out", kMaxTexts);
        return;
    }
    SMapText kept = *text;
    // Forces an end on the text, so a caller's buffer filled to the last byte cannot be read past
    // its end.
    kept.m_szText[SMapText::kText - 1] = '\0';
    m_Texts.push_back(kept);
}

void CIngameMap::RemoveText(const SMapText* text)
{
    if (!text)
        return;
    const uint64_t geom = text->m_rGeom;
    auto it = std::find_if(m_Texts.begin(), m_Texts.end(), [&](const SMapText& t) { return t.m_rGeom == geom; });
    if (it != m_Texts.end())
        m_Texts.erase(it);
}

// A later call replaces the earlier centre and starts the 6144 ticks anew. The centre is kept even
// when there is no display to show the message.
void CIngameMap::NotifyUpdate(uint64_t geom)
{
    m_rCentre = geom;
    m_lCentreExpiry = GameTicks() + kCentreTicks;
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo("AllLevels/Info/MapUpdated", 0);
}

// An item whose owner ref no longer resolves stands for itself, and null comes back as null.
ZGEOM* CIngameMap::IconGeom(ZGEOM* geom)
{
    if (geom && geom->IsA<ZItem>())
        if (ZGEOM* holder = GeomOf(static_cast<ZItem*>(geom)->m_rOwner.m_rRef))
            return holder;
    return geom;
}

// Finds the group in two passes. The first climbs the parents, nearest first: a map model among
// them decides at once, a world group is only kept as the fallback. The second tests the position
// against the groups' boxes, and a hit there beats the fallback: an object filed under group A but
// standing in B's box belongs to B.
const CIngameMap::SMapGroup* CIngameMap::FindMapGroup(const ZGEOM* geom) const
{
    if (!geom)
        return nullptr;
    const SMapGroup* fallback = nullptr;
    for (ZGEOM* level = geom->ParentGroup(); level && !fallback; level = level->ParentGroup()) {
        const uint64_t ref = level->GetRef();
        for (const SMapGroup& g : m_Groups) {
            // Zero refs are passed over, so the legend's world group of 0 never matches.
            if (g.m_rMapGroup && g.m_rMapGroup == ref)
                return &g;
            if (g.m_rWorldGroup && g.m_rWorldGroup == ref) {
                // The break leaves only the inner loop; the climb then ends because the fallback
                // is set.
                fallback = &g;
                break;
            }
        }
    }
    float world[3];
    geom->GetWorldPosition(world);
    for (const SMapGroup& g : m_Groups) {
        ZGEOM* worldGroup = GeomOf(g.m_rWorldGroup);
        if (!worldGroup)
            continue;
        // Such a group stands for an area made of several boxes, so the position may lie in any
        // box below it. Other world groups count only when they are a box themselves.
        if (NameContains(worldGroup, "MapBoxGroup") && worldGroup->IsA<ZGROUP>()) {
            const ZBaseGeom* cursor = worldGroup->m_pBaseGeom;
            while (ZBaseGeom* r = worldGroup->RecurGetNext(&cursor))
                if (BoxContains(r->m_pGeom, world))
                    return &g;
        } else if (BoxContains(worldGroup, world)) {
            return &g;
        }
    }
    return fallback;
}

// Decides for the geom the icon stands at, so an item with a holder goes by the holder's activity
// and place.
bool CIngameMap::IsIconVisible(const SIconInstance& icon, const SMapGroup* group) const
{
    ZGEOM* geom = IconGeom(GeomOf(icon.m_rGeom));
    if (!geom || !group)
        return false;
    if ((geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) || icon.m_bVisible != 1)
        return false;
    const SMapGroup* found = FindMapGroup(geom);
    // Models are compared, not group entries: parts of the level drawn on the same model show each
    // other's icons.
    return found && found->m_rMapGroup == group->m_rMapGroup;
}

bool CIngameMap::IsTextVisible(const SMapText& text, const SMapGroup* group) const
{
    // Borrows the icon test through a temporary record, so labels and icons keep the same rules.
    // The type stays 0, which that test does not read.
    SIconInstance icon;
    icon.m_rGeom = text.m_rGeom;
    icon.m_bVisible = text.m_bVisible;
    return IsIconVisible(icon, group);
}
