// Saved records of the hand actions. Geoms are kept by ref, animations by animation ref, the
// hand as "handID" and the put action's animation as its layer index; values from a saved game
// that name nothing of this body come back as null.
#include "engine/actors/handactions.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/zitem.h"

#include <cstring>

namespace {

// One LoadSave body per action serves both directions: the stream writes fields when saving and
// fills them when loading. Helpers turn pointers into numbers and look them up again on loading,
// where a zero ref or a geom of the wrong type gives null. The actor must be exchanged before the
// hand and the layer, since both are found inside the actor just restored. SupportsLoadSave
// decides by action id and class name whether an action may be saved at all.
template <class T>
void ExchangeGeom(ISerializerStream& stream, bool saving, const char* name, T*& geom)
{
    uint32_t ref = saving && geom ? uint32_t(geom->GetRef()) : 0u;
    stream.Exchange(name, ref);
    if (saving)
        return;
    ZGEOM* found = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    geom = found && found->IsA<T>() ? static_cast<T*>(found) : nullptr;
}

// The actor: a saved actor that is not a body with hands keeps the one that made the action.
void ExchangeActor(ISerializerStream& stream, bool saving, const char* name, ZLNKWHANDS*& actor)
{
    // Working on a copy lets a failed lookup leave the actor untouched, so the hand lookup that
    // follows still has a body to search.
    ZLNKWHANDS* restored = actor;
    ExchangeGeom(stream, saving, name, restored);
    if (!saving && restored)
        actor = restored;
}

// There is no saving flag here: the pointer is looked up from its ref in both directions. A null
// animation is written as 0 and comes back null, as does a loaded -5.
void ExchangeAnim(ISerializerStream& stream, const char* name, Animation::Header*& animation)
{
    int32_t ref = animation ? animation->GetRef() : 0;
    if (ref < 0)
        ref = 0;
    stream.Exchange(name, ref);
    // Refs count from 1; a saved value below names nothing.
    animation = ref > 0 ? Animation::Header::RefToPtr(ref) : nullptr;
}

// The name is compared as text, so a class derived from an action that reports its own name is
// refused even under a matching id. A null name is refused too.
bool OwnName(const ZLnkAction& action, const char* name)
{
    const char* own = action.Name();
    return own && std::strcmp(own, name) == 0;
}

}  // namespace

void SaveLnkActionHand(ISerializerStream& stream, bool saving, ZLNKWHANDS* actor, ZIKHAND*& hand)
{
    // Hands are members of the actor, so their address means nothing in a saved game, but a side
    // does. The left hand is written as 2 and returns as the restored actor's own left hand; a
    // loaded 7 gives null.
    int32_t id = 0;
    if (saving && actor)
        id = hand == &actor->m_RightHand ? 1 : hand == &actor->m_LeftHand ? 2 : 0;
    stream.Exchange("handID", id);
    if (!saving)
        hand = !actor ? nullptr : id == 1 ? &actor->m_RightHand : id == 2 ? &actor->m_LeftHand : nullptr;
}

void SaveLnkActionActiveAnim(ISerializerStream& stream, bool saving, ZLNKWHANDS* actor,
                             Animation::ActiveAnimation*& layer)
{
    // sizeof does not evaluate its operand, so this is fine with a null actor.
    constexpr int kCount = int(sizeof actor->m_AnimModel.m_aLayers / sizeof actor->m_AnimModel.m_aLayers[0]);
    int32_t index = -1;
    if (saving && actor && layer) {
        const auto* first = actor->m_AnimModel.m_aLayers;
        // Only a layer inside this actor's array has an index; any other is written as -1. The
        // third layer is written as 2.
        if (layer >= first && layer < first + kCount)
            index = int32_t(layer - first);
    }
    stream.Exchange("activeAnimIndex", index);
    // The loaded index is checked against both ends of the array before use, so an index equal to
    // kCount gives null instead of a layer past the end.
    if (!saving)
        layer = actor && index >= 0 && index < kCount ? &actor->m_AnimModel.m_aLayers[index] : nullptr;
}

bool ZActionGetItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandGetLeft || m_lActionId == kHandGetRight) && OwnName(*this, "ZActionGetItem");
}

void ZActionGetItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    ExchangeGeom(stream, saving, "pItem", m_pItem);
    stream.Exchange("m_bMirrorLHandAnims", m_bMirrorLHandAnims);
    ExchangeAnim(stream, "m_pAnimGetItem", m_pAnimGetItem);
    ExchangeAnim(stream, "m_pAnimGetWeapon", m_pAnimGetWeapon);
    // The id is stored as it stands, so AnimEnd recognises the animation after loading only if its
    // layer carries the same id again.
    stream.Exchange("m_SequenceID", m_SequenceID);
}

bool ZActionPutItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandPutLeft || m_lActionId == kHandPutRight) && OwnName(*this, "ZActionPutItem");
}

void ZActionPutItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    ExchangeAnim(stream, "m_pAnimPutItem", m_pAnimPutItem);
    ExchangeAnim(stream, "m_pAnimPutWeapon", m_pAnimPutWeapon);
    stream.Exchange("m_bMirrorLHandAnims", m_bMirrorLHandAnims);
    // Once the item has been hidden this is 0, so a game saved after that moment does not hide it
    // a second time.
    stream.Exchange("m_fHideItemFrame", m_fHideItemFrame);
    // If the layer comes back null, Update skips the early hiding.
    SaveLnkActionActiveAnim(stream, saving, m_pActor, m_pActiveAnim);
}

bool ZActionPickupItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandPickupLeft || m_lActionId == kHandPickupRight) &&
           OwnName(*this, "ZActionPickupItem");
}

// The progress of the reach is not among the action's fields, so the record holds only who, which
// hand, which item and which animation.
void ZActionPickupItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    ExchangeGeom(stream, saving, "pItem", m_pItem);
    ExchangeAnim(stream, "m_pAnimPickupItem", m_pAnimPickupItem);
}

bool ZActionDropItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandDropLeft || m_lActionId == kHandDropRight) && OwnName(*this, "ZActionDropItem");
}

void ZActionDropItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    // No item is stored, because CallBack asks the hand for it.
    ExchangeAnim(stream, "m_pAnimDropItem", m_pAnimDropItem);
}

bool ZActionSwapItems::SupportsLoadSave() const
{
    // The class reports its name without the final s. This string and the one in Name() have to
    // agree, or a swap is no longer saved.
    return m_lActionId == kHandSwap && OwnName(*this, "ZActionSwapItem");
}

void ZActionSwapItems::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    // Both entries are called "handID", so only their order tells them apart. The constructor puts
    // the right hand first, which writes 1 and then 2.
    SaveLnkActionHand(stream, saving, m_pActor, m_pFirstHand);
    SaveLnkActionHand(stream, saving, m_pActor, m_pSecondHand);
    ExchangeAnim(stream, "m_pAnimSwapItems", m_pAnimSwapItems);
}

bool ZActionReloadItem::SupportsLoadSave() const
{
    // A left-hand reload (12) is not saved.
    return m_lActionId == kHandReloadRight && OwnName(*this, "ZActionReloadItem");
}

void ZActionReloadItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    // This record calls the actor "pGeom" where the other actions use "pActor"; the name is part
    // of the saved form.
    ExchangeActor(stream, saving, "pGeom", m_pActor);
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    // Each slot is tied to its own name through the enum constant, so reordering the enum would
    // not mix up the animations of saved games. A new weapon kind needs a line of its own here.
    ExchangeAnim(stream, "m_pAnimReloadRevolver", m_aAnims[kRevolver]);
    ExchangeAnim(stream, "m_pAnimReloadPistol", m_aAnims[kPistol]);
    ExchangeAnim(stream, "m_pAnimReloadSubMachineGun", m_aAnims[kSubMachineGun]);
    ExchangeAnim(stream, "m_pAnimReloadRifle", m_aAnims[kRifle]);
    ExchangeAnim(stream, "m_pAnimReloadPumpgun", m_aAnims[kPumpgun]);
    ExchangeAnim(stream, "m_pAnimReloadShotgun", m_aAnims[kShotgun]);
    ExchangeAnim(stream, "m_pAnimReloadRPG", m_aAnims[kRPG]);
    ExchangeAnim(stream, "m_pCurrentReloadAnim", m_pCurrentReloadAnim);
    stream.Exchange("m_fReloadStartTime", m_fReloadStartTime);
    stream.Exchange("m_fCycleTime", m_fCycleTime);
    // The load times are restored as saved, not worked out again from the animation's meta keys.
    stream.Exchange("m_fSingleLoadTimeStart", m_fSingleLoadTimeStart);
    stream.Exchange("m_fSingleLoadTimeEnd", m_fSingleLoadTimeEnd);
    stream.Exchange("m_bMirrorAnim", m_bMirrorAnim);
    stream.Exchange("m_bFinishInNextCycle", m_bFinishInNextCycle);
    stream.Exchange("m_bFinishCycle", m_bFinishCycle);
}

bool ZActionChamberItem::SupportsLoadSave() const
{
    // Unlike a reload, chambering is saved for either hand.
    return (m_lActionId == kHandChamberRight || m_lActionId == kHandChamberLeft) &&
           OwnName(*this, "ZActionChamberItem");
}

void ZActionChamberItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    ExchangeAnim(stream, "m_pAnimChamberGun", m_aAnims[kGun]);
    ExchangeAnim(stream, "m_pAnimChamberRifle", m_aAnims[kRifle]);
    ExchangeAnim(stream, "m_pAnimChamberPumpgun", m_aAnims[kPumpgun]);
    ExchangeAnim(stream, "m_pAnimChamberShotgun", m_aAnims[kShotgun]);
    ExchangeAnim(stream, "m_pAnimChamberRPG", m_aAnims[kRPG]);
    ExchangeAnim(stream, "m_pAnimChamberGrenade", m_aAnims[kGrenade]);
    // The animation in use has its own ref beside the six choices, so loading need not choose
    // again from the weapon.
    ExchangeAnim(stream, "m_pCurrentChamberAnim", m_pCurrentChamberAnim);
    stream.Exchange("m_fChamberStartTime", m_fChamberStartTime);
}
