// ZTK3Item: properties, kind, bites, pick-up lock and the ground object.
#include "game/player/items/tk3item.h"

#include "engine/actors/lnkobj.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"

KVN_GEOM_CLASS_DEFINE(ZTK3Item, ZTK3Item::kClass, "ZItem")

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3Item;

// The infections go through accessors because each is one bit of the same byte. The entries form a
// chain in which each points to the one defined before it, so the last, s_Bites, is the head that
// Info takes.
const RTP::ZPropertyBase s_Aphrodisiac = {nullptr, nullptr, kSceneStream | kSaveStream,
                                          kAccessor<&T::GetPropertyAphrodiciacInfected, &T::SetPropertyAphrodiciacInfected>};
const RTP::ZPropertyBase s_Poison = {&s_Aphrodisiac, nullptr, kSceneStream | kSaveStream,
                                     kAccessor<&T::GetPropertyPoisonInfected, &T::SetPropertyPoisonInfected>};
const RTP::ZPropertyBase s_Sedated = {&s_Poison, nullptr, kSceneStream | kSaveStream,
                                      kAccessor<&T::GetPropertyAnasteticInfected, &T::SetPropertyAnasteticInfected>};
const RTP::ZPropertyBase s_Locked = {&s_Sedated, nullptr, kSceneStream, kMember<&T::m_bPickupLocked>};
const RTP::ZPropertyBase s_Bites = {&s_Locked, nullptr, kSceneStream, kMember<&T::m_lBitesTaken>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3Item>();

}  // namespace

const RTP::ZPropertyInfo ZTK3Item::Info = {&s_Bites, &ZItem::Info, "ZTK3Item"};

void ZTK3Item::PostClassInit()
{
    ZItem::PostClassInit();
    ZGEOM* ground = FindGeom("Ground*");
    m_rGround = ground ? ground->GetRef() : 0;
    // Cleared before the early return, so an item whose ground object is missing or of another
    // class has no use animation.
    m_pUseAnim = nullptr;
    if (!ground || !ground->IsA<ZLNKOBJ>())
        return;
    auto* body = static_cast<ZLNKOBJ*>(ground);
    m_pUseAnim = body->GetAnimHeaderFromHandleName("/Movement/Use");
    // A ground object with nothing to play needs no frame calls.
    if (!m_pUseAnim)
        body->DisableClassCall(16 | 32);
}

void ZTK3Item::UseItemActivateAnimation()
{
    // The ground object is looked up by reference each time, since it may have gone after
    // PostClassInit.
    ZGEOM* ground = m_rGround.m_rRef ? ZGEOM::RefToPtr(m_rGround.m_rRef) : nullptr;
    if (ground && ground->IsA<ZLNKOBJ>() && m_pUseAnim)
        static_cast<ZLNKOBJ*>(ground)->ActivateAnim(m_pUseAnim, 1);
}

bool ZTK3Item::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    if (!itemTemplate)
        return false;
    return itemTemplate->IsA<ZTK3ItemTemplate>() || ZItem::VerifyItemTemplate(itemTemplate);
}

void ZTK3Item::EnablePickup(bool show)
{
    // Asking to show a locked item is passed on as a request to hide it, not dropped.
    ZItem::EnablePickup(show && !m_bPickupLocked);
}

ZTK3ItemTemplate* ZTK3Item::GetTK3Template()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    return itemTemplate && itemTemplate->IsA<ZTK3ItemTemplate>() ? static_cast<ZTK3ItemTemplate*>(itemTemplate)
                                                                 : nullptr;
}

ETK3ItemType ZTK3Item::GetTK3ItemType()
{
    if (m_eOverrideType != NoType)
        return m_eOverrideType;
    ZTK3ItemTemplate* itemTemplate = GetTK3Template();
    return itemTemplate ? itemTemplate->GetTK3ItemType() : NoType;
}

const char* ZTK3Item::Name() const
{
    // An override kind without a name of its own falls through to the geom's name.
    if (m_eOverrideType != NoType)
        if (const char* name = ZTK3ItemTool::GetTK3ItemName(m_eOverrideType))
            return name;
    return GetName() ? GetName() : "<NONAME>";
}

int ZTK3Item::GetNumBites()
{
    ZTK3ItemTemplate* itemTemplate = GetTK3Template();
    const int bites = itemTemplate ? itemTemplate->m_nBites : 0;
    return bites - static_cast<int>(m_lBitesTaken);
}

unsigned ZTK3Item::RemoveBite()
{
    ZTK3ItemTemplate* itemTemplate = GetTK3Template();
    // The count stops at the template's number: with 3 bites, repeated calls answer 1, 2, 3, 3.
    // Without a game template it does not change.
    if (itemTemplate && m_lBitesTaken < itemTemplate->m_nBites)
        ++m_lBitesTaken;
    return m_lBitesTaken;
}

void ZTK3Item::RestoreBites(unsigned n)
{
    ZTK3ItemTemplate* itemTemplate = GetTK3Template();
    const unsigned bites = itemTemplate ? itemTemplate->m_nBites : 0;
    // A number out of range is not clamped but starts the item afresh: with 4 bites, 4 is kept and
    // 5 becomes 0.
    m_lBitesTaken = n >= 1 && n <= bites ? n : 0;
}
