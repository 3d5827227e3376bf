// ZTK3ItemTemplateContainer and ZTK3ItemContainer: kinds, properties and registrations.
#include "game/player/items/tk3itemcontainer.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateContainer, ZTK3ItemTemplateContainer::kClass, "ZItemTemplateContainer")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemContainer, ZTK3ItemContainer::kClass, "ZItemContainer")

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3ItemTemplateContainer;

const RTP::ZPropertyBase s_ActorIdx = {nullptr, nullptr, kSaveStream, kMember<&T::m_iActorUBHoldAnimIdx>};
const RTP::ZPropertyBase s_Idx2 = {&s_ActorIdx, nullptr, kSaveStream, kMember<&T::m_iUBHoldAnim2Idx>};
const RTP::ZPropertyBase s_Idx = {&s_Idx2, nullptr, kSaveStream, kMember<&T::m_iUBHoldAnimIdx>};
const RTP::ZPropertyBase s_ActorAnim = {&s_Idx, nullptr, kSceneStream, kMember<&T::m_sActorUBHoldAnim>};
const RTP::ZPropertyBase s_Anim2 = {&s_ActorAnim, nullptr, kSceneStream, kMember<&T::m_sUBHoldAnim2>};
const RTP::ZPropertyBase s_Anim = {&s_Anim2, nullptr, kSceneStream, kMember<&T::m_sUBHoldAnim>};

const bool s_bRegistered =
    ZRegisterGeomClass<ZTK3ItemTemplateContainer>() && ZRegisterGeomClass<ZTK3ItemContainer>();

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemTemplateContainer::Info = {&s_Anim, &ZItemTemplateContainer::Info,
                                                            "ZTK3ItemTemplateContainer"};

ZTK3ItemTemplateContainer::ZTK3ItemTemplateContainer(const char* name, ZBaseGeom* record)
    : ZItemTemplateContainer(name, record), m_eTK3ItemType(ZTK3ItemTool::GetTK3Type(name))
{
    TK3ItemTemplateRegister(GetRef());
}

unsigned ZTK3ItemTemplateContainer::GetItemClassId() const
{
    return ZTK3ItemContainer::kClass;
}

ETK3ItemType ZTK3ItemContainer::GetTK3ItemType()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    return itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateContainer>()
               ? static_cast<ZTK3ItemTemplateContainer*>(itemTemplate)->GetTK3ItemType()
               : NoType;
}
