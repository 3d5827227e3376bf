// Reloading and chambering the weapon in a hand: the reload animation posed by elapsed time,
// with a loop that loads one batch of rounds per cycle for weapons that load round by round.
#include "engine/actors/handactions.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "game/player/items/tk3itemweapon.h"

#include <cmath>

namespace {

// One frame at 25 per second. Frame numbers have to be brought to that rate by Frames25 before
// they are multiplied by this.
constexpr float kSecondsPerFrame = 0.04f;
// About 0.3 seconds.
constexpr float kChamberDelay = 307.0f / 1024.0f;

void Announce(ZLNKWHANDS* actor, const char* message)
{
    // Without a database the id stays 0 and no message is sent; a null actor is accepted as well.
    ZEngineDataBase* db = g_pEngineData;
    const unsigned short id = db ? db->RegisterZMsg(message, 0, nullptr, 0) : 0;
    if (actor && id)
        actor->SendCommand(id, nullptr, nullptr);
}

float FrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// Frames of the animation at 25 per second.
float Frames25(const Animation::Header* animation, float frames)
{
    // Frame 30 of a 50 per second animation becomes 15. A rate of zero or less leaves the number
    // unchanged and avoids the division.
    const int rate = animation ? animation->m_sRateFactor : 25;
    return rate > 0 && rate != 25 ? frames * 25.0f / float(rate) : frames;
}

ZItemWeapon* HandWeapon(ZIKHAND* hand)
{
    // Null covers a missing hand, an empty hand and an item that is not a weapon, so callers need
    // a single check.
    ZItem* item = hand ? hand->GetItem() : nullptr;
    return item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
}

}  // namespace

// ---- reload ----

ZActionReloadItem::ZActionReloadItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand,
                                     Animation::Header* const (&anims)[kReloadAnims], bool mirror)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand), m_bMirrorAnim(mirror)
{
    for (int i = 0; i < kReloadAnims; ++i)
        m_aAnims[i] = anims[i];
}

ZActionReloadItem::ZActionReloadItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand, Animation::Header* animation,
                                     bool mirror)
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand), m_pCurrentReloadAnim(animation), m_bMirrorAnim(mirror)
{
    // The animation is already chosen here, so Execute does not consult the table. With the table
    // empty, GetReloadAnimId returns 0.
    for (auto*& a : m_aAnims)
        a = nullptr;
}

Animation::Header* ZActionReloadItem::GetReloadAnim(ZItemTemplateWeapon* weaponTemplate)
{
    // A start time of 0 means that there is no loading loop. The pump gun is the one type here
    // that gives a loop.
    m_fSingleLoadTimeStart = m_fSingleLoadTimeEnd = 0.0f;
    if (!weaponTemplate)
        return m_aAnims[kRevolver];
    Animation::Header* chosen = nullptr;
    switch (weaponTemplate->GetWeaponType()) {
    case WT_PISTOL:
        return m_aAnims[kPistol];
    case WT_SUBMACHINEGUN:
        return m_aAnims[kSubMachineGun];
    case WT_MACHINEGUN:
    case WT_RIFLE:
        chosen = m_aAnims[kRifle];
        break;
    case WT_PUMPGUN:
        chosen = m_aAnims[kPumpgun];
        m_fSingleLoadTimeStart = 0.44f;
        m_fSingleLoadTimeEnd = 0.68f;
        break;
    case WT_SHOTGUN:
        chosen = m_aAnims[kShotgun];
        break;
    case WT_ROCKETLAUNCHER:
        chosen = m_aAnims[kRPG];
        break;
    // No animation: Update then fills the magazine on its first call.
    case WT_GRENADE:
    case WT_MOLOTOV:
        return nullptr;
    default:
        return m_aAnims[kRevolver];
    }
    // Types that reach this line fall back on the revolver animation when their own is missing.
    // The pistol and submachine gun cases return their entry directly, even if it is null.
    return chosen ? chosen : m_aAnims[kRevolver];
}

