// The lock of a door: its keys, lock picking, the keyhole, shots at the lock and shots through the
// door.
#include "game/objects/door.h"

#include "engine/events/action.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/player/tesker3.h"
#include "game/player/items/tk3itemweaponcustom.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {


}  // namespace

// Looks for a carried item whose name occurs anywhere in keyText, ignoring case, so one text can
// name several keys. The first hit ends the search. Without a carrier, a text or an inventory the
// answer is no.
bool CDoorBase::IsItemInInventory(ZGEOM* carrier, const char* keyText, bool byTemplate)
{
    if (!carrier || !keyText)
        return false;
    REFTAB* items = InventoryListOf(carrier, GetBaseGeom());
    if (!items)
        return false;
    for (int i = 0; i < items->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(items->GetRefNr(i));
        if (!geom || !geom->IsA<ZItem>())
            continue;
        const char* name = nullptr;
        if (byTemplate) {
            ZGEOM* item = ZGEOM::RefToPtr(static_cast<ZItem*>(geom)->m_rTemplate);
            name = item ? item->m_pBaseGeom->DisplayName() : "<NONAME>";
        } else {
            name = geom->m_pBaseGeom->DisplayName();
            // Only what follows the last '!' is compared: a name such as "a!b" is looked up as
            // "b".
            if (const char* bang = SDL_strrchr(name, '!'))
                name = bang + 1;
        }
        // An empty name would be found in every text, so it must not reach the search.
        if (name[0] && SDL_strcasestr(keyText, name))
            return true;
    }
    return false;
}

// Everyone but a ZTesker3 passes, a null geom included. A ZTesker3 needs a matching item, and
// fails when the door names no keys.
bool CDoorBase::CanLockUnlock(ZGEOM* geom)
{
    if (!geom || !geom->IsA<ZTesker3>())
        return true;
    const char* keys = m_sKeyItems.GetText();
    return keys && keys[0] && IsItemInInventory(geom, keys, false);
}

bool CDoorBase::RequestPickLock(ZGEOM* requester)
{
    if (!requester || !requester->IsA<ZTesker3>() || !g_pSysInterface)
        return false;
    // Progress adds up over the calls, by a random amount each time, until it reaches the required
    // amount. With a multiplier of 10 a HARD lock needs 7, or 5.25 with upgrade bit 2 and 3.5 with
    // bit 8; bit 2 wins when both are set.
    m_fPickLockProgress += g_pSysInterface->FRand(__FILE__, __LINE__);
    float required = static_cast<ZTesker3*>(requester)->m_fLockPickTimeMultiplier;
    required *= m_eLockPickable == HARD ? 0.7f : 0.3f;
    // The level's lock pick, when the suitcase brought one, shortens the work.
    constexpr int kLockPickItem = 1;
    sSuitcaseItem pick;
    const ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (game && game->m_LevelLinking.GetSuitcaseItem(kLockPickItem, pick)) {
        if (pick.upgrade_mask & (uint64_t(1) << 2))
            required *= 0.75f;
        else if (pick.upgrade_mask & (uint64_t(1) << 8))
            required *= 0.5f;
    }
    return required <= m_fPickLockProgress;
}

void CDoorBase::ShowAction()
{
    if (m_pAction)
        m_pAction->Show();
}

void CDoorBase::PickLockRequest(SPickLockRequest& request)
{
    ZGEOM* requester = ZGEOM::RefToPtr(request.m_rRequester);
    // Picking is for a lock the requester has no key to. A holder of the key, an unlocked door or
    // an unpickable lock falls through to the end and is finished at once.
    if (m_eLockPickable != IMPOSSIBLE && Flag(kLocked) && !CanLockUnlock(requester)) {
        if (m_eDoorState == DS_OPEN || m_eDoorState == DS_OPENING) {
            SetFlag(kLocked, false);
            ShowAction();
            request.m_bFinished = 1;
        } else if (request.m_bAttempt == 1) {
            request.m_bFinished = 0;
            if (Flag(kBeingLockpicked) && RequestPickLock(requester)) {
                ShowAction();
                SetFlag(kLocked, false);
                RequestOpen(requester);
                // Cleared after RequestOpen, which sends the player MSG_PICKLOCKSTOP only while
                // this flag is still set.
                SetFlag(kBeingLockpicked, false);
                request.m_bFinished = 1;
            }
        }
        return;
    }
    request.m_bFinished = 1;
    if (Flag(kLocked) && requester && CanLockUnlock(requester))
        ShowAction();
}

void CDoorBase::GetKeyholePos(float* out)
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    // Only a door with a single part has a leaf to measure; otherwise the point is 90 above the
    // bottom centre of the host's own box.
    ZGEOM* part = m_Parts.Count() == 1 ? ZGEOM::RefToPtr(m_Parts.GetRefNr(0)) : nullptr;
    if (!part) {
        float c[3], s[3];
        host->GetCen(c);
        host->GetSize(s);
        out[0] = c[0];
        out[1] = c[1] - s[1] + 90.0f;
        out[2] = c[2];
        return;
    }
    float c[3], s[3];
    part->GetCen(c);
    part->GetSize(s);
    // Everything in the host's frame, so that a turned door keeps its keyhole on its leaf: on the
    // lock side across the door, 10 in from the free edge, 90 above the part's bottom.
    float bottom[3] = {c[0], c[1] - s[1], c[2]};
    part->GetRootPoint(bottom);
    host->GetLocalPoint(bottom);
    part->GetRootPoint(c);
    host->GetLocalPoint(c);
    float up[3] = {0.0f, 1.0f, 0.0f};
    host->GetLocalVect(up);
    float w[3];
    vcross(w, RefAxis(), up);
    // The distance runs from the host's origin, with the hinge taken to be there, so twice the
    // centre's distance is the free edge. A centre at −50 gives −100, then −90.
    float k = 2.0f * (w[0] * c[0] + w[1] * c[1] + w[2] * c[2]);
    k = k < 0.0f ? k + 10.0f : k - 10.0f;
    const float height = up[0] * bottom[0] + up[1] * bottom[1] + up[2] * bottom[2] + 90.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = w[i] * k + up[i] * height;
}

