/*
 * Chambers a round in the weapon held in one hand, with an animation where one can be played.
 * Execute starts the animation and leaves the work to CallBack at its middle, or chambers at once.
 * Both routes end in ChamberWeapon, which marks the weapon and notifies the actor. In a saved game
 * the actor and weapon are kept as refs and resolved again on loading.
 */
#include "game/player/actions/teskeractionchamberitem.h"

#include "engine/actors/handactions.h"
#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

bool ChamberOwnName(const ZLnkAction& action)
{
    // A derived action with a name of its own fails here, and SupportsLoadSave then answers false.
    const char* own = action.Name();
    return own && std::strcmp(own, "ZTeskerActionChamberItem") == 0;
}

// The chamber animation for the weapon in `hand`: the player's own of that hand, another
// owner's by the name the weapon's template gives.
Animation::Header* ChamberAnimOf(ZLNKWHANDS* actor, ZIKHAND* hand, ZItemWeapon* weapon)
{
    if (actor->IsA<ZTesker3>()) {
        auto* player = static_cast<ZTesker3*>(actor);
        // Any hand other than the player's left one counts as the right.
        return hand == &player->m_LeftHand ? player->m_LHandWeaponInfo.m_pChamberAnim
                                           : player->m_RHandWeaponInfo.m_pChamberAnim;
    }
    auto* t = dynamic_cast<ZTK3ItemTemplateWeapon*>(weapon->GetWeaponTemplate());
    const char* name = t ? t->GetAnimNameActorChamber() : nullptr;
    return name && *name ? actor->GetAnimHeaderFromHandleName(name) : nullptr;
}

}  // namespace

ZTeskerActionChamberItem::ZTeskerActionChamberItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand)
{
}

bool ZTeskerActionChamberItem::Execute()
{
    ZItem* item = m_pHand ? m_pHand->GetItem() : nullptr;
    // An empty hand: the first update ends the action.
    if (!item || !m_pActor)
        return true;
    if (!item->IsA<ZTK3ItemWeapon>())
        return false;
    m_pWeapon = static_cast<ZItemWeapon*>(item);
    // The animated way needs a ZLNKOBJ named Ground01 in the weapon; without it, or without an
    // animation that starts, control falls through to chambering at once.
    ZGEOM* ground = m_pWeapon->FindGeom("Ground01");
    if (ground && ground->IsA<ZLNKOBJ>()) {
        Animation::Header* anim = ChamberAnimOf(m_pActor, m_pHand, m_pWeapon);
        if (anim) {
            m_pChamberAnim = m_pActor->ActivateAnimSegment(anim, 1, 0.0f, float(anim->m_sFrames - 1), 1.0f);
            if (m_pChamberAnim) {
                // With 31 frames the last is 30, and the callback comes at frame 15.
                m_pChamberAnim->AddCallBack(float(anim->m_sFrames - 1) * 0.5f,
                                            static_cast<ZAnimCallBack>(&ZIKLNKOBJ::CallBackLnkActionBone), 0, 1, 0);
                m_pWeapon->SetState(IS_EXTRA2, nullptr);
                return true;
            }
        }
    }
    ChamberWeapon(m_pWeapon);
    // False although the weapon is chambered: the work is done, and no update or callback is
    // needed.
    return false;
}

bool ZTeskerActionChamberItem::Update()
{
    // Emptying the hand ends the action, even before the callback has chambered the weapon.
    return m_pHand && m_pHand->GetItem();
}

bool ZTeskerActionChamberItem::CallBack()
{
    ChamberWeapon(m_pWeapon);
    return false;
}

void ZTeskerActionChamberItem::ChamberWeapon(ZItemWeapon* weapon)
{
    if (weapon)
        weapon->SetBulletInChamber(true);
    ZEngineDataBase* db = g_pEngineData;
    // An id of 0, which also stands for a missing database, means no message is sent.
    const unsigned short id = db ? db->RegisterZMsg("ChamberDone", 0, nullptr, 0) : 0;
    if (m_pActor && id)
        m_pActor->SendCommand(id, nullptr, nullptr);
}

bool ZTeskerActionChamberItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandChamberRight || m_lActionId == kHandChamberLeft) && ChamberOwnName(*this);
}

void ZTeskerActionChamberItem::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    uint32_t ref = saving && m_pActor ? uint32_t(m_pActor->GetRef()) : 0u;
    stream.Exchange("pActor", ref);
    if (!saving) {
        ZGEOM* found = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        // A ref that is 0 or names something else keeps the actor given at construction.
        if (found && found->IsA<ZLNKWHANDS>())
            m_pActor = static_cast<ZLNKWHANDS*>(found);
    }
    // Comes after the actor, because the hand is exchanged together with m_pActor, which must be
    // resolved by then.
    SaveLnkActionHand(stream, saving, m_pActor, m_pHand);
    uint32_t item = saving && m_pWeapon ? uint32_t(m_pWeapon->GetRef()) : 0u;
    stream.Exchange("pItem", item);
    if (!saving) {
        ZGEOM* found = item ? ZGEOM::RefToPtr(item) : nullptr;
        // Unlike the actor, a weapon that cannot be resolved becomes null; ChamberWeapon accepts
        // that and still notifies the actor.
        m_pWeapon = found && found->IsA<ZTK3ItemWeapon>() ? static_cast<ZItemWeapon*>(found) : nullptr;
    }
    SaveLnkActionActiveAnim(stream, saving, m_pActor, m_pChamberAnim);
}
