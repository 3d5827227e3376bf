// ZItemWeapon: properties, the plain questions, item states, the trigger cycle, the frame update
// that fires rounds at the template's rate, reloading and chambering.
#include "engine/objects/itemweapon.h"

#include "engine/actors/ctrliklnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <algorithm>

int32_t g_lBlockFire = 0;
int32_t g_iInfClip = 0;

ZMessageResolver ZItemWeapon::m_msgActivate("Activate");
ZMessageResolver ZItemWeapon::m_msgWeaponFired("WeaponFired");
// The frame number and shot count are shared by all weapons, which makes the limit in
// ClassFrameUpdate a common one.
int32_t ZItemWeapon::m_lLastFrameFired = 0;
int32_t ZItemWeapon::m_lNumShotsFiredThisFrame = 0;

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using I = ZItemWeapon;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

const RTP::ZPropertyBase s_Sound = {nullptr, nullptr, kSaveStream, kMember<&I::m_bSoundOption>};
const RTP::ZPropertyBase s_UseBullets = {&s_Sound, nullptr, kSaveStream, kMember<&I::m_bUseBulletsFromMagazine>};
const RTP::ZPropertyBase s_Clip = {&s_UseBullets, nullptr, kSaveStream, kMember<&I::m_rClip>};
const RTP::ZPropertyBase s_Slide = {&s_Clip, nullptr, kSaveStream, kMember<&I::m_rSlide>};
const RTP::ZPropertyBase s_Light = {&s_Slide, nullptr, kSaveStream, kMember<&I::m_rMuzzleLight>};
const RTP::ZPropertyBase s_Parts = {&s_Light, nullptr, kSaveStream, kMember<&I::m_pParts>};
const RTP::ZPropertyBase s_Operation = {&s_Parts, nullptr, kSaveStream,
                                        RTP::kEnum<&I::m_eWeaponOperation, g_WeaponOperationInfo>};
const RTP::ZPropertyBase s_Firing = {&s_Operation, nullptr, kSaveStream, kMember<&I::m_bFiring>};
const RTP::ZPropertyBase s_Chambering = {&s_Firing, nullptr, kSaveStream, kMember<&I::m_bChambering>};
const RTP::ZPropertyBase s_Reloading = {&s_Chambering, nullptr, kSaveStream, kMember<&I::m_bReloading>};
const RTP::ZPropertyBase s_FireEnd = {&s_Reloading, nullptr, kSaveStream, kMember<&I::m_bFireEnd>};
const RTP::ZPropertyBase s_Shots = {&s_FireEnd, nullptr, kSaveStream, kMember<&I::m_lShotsToFire>};
const RTP::ZPropertyBase s_Chamber = {&s_Shots, nullptr, kSaveStream, kMember<&I::m_bBulletInChamber>};
// The one value here that a scene can also set, as the weapon's starting load; the other entries
// travel in saved games only.
const RTP::ZPropertyBase s_Magazine = {&s_Chamber, nullptr, kBoth, kMember<&I::m_lProjectilesInMagazine>};
const RTP::ZPropertyBase s_Ammo = {&s_Magazine, nullptr, kSaveStream, kMember<&I::m_rAmmoTemplate>};
const RTP::ZPropertyBase s_Target = {&s_Ammo, nullptr, kSaveStream, kMember<&I::m_vTarget>};

// Despite the field's name the value is in ticks of 1/1024 s, the unit Ticks() produces, so the
// two can be compared directly.
int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

int32_t PrevTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_PrevFrameTime.secs : 0;
}

// Cuts off the fraction: 0.5 s gives 512 ticks, 0.1 s gives 102.
int32_t Ticks(float seconds)
{
    return static_cast<int32_t>(seconds * 1024.0f);
}

bool Inactive(ZGEOM* geom)
{
    return (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0;
}

}  // namespace

const RTP::ZPropertyInfo ZItemWeapon::Info = {&s_Target, &ZItem::Info, "ZItemWeapon"};

// Resolved from the ref on each call, so a deleted template shows up as null instead of a stale
// pointer. Callers have to test the result every time.
ZItemTemplateWeapon* ZItemWeapon::GetWeaponTemplate() const
{
    ZGEOM* geom = m_rTemplate ? ZGEOM::RefToPtr(m_rTemplate) : nullptr;
    return geom && geom->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(geom) : nullptr;
}

void ZItemWeapon::SetAmmoTemplate(ZItemTemplateAmmo* ammo)
{
    m_rAmmoTemplate = ammo ? ammo->GetRef() : 0;
}