void CDoorBase::PeekKeyHole(SPeekKeyHoleRequest& request)
{
    if (m_eDoorState != DS_CLOSED) {
        request.m_bDoorNotClosed = 1;
        return;
    }
    request.m_bDoorNotClosed = 0;
    ZGEOM* host = GetBaseGeom();
    ZGEOM* viewer = ZGEOM::RefToPtr(request.m_rViewer);
    if (!host || !viewer)
        return;
    float k[3];
    GetKeyholePos(k);
    float up[3] = {0.0f, 1.0f, 0.0f};
    host->GetLocalVect(up);
    float at[3];
    viewer->GetWorldPosition(at);
    host->GetLocalPoint(at);
    const float* axis = RefAxis();
    const float s = axis[0] * at[0] + axis[1] * at[1] + axis[2] * at[2];
    // The camera looks away from the viewer, through the door: a viewer on the axis' positive side
    // gets the negative direction. The camera then sits 10 beyond the keyhole on the far side.
    const float sign = s > 0.0f ? -1.0f : 1.0f;
    float dir[3] = {axis[0] * sign, axis[1] * sign, axis[2] * sign};
    float pos[3];
    for (int i = 0; i < 3; ++i)
        pos[i] = k[i] + 10.0f * dir[i];
    float mat[9];
    createmat(mat, dir, up);
    host->GetRootPoint(pos);
    float root[9];
    mreset(root);
    host->GetRootMat(root);
    // The camera matrix was built in the host's frame; the host's root matrix turns it to the
    // world, as GetRootPoint did for the position.
    mmmul(request.m_mCameraMat, mat, root);
    for (int i = 0; i < 3; ++i)
        request.m_vCameraPos[i] = pos[i];
}

void CDoorBase::ShotAtLock(const SProjectileHit& hit)
{
    ZGEOM* host = GetBaseGeom();
    if (!host || !hit.m_pColi)
        return;
    float at[3] = {hit.m_pColi->m_vHit[0], hit.m_pColi->m_vHit[1], hit.m_pColi->m_vHit[2]};
    host->GetLocalPoint(at);
    float keyhole[3];
    GetKeyholePos(keyhole);
    if (vdist(at, keyhole) >= 20.0f || (m_eDoorState != DS_CLOSED && m_eDoorState != DS_CLOSING))
        return;
    ZGEOM* shooter = ZGEOM::RefToPtr(hit.m_rShooter);
    if (m_eShotResponse == OPEN) {
        SetFlag(kLocked, false);
        // Must be set before RequestOpen, which reads and clears it to choose the fast swing.
        SetFlag(kOpenedByShot, true);
        RequestOpen(shooter);
    } else if (m_eShotResponse == UNLOCK) {
        // UNLOCK takes two hits on a locked door: the first releases the lock, the next opens.
        if (Flag(kLocked)) {
            SetFlag(kLocked, false);
        } else {
            SetFlag(kOpenedByShot, true);
            RequestOpen(shooter);
        }
    }
}

// Returns 1 for magnum, 2 for armour piercing and 0 for anything else. A custom weapon is judged
// by its upgrades alone, magnum first, and other weapons by the name of their ammo template.
int CDoorBase::AmmoClass(ZGEOM* weapon)
{
    if (!weapon)
        return 0;
    if (weapon->IsA<ZTK3ItemWeaponCustom>()) {
        const auto* custom = static_cast<ZTK3ItemWeaponCustom*>(weapon);
        if (custom->IsUpgradeInList(ZTK3ItemWeaponCustom::UT_AmmoMagnum))
            return 1;
        return custom->IsUpgradeInList(ZTK3ItemWeaponCustom::UT_AmmoArmorPiercing) ? 2 : 0;
    }
    if (!weapon->IsA<ZItemWeapon>())
        return 0;
    ZGEOM* ammo = static_cast<ZItemWeapon*>(weapon)->GetAmmoTemplate();
    const char* name = ammo ? ammo->m_pBaseGeom->DisplayName() : "";
    return SDL_strcasecmp(name, "Ammo_Magnum_01") == 0 || SDL_strcasecmp(name, "Ammo_Magnum_02") == 0 ? 1 : 0;
}

void CDoorBase::CanPenetrate(SCanPenetrate& query)
{
    if (!query.m_pWeapon)
        return;
    const int ammo = AmmoClass(query.m_pWeapon);
    switch (m_ePenetrableBy) {
    case PALL:
        --query.m_nHits;
        query.m_bAnswer = 1;
        break;
    case PUPGRADEDAMMO:
        // Armour piercing passes up to a count of 2 and magnum up to 1, so at m_nHits 2 only class
        // 2 gets through.
        query.m_bAnswer = (ammo == 2 && query.m_nHits <= 2) || (ammo == 1 && query.m_nHits <= 1) ? 1 : 0;
        break;
    default:
        query.m_bAnswer = 0;
        break;
    }
}