unsigned ZActionReloadItem::GetReloadAnimId(Animation::Header* animation)
{
    // The id is the place in this list plus 1, so the rifle is 4 and 0 means not found.
    // GetReloadAnimFromId holds the same list, and the two must stay in step. If two types share
    // one animation, the earlier id is returned.
    static constexpr int kOrder[] = {kRevolver, kPistol, kSubMachineGun, kRifle, kShotgun, kPumpgun, kRPG};
    for (unsigned i = 0; animation && i < 7; ++i)
        if (m_aAnims[kOrder[i]] == animation)
            return i + 1;
    return 0;
}

Animation::Header* ZActionReloadItem::GetReloadAnimFromId(unsigned id)
{
    static constexpr int kOrder[] = {kRevolver, kPistol, kSubMachineGun, kRifle, kShotgun, kPumpgun, kRPG};
    return id >= 1 && id <= 7 ? m_aAnims[kOrder[id - 1]] : nullptr;
}

void ZActionReloadItem::SetSingleLoadStartEnd()
{
    const float f1 = GetMetaFrameNr(m_pCurrentReloadAnim, 1);
    const float f2 = GetMetaFrameNr(m_pCurrentReloadAnim, 2);
    // Unless both marks are present the loop is switched off, and Update plays the animation
    // straight through.
    if (f1 < 0.0f || f2 < 0.0f) {
        m_fSingleLoadTimeStart = m_fSingleLoadTimeEnd = 0.0f;
        return;
    }
    // Cut to a whole frame at 25 per second: mark 14 at rate 30 gives 11.67, then 11, then 0.44
    // seconds.
    m_fSingleLoadTimeStart = std::trunc(Frames25(m_pCurrentReloadAnim, f1)) * kSecondsPerFrame;
    m_fSingleLoadTimeEnd = std::trunc(Frames25(m_pCurrentReloadAnim, f2)) * kSecondsPerFrame;
}

bool ZActionReloadItem::Execute()
{
    ZItemWeapon* weapon = HandWeapon(m_pHand);
    if (!weapon || !m_pActor)
        return false;
    weapon->SetState(IS_NORMAL, nullptr);
    m_fReloadStartTime = ZTARGET::Now();
    m_fCycleTime = 0.0f;
    // An animation passed to the constructor or kept from an earlier run is not chosen again.
    if (!m_pCurrentReloadAnim)
        m_pCurrentReloadAnim = GetReloadAnim(weapon->GetWeaponTemplate());
    Announce(m_pActor, "Reload");
    m_bFinishInNextCycle = m_bFinishCycle = false;
    // Needs the current animation, so it follows the choice above. It replaces the loop times that
    // GetReloadAnim set.
    SetSingleLoadStartEnd();
    // The result says whether there is anything to load. By now the weapon state, the timers and
    // the message have already been dealt with.
    return m_pActor->GetAmmoFor(weapon) != 0 &&
           weapon->GetProjectilesInMagazine() < weapon->GetProjectilesPerMagazine();
}

void ZActionReloadItem::ReloadWeapon(ZItemWeapon* weapon, int n)
{
    if (!weapon || !m_pActor)
        return;
    const int carried = m_pActor->GetAmmoFor(weapon);
    const int loaded = weapon->GetProjectilesInMagazine();
    const int capacity = weapon->GetProjectilesPerMagazine();
    const int total = carried + loaded;
    // Room is limited by both the magazine and the rounds carried. With 10 loaded of 12 and 5
    // carried it is 2; with 1 carried it is 1.
    int room = (total < capacity ? total : capacity) - loaded;
    if (room < 0)
        room = 0;
    // A batch size of zero or less, or one not below the room, loads all that fits.
    const int k = n > 0 && n < room ? n : room;
    // The same k leaves the carried rounds and enters the magazine, so the total is unchanged.
    m_pActor->SetAmmoFor(weapon, carried - k);
    weapon->SetProjectilesInMagazine(loaded + k);
    weapon->SetBulletInChamber(true);
    // During a loading loop the state is left alone, because more cycles or the end of the
    // animation still follow.
    if (m_fSingleLoadTimeStart == 0.0f && m_fSingleLoadTimeEnd == 0.0f)
        weapon->SetState(IS_NORMAL, nullptr);
}

bool ZActionReloadItem::WeaponReloaded(ZItemWeapon* weapon)
{
    // A requested stop counts as reloaded even if the magazine is not full.
    return m_bFinishCycle || !m_pActor || m_pActor->GetAmmoFor(weapon) == 0 ||
           weapon->GetProjectilesInMagazine() >= weapon->GetProjectilesPerMagazine();
}