ZItemTemplateAmmo* ZItemWeapon::GetAmmoTemplate() const
{
    ZGEOM* geom = m_rAmmoTemplate ? ZGEOM::RefToPtr(m_rAmmoTemplate) : nullptr;
    return geom && geom->IsA<ZItemTemplateAmmo>() ? static_cast<ZItemTemplateAmmo*>(geom) : nullptr;
}

// A null point clears the target, since GetTarget reads all zeros as no target. For the same
// reason a point exactly at the origin counts as none.
void ZItemWeapon::SetTarget(const float* point)
{
    for (int k = 0; k < 3; ++k)
        m_vTarget[k] = point ? point[k] : 0.0f;
}

bool ZItemWeapon::GetTarget(float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = m_vTarget[k];
    return m_vTarget[0] != 0.0f || m_vTarget[1] != 0.0f || m_vTarget[2] != 0.0f;
}

void ZItemWeapon::SelectNextWeaponOperation()
{
    if (ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate())
        m_eWeaponOperation = weaponTemplate->SelectNextWeaponOperation(m_eWeaponOperation);
}

ZGEOM* ZItemWeapon::GetMuzzleExitPos()
{
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    return weaponTemplate ? weaponTemplate->m_pMuzzleExit : nullptr;
}

void ZItemWeapon::GetFirePosition(float* mat, float* pos)
{
    ZGEOM* exit = GetMuzzleExitPos();
    if (!exit) {
        mreset(mat);
        pos[0] = pos[1] = pos[2] = 0.0f;
        return;
    }
    exit->GetMatPos(mat, pos);
}

// Turns the muzzle position by the item's root matrix, then adds the root position. With an
// unrotated item at (100, 0, 50) and an exit at (0, 10, 0) the result is (100, 10, 50). Without a
// muzzle exit it is the item's root position.
void ZItemWeapon::GetRootMuzzleExitPos(float (&out)[3])
{
    float m[9];
    float p[3];
    GetFirePosition(m, p);
    float rootMat[9];
    float rootPos[3];
    GetItemRootTM(rootMat, rootPos);
    vmmul(out, p, rootMat);
    for (int k = 0; k < 3; ++k)
        out[k] += rootPos[k];
}

// Only the reading changes; the stored count stays as it is. Code that must respect the endless
// magazine has to ask here and not read the member.
int ZItemWeapon::GetProjectilesInMagazine() const
{
    return g_iInfClip ? 999 : m_lProjectilesInMagazine;
}

int ZItemWeapon::GetProjectilesPerMagazine()
{
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    if (!weaponTemplate)
        return -1;
    // A size of 0 means the template sets none, and the question passes on to the loaded
    // ammunition.
    if (const int count = weaponTemplate->GetDefaultProjectilesPerMagazine())
        return count;
    ZItemTemplateAmmo* ammo = GetAmmoTemplate();
    if (const int count = ammo ? ammo->GetDefaultProjectilesPerMagazine() : 0)
        return count;
    return -1;
}

void ZItemWeapon::SetBulletInChamber(bool chambered)
{
    m_bBulletInChamber = chambered && GetProjectilesInMagazine() != 0;
}

// A weapon that fires no projectiles is always ready. Others need a chambered round and the full
// time between shots: last shot at 10.0 s with 0.5 s between makes it ready from tick 10752.
bool ZItemWeapon::WeaponReady()
{
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    if (!weaponTemplate || !weaponTemplate->CanFireProjectiles())
        return true;
    if (!m_bBulletInChamber)
        return false;
    return NowTicks() >= Ticks(m_fLastShotTime + weaponTemplate->GetTimeBetweenShots());
}

bool ZItemWeapon::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    return itemTemplate && itemTemplate->IsA<ZItemTemplateWeapon>();
}

void ZItemWeapon::ClassInit2()
{
    InitPickup();
}

int ZItemWeapon::ClassCommand(unsigned short id, void* data)
{
    ZItem::ClassCommand(id, data);
    return 0;
}

// Beyond the base copy this takes over the ammunition ref alone; magazine, chamber and trigger
// cycle are not copied here.
void ZItemWeapon::CopyData(const ZGEOM* source)
{
    ZItem::CopyData(source);
    if (source && source->IsA<ZItemWeapon>())
        m_rAmmoTemplate = static_cast<const ZItemWeapon*>(source)->m_rAmmoTemplate;
}

