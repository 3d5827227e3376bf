// The player's aim animations by what his hands hold, animations that carry the camera along by
// their camera bone, the held victim, and the pull of a gun from one hand to the other.
#include "game/player/tesker3.h"

#include "engine/animphys/animmanager.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/actors/tk3actor.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/cameras/tk3camera.h"

#include <SDL3/SDL_stdinc.h>

namespace {

constexpr int kCameraBone = 57;
constexpr int kCameraModePositional = 7;
// Reported through flags only while a victim is held; the other paths handled here leave flags at
// 0 unless the base class writes it.
constexpr uint32_t kShieldAimFlags = 0x800000;

// False for an empty hand, an item without a template or a template without a name, so callers can
// pass a hand's item unchecked. Case is ignored in the comparison.
bool TemplateNamed(ZItem* item, const char* name)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetName() && SDL_strcasecmp(t->GetName(), name) == 0;
}

bool TwoHandedItem(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemHands() == IH_TWOHANDED;
}

}  // namespace

// Returns the hold animation and hands back the matching recoil through the pointer. Cases run
// from most to least specific: held victim, pair of custom pistols, single custom weapons, the ids
// in the weapon template, then the base class. The first match returns, so a new case must stand
// before any broader one.
Animation::Header* ZTesker3::GetAimAnim(Animation::Header** recoil, uint32_t* flags)
{
    Animation::Header* scratch = nullptr;
    // Callers may pass null for recoil; binding to scratch then lets each branch assign outRecoil
    // without a test.
    Animation::Header*& outRecoil = recoil ? *recoil : scratch;
    outRecoil = nullptr;
    if (flags)
        *flags = 0;
    // Tested before the hands, so the shield pose applies even when the right hand holds no
    // weapon.
    if (m_pHumanShieldVictim) {
        if (flags)
            *flags = kShieldAimFlags;
        outRecoil = Anim("/Human_Shield/UB_Shield_Recoil");
        return Anim("/Human_Shield/UB_Shield_Aim_Hold");
    }
    auto* right = dynamic_cast<ZItemWeapon*>(GetRHandItem());
    if (!right)
        return nullptr;
    auto* customRight = dynamic_cast<ZTK3ItemWeaponCustom*>(right);
    auto* customLeft = dynamic_cast<ZTK3ItemWeaponCustom*>(GetLHandItem());
    if (customRight && customLeft && TemplateNamed(customRight, "Custom_Pistol") &&
        TemplateNamed(customLeft, "Custom_Pistol")) {
        // The right pistol alone picks the recoil; an automatic upgrade on the left one changes
        // nothing here.
        outRecoil = Anim(customRight->IsUpgradeInList(UT_FullAuto) ? "/FirstPerson/UB_1P_Recoil_DualHardB_Auto"
                                                                   : "/FirstPerson/UB_1P_Recoil_Dual_HardB");
        return Anim("/FirstPerson/UB_1P_Hold_Dual_HardB");
    }
    // A short-barrelled one fails this test and goes on to the template ids below.
    if (customRight && TemplateNamed(customRight, "Custom_SubMachineGun") &&
        !customRight->IsUpgradeInList(UT_ShortBarrel)) {
        outRecoil = Anim("/FirstPerson/UB_1P_Recoil_Mp5");
        return Anim("/FirstPerson/UB_1P_Hold_MP5");
    }
    if (customRight && TemplateNamed(customRight, "Custom_AssaultRifle") &&
        customRight->IsUpgradeInList(UT_PistolGrip)) {
        outRecoil = Anim("/FirstPerson/UB_1P_Recoil_CusSMG");
        return Anim("/FirstPerson/UB_1P_Hold_Custom_SMg");
    }
    auto* kind = dynamic_cast<ZTK3ItemTemplateWeapon*>(right->GetWeaponTemplate());
    if (!kind)
        return ZPlayer::GetAimAnim(recoil, flags);
    // An id of -1 means no recoil animation, and outRecoil stays null.
    if (kind->Get1stPersonRecoilId() != -1)
        outRecoil = GetAnimHeaderFromVariation(ZAnimVariationHandle{kind->Get1stPersonRecoilId()});
    const int16_t aim = kind->Get1stPersonAimId();
    // The top bit of the 16-bit id marks it as unset: -1 is 0xFFFF and takes the base animation,
    // while 300 is 0x012C and is looked up.
    if (uint16_t(aim) & 0x8000u) {
        // The base class gets the same recoil pointer and may clear it, so the template's recoil
        // is kept and put back if none comes out.
        Animation::Header* keep = outRecoil;
        Animation::Header* fallback = ZPlayer::GetAimAnim(recoil, flags);
        if (!outRecoil)
            outRecoil = keep;
        return fallback;
    }
    return GetAnimHeaderFromVariation(ZAnimVariationHandle{aim});
}