void ZActionReloadItem::Finish(ZItemWeapon* weapon)
{
    if (!weapon || !m_pActor)
        return;
    const int carried = m_pActor->GetAmmoFor(weapon);
    const int loaded = weapon->GetProjectilesInMagazine();
    const int capacity = weapon->GetProjectilesPerMagazine();
    // Fills as far as possible in one go: 3 loaded, 20 carried and a capacity of 12 give 12 loaded
    // and 11 carried. A magazine above capacity is cut down and the surplus goes back to the
    // carried rounds.
    const int filled = carried + loaded < capacity ? carried + loaded : capacity;
    m_pActor->SetAmmoFor(weapon, carried + loaded - filled);
    weapon->SetProjectilesInMagazine(filled);
    weapon->SetBulletInChamber(true);
    if (m_fSingleLoadTimeStart == 0.0f)
        weapon->SetState(IS_NORMAL, nullptr);
}

bool ZActionReloadItem::Update()
{
    ZItemWeapon* weapon = HandWeapon(m_pHand);
    if (!weapon || !m_pActor)
        return false;
    if (!m_pCurrentReloadAnim) {
        Finish(weapon);
        return false;
    }
    const float now = ZTARGET::Now();
    if (now < m_fReloadStartTime)
        return true;
    weapon->SetState(IS_EXTRA1, nullptr);
    // The first frame lies at time 0, so 51 frames at rate 25 last 50 steps, or 2 seconds.
    const float length = Frames25(m_pCurrentReloadAnim, float(m_pCurrentReloadAnim->m_sFrames - 1)) * kSecondsPerFrame;
    const float elapsed = now - m_fReloadStartTime;
    // A one-frame animation is held at its first frame.
    auto fractionOf = [length](float t) { return length > 0.0f ? t / length : (t > 0.0f ? 2.0f : 0.0f); };
    float fraction;
    // Three ways to play: straight through when there is no loop, the lead-in up to the loop
    // start, and then the loop followed by the tail. Straight playback loads the rounds at its
    // end, the loop at each cycle.
    if (m_fSingleLoadTimeStart == 0.0f) {
        fraction = fractionOf(elapsed);
        if (fraction > 1.0f) {
            Finish(weapon);
            return false;
        }
    } else if (elapsed < m_fSingleLoadTimeStart) {
        fraction = fractionOf(elapsed);
    } else {
        m_fCycleTime += FrameTime();
        // Nothing more to load: the part after the loop plays until the fraction passes 1, and
        // then false ends the action.
        if (m_bFinishCycle || m_pActor->GetAmmoFor(weapon) == 0 ||
            weapon->GetProjectilesInMagazine() >= weapon->GetProjectilesPerMagazine()) {
            fraction = fractionOf(m_fCycleTime + m_fSingleLoadTimeEnd);
            if (fraction > 1.0f) {
                weapon->SetState(IS_NORMAL, nullptr);
                return false;
            }
        } else {
            float position;
            // With a loop from 0.44 to 0.68, a batch is loaded each time the cycle time exceeds
            // 0.24 seconds.
            if (m_fCycleTime > m_fSingleLoadTimeEnd - m_fSingleLoadTimeStart) {
                ReloadWeapon(weapon, weapon->GetNumOfBulletsPerReloadCycle());
                if (WeaponReloaded(weapon)) {
                    position = m_fCycleTime + m_fSingleLoadTimeStart;
                } else {
                    // A request to finish is taken up here, after a batch has gone in. The next
                    // Update then enters the tail and loads no further batch.
                    if (m_bFinishInNextCycle)
                        m_bFinishCycle = true;
                    if (weapon->IsA<ZTK3ItemWeapon>()) {
                        auto* game = static_cast<ZTK3ItemWeapon*>(weapon);
                        // The shell animation and the sound are set to the loop start together
                        // with the hands; 0.44 seconds is frame 11.
                        game->SetShellAnimFrameNr(m_fSingleLoadTimeStart * 25.0f);
                        game->PlayReloadSound(m_fSingleLoadTimeStart);
                    }
                    position = m_fSingleLoadTimeStart;
                    m_fCycleTime = 0.0f;
                }
            } else {
                position = m_fSingleLoadTimeStart + m_fCycleTime;
            }
            fraction = fractionOf(position);
        }
    }
    // The actor may decline to show the pose; the timing and the loading above go on regardless.
    // Mirroring adds the bit 0x8000 to the flags.
    if (m_pActor->ShowReloadAnim(weapon))
        m_pActor->SetBoneFrameBlend(m_pCurrentReloadAnim, fraction, 0.08f, false, m_bMirrorAnim ? 0xC100u : 0x4100u);
    m_pActor->SetAimInPosition(false);
    return true;
}