// Each start and end hook runs once per change, because its flag is tested and set before the hook
// is called. Asking for the present state again does nothing, so a second shot in semi-automatic
// needs IS_NORMAL in between.
bool ZItemWeapon::SetState(ITEMSTATE state, CCom*)
{
    if (state == m_eState)
        return true;
    switch (state) {
    case IS_ACTIVATE:
        if (!m_bFiring) {
            m_bFiring = true;
            FireStart();
        }
        break;
    // Ends whatever is running: the trigger first, then a reload, then a chambering. More than one
    // of them can be open, since IS_EXTRA1 and IS_EXTRA2 do not clear the firing flag.
    case IS_NORMAL:
        if (m_bFiring) {
            m_bFiring = false;
            FireEnd();
        }
        if (m_bReloading) {
            m_bReloading = false;
            ReloadEnd();
        }
        if (m_bChambering) {
            m_bChambering = false;
            ChamberEnd();
        }
        break;
    case IS_EXTRA1:
        if (!m_bReloading) {
            m_bReloading = true;
            ReloadStart();
        }
        break;
    case IS_EXTRA2:
        if (!m_bChambering) {
            m_bChambering = true;
            ChamberStart();
        }
        break;
    case IS_SHOW:
        break;
    // Returns here so that the activation below does not bring the hidden weapon straight back.
    case IS_HIDE:
        if (!Inactive(this))
            MakeInactive();
        m_eState = state;
        return true;
    default:
        // Not a weapon's state: it is refused and the weapon keeps its own.
        return false;
    }
    // Any accepted state but IS_HIDE shows the weapon again. The muzzle light is then put out, so
    // that a weapon does not reappear with its flash lit.
    if (Inactive(this)) {
        MakeActive();
        ZGEOM* light = m_rMuzzleLight ? ZGEOM::RefToPtr(m_rMuzzleLight) : nullptr;
        if (light && !Inactive(light))
            light->MakeInactive();
    }
    m_eState = state;
    return true;
}

// Works out how many rounds this pull may fire and leaves the firing to ClassFrameUpdate. A
// release left over from the last pull is cleared first, or it would cancel the new shots.
void ZItemWeapon::FireStart()
{
    m_bFireEnd = false;
    if (!GetAmmoTemplate())
        return;
    switch (m_eWeaponOperation) {
    case WO_MANUAL:
    case WO_SEMIAUTO:
        m_lShotsToFire = 1;
        break;
    case WO_FULLAUTO:
        m_lShotsToFire = GetProjectilesInMagazine();
        break;
    case WO_FULLAUTO3:
        m_lShotsToFire = 3;
        break;
    default:
        break;
    }
    // A burst cannot outrun the magazine: three rounds wanted with two left gives 2. Full
    // automatic with the endless magazine gives 999.
    m_lShotsToFire = std::min(m_lShotsToFire, static_cast<int32_t>(GetProjectilesInMagazine()));
    if (m_lShotsToFire > 0 && m_bBulletInChamber)
        EnableClassCall(16);
    else
        EmptyFire();
}

// Looks for flag 0x10, the same bit as the 16 that FireStart and ClassFrameUpdate pass to switch
// the update on and off.
bool ZItemWeapon::FrameUpdateEnabled()
{
    ZEventBase* events[64];
    const unsigned n = CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        if (events[i] && events[i]->m_bClassCall && (events[i]->m_lEventFlags & 0x10))
            return true;
    }
    return false;
}

// Only leaves a note for the frame update, which drops the remaining shots itself. With the update
// off there is nothing to stop.
void ZItemWeapon::FireEnd()
{
    if (FrameUpdateEnabled())
        m_bFireEnd = true;
}

// Fires at most one round per call, so a time between shots shorter than a frame is held to the
// frame rate. While reloading nothing moves on: pending shots and a noted release wait.
void ZItemWeapon::ClassFrameUpdate()
{
    if (m_bReloading)
        return;
    const int32_t frame = g_pSysInterface ? static_cast<int32_t>(g_pSysInterface->m_lFrameCount) : 0;
    if (frame != m_lLastFrameFired) {
        m_lLastFrameFired = frame;
        m_lNumShotsFiredThisFrame = 0;
    }
    ZGEOM* owner = GetItemOwner();
    // Weapons not held by a player share three shots a frame. The next one finds a count of 3 and
    // waits for a later frame with its pending shots kept. A player's shots add to the count but
    // are not held back.
    if ((!owner || !owner->IsA<ZPlayer>()) && m_lNumShotsFiredThisFrame > 2)
        return;
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    const float between = weaponTemplate ? weaponTemplate->GetTimeBetweenShots() : 0.0f;
    const unsigned long self = GetRef();
    if (m_lShotsToFire > 0 && m_bBulletInChamber) {
        if (NowTicks() >= Ticks(m_fLastShotTime + between)) {
            FireRound();
            // Firing can delete this weapon, so no member may be touched until the ref still leads
            // here.
            if (ZGEOM::RefToPtr(self) != this)
                return;
            if (m_bUseBulletsFromMagazine) {
                --m_lProjectilesInMagazine;
                // A manual weapon needs IS_EXTRA2 and then IS_NORMAL, or a reload, before the next
                // round; the other modes keep the chamber filled.
                if (m_eWeaponOperation == WO_MANUAL)
                    m_bBulletInChamber = false;
            }
            ++m_lNumShotsFiredThisFrame;
            --m_lShotsToFire;
            m_fLastShotTime = static_cast<float>(NowTicks()) / 1024.0f;
        }
    } else if (GetProjectilesInMagazine() == 0) {
        m_bBulletInChamber = false;
    }
    // True once the previous frame is later than the shot. A shot in frame N keeps its light
    // through N+1, and N+2 puts it out.
    const bool lightBurnt = PrevTicks() > Ticks(m_fLastShotTime);
    if (lightBurnt) {
        ZGEOM* light = m_rMuzzleLight ? ZGEOM::RefToPtr(m_rMuzzleLight) : nullptr;
        if (light && !Inactive(light))
            light->MakeInactive();
    }
    // The update has to outlive the last shot until the light is out, as this is where a spent
    // flash is switched off.
    if (m_lShotsToFire == 0 && lightBurnt)
        DisableClassCall(16);
    // Handled after the firing step, so a quick tap still gets its round out if the weapon is due.
    // What is left of a burst is dropped.
    if (m_bFireEnd) {
        m_lShotsToFire = 0;
        if (GetProjectilesInMagazine() == 0)
            m_bBulletInChamber = false;
        m_bFireEnd = false;
    }
}