Animation::Header* ZTesker3::GetFirstPersonAimAnim()
{
    auto* right = dynamic_cast<ZItemWeapon*>(GetRHandItem());
    ZItemTemplateWeapon* kind = right ? right->GetWeaponTemplate() : nullptr;
    if (!kind)
        return nullptr;
    // Types above 1 use the rifle pose whatever the left hand holds; for 0 and 1 a weapon in the
    // left hand selects the two-gun pose.
    if (kind->GetWeaponType() > 1)
        return Anim("UB_Aim_Rifle_1P");
    return Anim(dynamic_cast<ZItemWeapon*>(GetLHandItem()) ? "UB_Aim*Guns_1P" : "UB_Aim_Gun_1P");
}

Animation::ActiveAnimation* ZTesker3::ActivateAnimSegmentWithCameraBone(Animation::Header* header, unsigned flags,
                                                                        float start, float end, float speed)
{
    Animation::ActiveAnimation* layer = ActivateAnimSegment(header, flags, start, end, speed);
    if (layer && header && m_pCameraController && header->HasBone(Animation::manager, kCameraBone)) {
        // The positional camera rides the camera bone through the animation's cuts.
        m_pCameraController->SetAndActivatePositionalCameraFollowCameraBone(this, uint32_t(layer->SequenceId));
        // Remembered so that AnimEnd pops the camera mode for this layer and not for another one
        // ending meanwhile.
        m_pCameraBoneAnim = layer;
    }
    return layer;
}

void ZTesker3::AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags)
{
    // A dead player skips both the camera pop and the base class handling.
    if (IsDead())
        return;
    // The null test matters because m_pCameraBoneAnim is null when no layer carries the camera,
    // and a null layer would otherwise match it.
    if (layer && layer == m_pCameraBoneAnim) {
        m_pCameraBoneAnim = nullptr;
        if (m_pCameraController)
            m_pCameraController->PopCameraMode(0);
    }
    ZPlayer::AnimEnd(layer, flags);
}

// An actor starts the hold and null ends it. The victim pointer also steers GetAimAnim, and the
// bit in the actor's mask goes on and off with it.
void ZTesker3::SetHumanShieldTarget(ZTK3Actor* actor)
{
    if (actor) {
        m_pHumanShieldVictim = actor;
        actor->m_lLoadSaveMask = uint16_t(actor->m_lLoadSaveMask | ZTK3Actor::kTrackHumanShield);
        return;
    }
    if (m_pHumanShieldVictim)
        m_pHumanShieldVictim->m_lLoadSaveMask =
            uint16_t(m_pHumanShieldVictim->m_lLoadSaveMask & ~ZTK3Actor::kTrackHumanShield);
    m_pHumanShieldVictim = nullptr;
}

void ZTesker3::PlayTransferWeaponAnim()
{
    ZItem* right = GetRHandItem();
    ZItem* left = GetLHandItem();
    // The pull starts only when no linked action is running and neither hand holds a two-handed
    // item.
    if (CurrentLnkActionId() != 0 || TwoHandedItem(right) || TwoHandedItem(left))
        return;
    if (Animation::Header* pull = Anim("/Weapon/PullGun_Right"))
        ActivateAnim(pull, right && !left ? 0x8001u : 1u);
}