void ZActionReloadItem::Terminate()
{
    Announce(m_pActor, "ReloadDone");
    // Resets the held item whatever its type, where the steps above accept only a weapon. No
    // rounds are moved here.
    if (ZItem* item = m_pHand ? m_pHand->GetItem() : nullptr)
        item->SetState(IS_NORMAL, nullptr);
}

// ---- chamber ----

ZActionChamberItem::ZActionChamberItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand,
                                       Animation::Header* const (&anims)[kChamberAnims])
    : ZLnkAction(id), m_pActor(actor), m_pHand(hand)
{
    for (int i = 0; i < kChamberAnims; ++i)
        m_aAnims[i] = anims[i];
}

bool ZActionChamberItem::Execute()
{
    // The start lies in the future, so Update returns true without posing anything until the delay
    // has passed.
    m_fChamberStartTime = ZTARGET::Now() + kChamberDelay;
    ZItemWeapon* weapon = HandWeapon(m_pHand);
    ZItemTemplateWeapon* t = weapon ? weapon->GetWeaponTemplate() : nullptr;
    int kind = kGun;
    // A missing weapon or template is treated as a pistol. That type and the others not listed
    // keep kGun.
    switch (t ? t->GetWeaponType() : WT_PISTOL) {
    case WT_MACHINEGUN:
    case WT_RIFLE:
        kind = kRifle;
        break;
    case WT_PUMPGUN:
        kind = kPumpgun;
        break;
    case WT_SHOTGUN:
        kind = kShotgun;
        break;
    case WT_ROCKETLAUNCHER:
        kind = kRPG;
        break;
    case WT_GRENADE:
        kind = kGrenade;
        break;
    default:
        break;
    }
    m_pCurrentChamberAnim = m_aAnims[kind];
    return true;
}

bool ZActionChamberItem::ChamberWeapon(ZItemWeapon* weapon)
{
    // Serves as the common end of Update: its false result is passed on to stop the action. The
    // message goes out even without a weapon.
    if (weapon) {
        weapon->SetBulletInChamber(true);
        weapon->SetState(IS_NORMAL, nullptr);
    }
    Announce(m_pActor, "ChamberDone");
    return false;
}

bool ZActionChamberItem::Update()
{
    ZItemWeapon* weapon = HandWeapon(m_pHand);
    if (!weapon || !m_pActor)
        return false;
    // Without an animation the round is chambered at once, and the start delay is not waited for.
    if (!m_pCurrentChamberAnim)
        return ChamberWeapon(weapon);
    const float now = ZTARGET::Now();
    if (now < m_fChamberStartTime)
        return true;
    weapon->SetState(IS_EXTRA2, nullptr);
    const int frames = m_pCurrentChamberAnim->m_sFrames;
    // With 26 frames the fraction reaches 1 one second after the delayed start. The test for a
    // single frame avoids dividing by zero.
    const float fraction = frames <= 1 ? 0.0f : (now - m_fChamberStartTime) / (float(frames - 1) * kSecondsPerFrame);
    if (fraction > 1.0f)
        return ChamberWeapon(weapon);
    // The header's blend frames, in seconds.
    if (m_pActor->ShowChamberAnim(weapon))
        m_pActor->SetBoneFrameBlend(m_pCurrentChamberAnim, fraction, m_pCurrentChamberAnim->m_fLength * kSecondsPerFrame,
                                    false, 0x100u);
    // Cleared on each posed update, whether or not the animation is shown.
    m_pActor->SetAimInPosition(false);
    return true;
}
