/*
 * Ties scene objects to the in-game map through three routines. Property setters fill a routine's
 * record, Init2 hands that record to the map, and for icons and labels later messages add or
 * remove it through Show. The map is looked up afresh each time and may be absent. Icons and
 * labels save their record as one raw block and accept a loaded one only after checking it;
 * loading changes the record alone and does not call the map.
 */
#include "game/gui/map/mapobjects.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

const ZRoutineRegistration<CMapObject> s_MapObject("ZGEOM_MapObject", "MapObject", "ZGEOM", 0);
const ZRoutineRegistration<CMapText> s_MapText("ZGEOM_MapText", "MapText", "ZGEOM", 0);
const ZRoutineRegistration<CMapGroup> s_MapGroup("ZGROUP_MapGroup", "MapGroup", "ZGROUP", 0);

ZMessageResolver s_msgShowIcon("ShowMapIcon");
ZMessageResolver s_msgDeactivateIcon("DeactivateMapIcon");

using RTP::kAccessor;
using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;

// Each property's first pointer names the next one, and the class's Info below points at the head
// of the chain. A new property has to be linked in, or the walk from Info never reaches it.
const RTP::ZPropertyBase s_ObjVisible = {nullptr, nullptr, kScene, kAccessor<CMapObject::GetVisible, CMapObject::SetVisible>};
const RTP::ZPropertyBase s_ObjIcon = {&s_ObjVisible, nullptr, kScene, kAccessor<CMapObject::GetIcon, CMapObject::SetIcon>};

// The label's setters (the getters give nothing back).
void SetColor(CMapText& o, const uint32_t& v) { o.m_Text.m_lColor = v; }
void GetColor(CMapText&, uint32_t& v) { v = 0; }
void SetAnimation(CMapText& o, const uint32_t& v) { o.m_Text.m_lAnim = v; }
void GetAnimation(CMapText&, uint32_t& v) { v = 0; }
// Cuts the text to 127 characters and always terminates it, which the check in CMapText::LoadSave
// relies on.
void SetLocaleId(CMapText& o, const ZRTString& v) { SDL_strlcpy(o.m_Text.m_szText, v, sizeof o.m_Text.m_szText); }
// Leaves the caller's string as it was, whereas the other label getters write zero or false.
void GetLocaleId(CMapText&, ZRTString&) {}
void SetTextVisible(CMapText& o, const bool& v) { o.m_Text.m_bVisible = v ? 1 : 0; }
void GetTextVisible(CMapText&, bool& v) { v = false; }
void SetRotate(CMapText& o, const bool& v) { o.m_Text.m_bRotate = v ? 1 : 0; }
void GetRotate(CMapText&, bool& v) { v = false; }
// Values outside the enum fall back to centred: 5 (kAlignLeftLegend) is kept, 6 and -1 become 0.
void SetAlignment(CMapText& o, const int32_t& v)
{
    o.m_Text.m_eAlignment = v >= 0 && v <= MapIcon::kAlignLeftLegend ? uint8_t(v) : uint8_t(MapIcon::kAlignCenter);
}
void GetAlignment(CMapText&, int32_t& v) { v = 0; }

const RTP::ZPropertyBase s_Txt7 = {nullptr, nullptr, kScene, kAccessor<GetAlignment, SetAlignment>};
const RTP::ZPropertyBase s_Txt6 = {&s_Txt7, nullptr, kScene, kAccessor<CMapText::GetSize, CMapText::SetSize>};
const RTP::ZPropertyBase s_Txt5 = {&s_Txt6, nullptr, kScene, kAccessor<GetRotate, SetRotate>};
const RTP::ZPropertyBase s_Txt4 = {&s_Txt5, nullptr, kScene, kAccessor<GetTextVisible, SetTextVisible>};
const RTP::ZPropertyBase s_Txt3 = {&s_Txt4, nullptr, kScene, kAccessor<GetLocaleId, SetLocaleId>};
const RTP::ZPropertyBase s_Txt2 = {&s_Txt3, nullptr, kScene, kAccessor<GetAnimation, SetAnimation>};
const RTP::ZPropertyBase s_Txt1 = {&s_Txt2, nullptr, kScene, kAccessor<GetColor, SetColor>};

const RTP::ZPropertyBase s_GroupWorld = {nullptr, nullptr, kScene, kMember<&CMapGroup::m_rWorldGroup>};
const RTP::ZPropertyBase s_GroupName = {&s_GroupWorld, nullptr, kScene, kMember<&CMapGroup::m_sMapName>};

// Only box primitives are hidden; an owner of another kind stays as it is, and null is accepted.
void HideBoxOwner(ZGEOM* geom)
{
    if (geom && geom->IsA<ZBoxPrimitive>())
        geom->Hide(true);
}

// For loading only, since the cast below needs an input stream; both callers return from their
// save branch first. Icons and labels use the same token name, so the size tells them apart: a
// stored block of 160 bytes is refused where 24 are expected. When the stream reports no size, its
// failure state alone decides.
bool LoadRawBlock(ISerializerStream& stream, void* data, unsigned size)
{
    stream.ExchangeRaw(stream.GetToken("IconInstance"), data, size);
    auto& in = static_cast<IInputSerializerStream&>(stream);
    unsigned stored = 0;
    if (in.LastRawSize(stored) && stored != size)
        return false;
    return !in.IsFailed();
}

}  // namespace

