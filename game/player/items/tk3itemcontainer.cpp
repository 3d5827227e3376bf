// ZTK3ItemTemplateContainer and ZTK3ItemContainer: kinds, properties and registrations.
#include "game/player/items/tk3itemcontainer.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"

#include <cstring>

// Ties both container classes to the engine's class and property system during static
// initialisation, then adds the game's own rules to the engine's containers. A template works out
// its kind from its name once, at construction, and joins the game data's list; a container keeps
// no kind and asks its template each time. What may go into a container also depends on the
// player, who is looked up afresh on each call, so the answers can change during play.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateContainer, ZTK3ItemTemplateContainer::kClass, "ZItemTemplateContainer")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemContainer, ZTK3ItemContainer::kClass, "ZItemContainer")

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3ItemTemplateContainer;

// The chain is declared tail first, because each entry points at the one defined before it. Info
// holds only the head, s_Anim, so a new property must be linked in here to be reached. The names
// come from the scene stream, the indices from the save stream.
const RTP::ZPropertyBase s_ActorIdx = {nullptr, nullptr, kSaveStream, kMember<&T::m_iActorUBHoldAnimIdx>};
const RTP::ZPropertyBase s_Idx2 = {&s_ActorIdx, nullptr, kSaveStream, kMember<&T::m_iUBHoldAnim2Idx>};
const RTP::ZPropertyBase s_Idx = {&s_Idx2, nullptr, kSaveStream, kMember<&T::m_iUBHoldAnimIdx>};
const RTP::ZPropertyBase s_ActorAnim = {&s_Idx, nullptr, kSceneStream, kMember<&T::m_sActorUBHoldAnim>};
const RTP::ZPropertyBase s_Anim2 = {&s_ActorAnim, nullptr, kSceneStream, kMember<&T::m_sUBHoldAnim2>};
const RTP::ZPropertyBase s_Anim = {&s_Anim2, nullptr, kSceneStream, kMember<&T::m_sUBHoldAnim>};

using C = ZTK3ItemContainer;
const RTP::ZPropertyBase s_PickupLocked = {nullptr, nullptr, kSceneStream | kSaveStream, kMember<&C::m_bPickupLocked>};

// Null without game data or when player 0 is of another class, so callers must test the result.
// The class test is what makes the static cast valid.
ZTesker3* Player()
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

// The second class is registered only if the first registration returns true.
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

const RTP::ZPropertyInfo ZTK3ItemContainer::Info = {&s_PickupLocked, &ZItemContainer::Info, "ZTK3ItemContainer"};

// The engine's set-up runs first. The ground pointer is whatever the lookup finds and can be null.
void ZTK3ItemContainer::PostClassInit()
{
    ZItemContainer::PostClassInit();
    m_pGround = FindGeom("Ground*");
}

// The same class test as in GetTK3ItemType, so a template accepted here can also answer for its
// kind.
bool ZTK3ItemContainer::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    return itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateContainer>();
}

void ZTK3ItemContainer::EnablePickup(bool show)
{
    // With the lock at 0, a request to show passes true; with any other value it passes false. The
    // lock is read at the moment of the call.
    ZItemContainer::EnablePickup(show ? !m_bPickupLocked : false);
}

void ZTK3ItemContainer::InitItemContainerAction()
{
    ZTesker3* player = Player();
    if (player && player->IsItemSuitcase(this, true))
        return;
    ZItemContainer::InitItemContainerAction();
}

bool ZTK3ItemContainer::CanContainItem(ZItem* item)
{
    if (!item)
        return false;
    // These three kinds are refused before the player is looked up, so the refusal holds without a
    // player too.
    const int kind = ZTK3Inventory::GetItemType(item);
    if (kind == 265 || kind == 267 || kind == 300)
        return false;
    ZTesker3* player = Player();
    if (player && !player->IsItemDropThrowable(item))
        return false;
    // The kinds are the player's own: without a player only the strict cases count as cases.
    const bool loose = player ? player->IsItemSuitcase(this, false) && !player->IsItemSuitcase(this, true) : false;
    // Loose means that the item passes the player's wide suitcase test but fails the strict one.
    // Kind 30 is then refused, while kind 8 goes on to the engine's rules. Without a player this
    // step is skipped.
    if (loose && ((kind >= 22 && kind <= 36) || (kind >= 4 && kind <= 7)))
        return false;
    return ZItemContainer::CanContainItem(item);
}

bool ZTK3ItemContainer::IsDetectable() const
{
    ZItemTemplate* t = const_cast<ZTK3ItemContainer*>(this)->GetItemTemplate();
    if (!t || ZTK3Inventory::GetItemType(t) != Container_SuitcaseSniper_01)
        return true;
    // Anything that keeps the record from being read, such as other game data or a negative
    // result, leaves the case detectable.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    sSuitcaseItem record{};
    if (!game || game->m_LevelLinking.GetAvailableItem(Suitcase, record) < 0)
        return true;
    // The flag is read by its position, so it depends on the layout of sSuitcaseItem: a member
    // added before byte 9 would move it. A byte of 0x03 hides the case, 0x01 does not.
    uint8_t bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    return (bytes[9] & 0x2) == 0;
}
