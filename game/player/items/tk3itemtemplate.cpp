// ZTK3ItemTemplate: construction, properties, finding a template and making its items.
#include "game/player/items/tk3itemtemplate.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtool.h"

// Builds the game's item templates, lists them with the game data and finds them again by name.
// The kind is fixed from the name at construction, and the reference is then handed to the
// campaign's game data. Items are made later, from the template, with the class that
// GetItemClassId names.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplate, ZTK3ItemTemplate::kClass, "ZItemTemplate")

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3ItemTemplate;

// Linked from the tail up to s_Anim, the head that Info points at. An entry left out of the links
// would be neither loaded nor saved through Info.
const RTP::ZPropertyBase s_Syringe2 = {nullptr, nullptr, kSceneStream, kMember<&T::m_bSyringe2>};
const RTP::ZPropertyBase s_Syringe = {&s_Syringe2, nullptr, kSceneStream, kMember<&T::m_bSyringe>};
const RTP::ZPropertyBase s_Bites = {&s_Syringe, nullptr, kSceneStream, kMember<&T::m_nBites>};
const RTP::ZPropertyBase s_ActorIdx = {&s_Bites, nullptr, kSaveStream, kMember<&T::m_iActorUBHoldAnimIdx>};
const RTP::ZPropertyBase s_Idx2 = {&s_ActorIdx, nullptr, kSaveStream, kMember<&T::m_iUBHoldAnim2Idx>};
const RTP::ZPropertyBase s_Idx = {&s_Idx2, nullptr, kSaveStream, kMember<&T::m_iUBHoldAnimIdx>};
const RTP::ZPropertyBase s_ActorAnim = {&s_Idx, nullptr, kSceneStream, kMember<&T::m_sActorUBHoldAnim>};
const RTP::ZPropertyBase s_Anim2 = {&s_ActorAnim, nullptr, kSceneStream, kMember<&T::m_sUBHoldAnim2>};
const RTP::ZPropertyBase s_Anim = {&s_Anim2, nullptr, kSceneStream, kMember<&T::m_sUBHoldAnim>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemTemplate>();

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemTemplate::Info = {&s_Anim, &ZItemTemplate::Info, "ZTK3ItemTemplate"};

// The container template's constructor calls this too. When the game data is absent or of another
// class, the cast gives null and the reference is dropped without a message.
void TK3ItemTemplateRegister(unsigned long ref)
{
    if (auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData))
        data->AddItemTemplate(ref);
}

ZTK3ItemTemplate::ZTK3ItemTemplate(const char* name, ZBaseGeom* record)
    : ZItemTemplate(name, record), m_eTK3ItemType(ZTK3ItemTool::GetTK3Type(name))
{
    TK3ItemTemplateRegister(GetRef());
}

unsigned ZTK3ItemTemplate::GetItemClassId() const
{
    return ZTK3Item::kClass;
}

// The two visibility arguments have no effect here; the new item gets only its group and id.
ZItem* ZTK3ItemTemplate::CreateItem(ZGROUP* group, unsigned id, bool, bool)
{
    return NewInitialisedItem(group, id);
}

ZItemTemplate* ZTK3ItemTemplate::FindInGroup(ZGROUP* group, const char* name)
{
    if (!group || !name)
        return nullptr;
    // A hit of another class does not end the search, it only moves it on to the child groups.
    ZGEOM* found = group->FindGeom(name);
    if (found && found->IsA<ZItemTemplate>())
        return static_cast<ZItemTemplate*>(found);
    // Children without a geom and those that are no group are skipped. The first child group that
    // yields a template wins, so the order of the children decides between equal names.
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom || !geom->IsA<ZGROUP>())
            continue;
        found = static_cast<ZGROUP*>(geom)->FindGeom(name);
        if (found && found->IsA<ZItemTemplate>())
            return static_cast<ZItemTemplate*>(found);
    }
    return nullptr;
}