const RTP::ZPropertyInfo CMapObject::Info = {&s_ObjIcon, &ZEventBase::Info, "CMapObject"};
const RTP::ZPropertyInfo CMapText::Info = {&s_Txt1, &ZEventBase::Info, "CMapText"};
const RTP::ZPropertyInfo CMapGroup::Info = {&s_GroupName, &ZEventBase::Info, "CMapGroup"};

CIngameMap* GameIngameMap()
{
    // The cast gives null both when there is no game data and when it is of another class.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pIngameMap : nullptr;
}

void CMapObject::Init()
{
    m_Instance.m_rGeom = m_pGeom ? m_pGeom->GetRef() : 0;
}

void CMapObject::Init2()
{
    // False leaves the icon subject to the map's difficulty rule, so an added icon may still not
    // be taken.
    if (CIngameMap* map = GameIngameMap())
        if (m_Instance.m_bVisible)
            map->AddIcon(&m_Instance, false);
    HideBoxOwner(m_pGeom);
}

void CMapObject::Show(bool show)
{
    CIngameMap* map = GameIngameMap();
    // Without a map the visible flag keeps its old value too.
    if (!map)
        return;
    m_Instance.m_bVisible = show ? 1 : 0;
    if (show)
        map->AddIcon(&m_Instance, false);
    else
        map->RemoveIcon(&m_Instance);
}

int CMapObject::Command(unsigned short id, void* data)
{
    CIngameMap* map = GameIngameMap();
    // Id 0 is turned away before the comparisons, because a resolver whose id is still 0 would
    // otherwise match it.
    if (!map || id == 0)
        return 0;
    if (id == s_msgShowIcon.Id()) {
        // The pointer itself is the switch and is never read: null removes the icon, and a pointer
        // to a zero still shows it.
        Show(data != nullptr);
    } else if (id == s_msgDeactivateIcon.Id()) {
        m_Instance.m_bVisible = 0;
        map->RemoveIcon(&m_Instance);
    }
    return 0;
}

void CMapObject::LoadSave(ISerializerStream& stream, bool save)
{
    if (save) {
        stream.ExchangeRaw(stream.GetToken("IconInstance"), &m_Instance, sizeof m_Instance);
        return;
    }
    // Read into a local first, so that a rejected block leaves m_Instance untouched. The type must
    // be 0 to 29, as it serves as an index into the icon tables.
    SIconInstance read;
    if (!LoadRawBlock(stream, &read, sizeof read) || read.m_eType < 0 || read.m_eType >= MapIcon::kTypes) {
        SDL_Log("map: saved map object rejected; its icon stays as the scene gave it");
        return;
    }
    m_Instance = read;
    // The routine's own geom wins over the saved reference, which is kept only when there is no
    // geom.
    m_Instance.m_rGeom = m_pGeom ? m_pGeom->GetRef() : read.m_rGeom;
}

void CMapText::Init2()
{
    // A reference already set is kept here, unlike in PostLoad, which always replaces it.
    if (!m_Text.m_rGeom && m_pGeom)
        m_Text.m_rGeom = m_pGeom->GetRef();
    if (CIngameMap* map = GameIngameMap())
        if (m_Text.m_bVisible)
            map->AddText(&m_Text);
    HideBoxOwner(m_pGeom);
}

bool CMapText::PostLoad(ISerializerStream&)
{
    m_Text.m_rGeom = m_pGeom ? m_pGeom->GetRef() : 0;
    return true;
}

void CMapText::Show(bool show)
{
    CIngameMap* map = GameIngameMap();
    if (!map)
        return;
    m_Text.m_bVisible = show ? 1 : 0;
    if (show)
        map->AddText(&m_Text);
    else
        map->RemoveText(&m_Text);
}

int CMapText::Command(unsigned short id, void* data)
{
    if (GameIngameMap() && id != 0 && id == s_msgShowIcon.Id())
        Show(data != nullptr);
    return 0;
}

void CMapText::LoadSave(ISerializerStream& stream, bool save)
{
    if (save) {
        stream.ExchangeRaw(stream.GetToken("IconInstance"), &m_Text, sizeof m_Text);
        return;
    }
    SMapText read;
    // A label with no zero byte among its 128 characters is refused, since reading it as a string
    // would run on into the fields behind it.
    if (!LoadRawBlock(stream, &read, sizeof read) || !std::memchr(read.m_szText, 0, sizeof read.m_szText)) {
        SDL_Log("map: saved map label rejected; it stays as the scene gave it");
        return;
    }
    m_Text = read;
    m_Text.m_rGeom = m_pGeom ? m_pGeom->GetRef() : read.m_rGeom;
}

void CMapGroup::Init2()
{
    // Each run adds an entry, even for a model already registered; such entries share one group
    // index.
    if (CIngameMap* map = GameIngameMap())
        map->AddMapGroup(m_pGeom ? m_pGeom->GetRef() : 0, m_sMapName, m_rWorldGroup.m_rRef);
    // Hidden with or without a map, so the model does not stand in the level; it is meant to show
    // only while it is the current group.
    if (m_pGeom)
        m_pGeom->Hide(true);
}

void CMapGroup::End()
{
    m_sMapName = static_cast<const char*>(nullptr);
}