namespace {

// The slide and clip copies: set the first and last animation frame, then play.
void PlayCopy(ZItemWeapon& weapon, unsigned long ref, int32_t first, int32_t last)
{
    ZGEOM* copy = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!copy)
        return;
    // The frame range has to be in place before the copy is activated. Both numbers are passed by
    // address and live only for the length of this call.
    weapon.SendCommand(copy, 2058, &first);
    weapon.SendCommand(copy, 2059, &last);
    weapon.SendCommand(copy, ZItemWeapon::m_msgActivate.Id(), &weapon);
}

}  // namespace

void ZItemWeapon::ReloadStart()
{
    // Goes to the base class directly, because this runs inside the weapon's own SetState.
    ZItem::SetState(IS_EXTRA1, nullptr);
    ReloadStartActivateAnimation();
}

void ZItemWeapon::ReloadStartActivateAnimation()
{
    PlayCopy(*this, m_rSlide, 4, -1);
    ZGEOM* owner = GetItemOwner();
    // An owner under a controller gets the slide animation but not the clip, which is neither
    // shown nor played.
    if (owner && owner->IsA<ZCTRLIKLNKOBJ>() && static_cast<ZCTRLIKLNKOBJ*>(owner)->GetController() != 0)
        return;
    ZGEOM* clip = m_rClip ? ZGEOM::RefToPtr(m_rClip) : nullptr;
    // The clip copy may be inactive between reloads and has to be shown before it is played.
    if (clip && Inactive(clip))
        clip->MakeActive();
    PlayCopy(*this, m_rClip, 4, -1);
}

// Adds no rounds itself: the magazine count must be set before IS_NORMAL arrives, or the chamber
// stays empty.
void ZItemWeapon::ReloadEnd()
{
    SetBulletInChamber(true);
    ZItemTemplateWeapon* weaponTemplate = GetWeaponTemplate();
    const float between = weaponTemplate ? weaponTemplate->GetTimeBetweenShots() : 0.0f;
    // Sets the last shot back so that the weapon is ready 102 ticks, about 0.1 s, from now,
    // whatever its rate. At tick 10240 with 0.5 s between shots, 10240 - 512 + 102 = 9830, and
    // 9830 + 512 = 10342.
    m_fLastShotTime = static_cast<float>(NowTicks() - Ticks(between) + 102) / 1024.0f;
}

void ZItemWeapon::ChamberStart()
{
    if (GetProjectilesInMagazine() != 0)
        ZItem::SetState(IS_EXTRA2, nullptr);
}

// With an empty magazine neither the state nor the chamber changes. Otherwise the round is
// chambered without being taken off the count; ClassFrameUpdate does that when it is fired.
void ZItemWeapon::ChamberEnd()
{
    if (GetProjectilesInMagazine() == 0)
        return;
    ZItem::SetState(IS_NORMAL, nullptr);
    m_bBulletInChamber = true;
}

void ZItemWeapon::FireRoundActivateAnimation()
{
    // The count drops only after FireRound returns, so during a shot 1 means the last round is
    // leaving, and the slide then stops at frame 1 instead of 3.
    PlayCopy(*this, m_rSlide, 0, GetProjectilesInMagazine() == 1 ? 1 : 3);
}
