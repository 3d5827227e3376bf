/*
 * Traces the player's aim from the camera, feeds the laser sight its lines and answers small
 * questions about firing and reloading. UpdateAimColi refreshes the shared aim line,
 * UpdateAimingAtTarget copies its hit into the last target, and the shot code reads the same line
 * for its aim points. ControlSpecialWeapons adds the laser lines first and then passes the weapon
 * on to the handling by kind, whose answer it returns.
 */
#include "game/player/tk3weaponscontrol.h"

#include "engine/events/basecamera.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "host/mods/api/apihooks.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/tesker3.h"
#include "game/player/tk3inventory.h"
#include "game/player/cameras/tk3camera.h"

#include <initializer_list>

namespace {

constexpr uint32_t kCollides = 2;  // geom-control bit: the geom takes part in line tests
constexpr float kAimLineLength = 10000.0f;
constexpr float kLaserLength = 4000.0f;
constexpr unsigned kHandItemDrop = 9;

// Clears a geom's collision bit for the length of a test and sets it back after.
struct CollisionOff {
    // Remembers whether the bit was set, so a geom that was already out of line tests stays out
    // afterwards. If two guards hold the same geom, the second finds the bit clear and leaves the
    // restoring to the first. A null geom makes the guard do nothing.
    explicit CollisionOff(ZGEOM* geom)
        : m_pBase(geom ? geom->m_pBaseGeom : nullptr), m_bWas(m_pBase && (m_pBase->GetControl() & kCollides))
    {
        if (m_bWas)
            m_pBase->SetControl(0, kCollides);
    }
    ~CollisionOff()
    {
        if (m_bWas)
            m_pBase->SetControl(kCollides, 0);
    }
    CollisionOff(const CollisionOff&) = delete;
    CollisionOff& operator=(const CollisionOff&) = delete;
    // Declared before m_bWas because the constructor sets m_bWas through this pointer, and members
    // are initialized in declaration order.
    ZBaseGeom* m_pBase;
    bool m_bWas;
};

ZCAMERA* PlayerCamera(ZTesker3* player)
{
    return player && player->m_pCameraController ? player->m_pCameraController->Camera() : nullptr;
}

// The muzzle's place in world space and the barrel's direction.
void Muzzle(ZItemWeapon* weapon, float* at, float* along)
{
    float m[9], p[3], root[9], rootPos[3];
    weapon->GetFirePosition(m, p);
    weapon->GetItemRootTM(root, rootPos);
    float world[9];
    // The fire position is relative to the item's root: its rotation is combined with the root's,
    // and its offset is rotated by the root and then moved by the root's place.
    mmmul(world, m, root);
    vmmul(at, p, root);
    for (int k = 0; k < 3; ++k)
        at[k] += rootPos[k];
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    vmmul(along, forward, world);
    const float len = vlen(along);
    // Divides out any scale in the matrices; a direction of zero length falls back to +z.
    for (int k = 0; k < 3; ++k)
        along[k] = len > 0.0f ? along[k] / len : forward[k];
}

}  // namespace

ZTK3WeaponsControl::~ZTK3WeaponsControl() = default;

bool ZTK3WeaponsControl::IsFiringWeapon() const
{
    return m_pPlayer && m_pPlayer->GetRHandWeapon() && (m_lFlags & kFireHeld) != 0;
}

void ZTK3WeaponsControl::ResetFireWeapon()
{
    if (m_pPlayer) {
        for (ZItem* item : {m_pPlayer->GetRHandItem(), m_pPlayer->GetLHandItem()})
            if (item && item->IsA<ZItemWeapon>() && item->GetState() == IS_ACTIVATE)
                item->SetState(IS_NORMAL, nullptr);
    }
    // Only the first fire input's bits change: 0x2045 (use enabled, pressed, held before, held)
    // becomes 0x2010 (use enabled, released). The shot-wait bit survives and is left to the timer
    // in ControlWeapon.
    m_lFlags = uint16_t((m_lFlags & ~(kFireHeld | kFireHeldBefore | kFirePressed)) | kFireReleased);
}

void ZTK3WeaponsControl::UpdateAimingAtTarget()
{
    // While the player does not aim, the last target keeps its value.
    if (m_pPlayer && m_pPlayer->IsAiming() && m_pAimLine)
        m_pAimLastTarget = ZGEOM::RefToPtr(m_pAimLine->m_rHit);
}

void ZTK3WeaponsControl::UpdateAimColi()
{
    ZCAMERA* camera = PlayerCamera(m_pPlayer);
    if (!camera || !m_pAimLine || !g_pSysInterface)
        return;
    const TIMETYPE now = g_pSysInterface->m_FrameTime;
    if (now.secs == m_pAimLine->m_UpdateTime.secs)
        return;
    float m[9], p[3];
    camera->GetRootTM(m, p);
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    float view[3];
    vmmul(view, forward, m);
    // Outside the scope the line starts the camera's target distance ahead, so nothing nearer to
    // the camera can stop it. The end is measured from the camera too: with a target distance of
    // 300 the line is 9700 long.
    const float start = m_pPlayer->IsInScopeMode() ? 0.0f : camera->m_fTargetLen;
    for (int k = 0; k < 3; ++k) {
        m_pAimLine->m_vStart[k] = p[k] + view[k] * start;
        m_pAimLine->m_vEnd[k] = p[k] + view[k] * kAimLineLength;
    }
    // Both guards live to the end of the function, so the line ignores the player and a hostage
    // during Update and their bits return afterwards.
    CollisionOff player(m_pPlayer);
    CollisionOff shield(m_pPlayer->m_pHumanShieldVictim);
    m_pAimLine->Update();
}

bool ZTK3WeaponsControl::ControlSpecialWeapons(ZItemWeapon* weapon, ZItemTemplateWeapon* weaponTemplate)
{
    if (!m_pPlayer || !weapon || m_pPlayer->CurrentLnkActionId() != 0)
        return false;
    auto* game = weaponTemplate && weaponTemplate->IsA<ZTK3ItemTemplateWeapon>()
                     ? static_cast<ZTK3ItemTemplateWeapon*>(weaponTemplate)
                     : nullptr;
    if (game && game->GetLaserIndicator() && !m_pPlayer->IsInScopeMode() && g_pEngineData)
        LaserSightLines(weapon);
    return ControlItemByKind(weapon, ZTK3Inventory::GetItemType(weapon));
}

// Relies on its caller for a player and for the engine data; it checks neither.
void ZTK3WeaponsControl::LaserSightLines(ZItemWeapon* weapon)
{
    int ref = 0;
    g_pEngineData->GetSceneCom()->GetVal("rLaserAim", &ref);
    ZGEOM* geom = ZGEOM::RefToPtr(unsigned(ref));
    if (!geom || !geom->IsA<ZLaserAim>())
        return;
    auto* laser = static_cast<ZLaserAim*>(geom);
    // The left weapon gets a line only while a dual-weapons master is set, and not when it is the
    // weapon already listed, which would add the same line twice.
    ZItemWeapon* left = m_pPlayer->m_pDualWeaponsMaster ? m_pPlayer->GetLHandWeapon() : nullptr;
    if (left == weapon)
        left = nullptr;
    ZItemWeapon* weapons[2] = {weapon, left};
    const int count = left ? 2 : 1;
    float rootMat[9], rootPos[3];
    m_pPlayer->GetRootTM(rootMat, rootPos);
    for (int i = 0; i < count; ++i) {
        float at[3], along[3], end[3];
        Muzzle(weapons[i], at, along);
        if (m_pPlayer->IsAiming()) {
            for (int k = 0; k < 3; ++k)
                end[k] = at[k] + along[k] * kLaserLength;
            // In first person the second weapon's line ends on the camera's view instead of along
            // its own barrel.
            ZCAMERA* camera = i == 1 && m_pPlayer->IsFirstPersonCamera() ? PlayerCamera(m_pPlayer) : nullptr;
            if (camera) {
                float m[9], p[3], view[3];
                const float forward[3] = {0.0f, 0.0f, 1.0f};
                camera->GetRootTM(m, p);
                vmmul(view, forward, m);
                for (int k = 0; k < 3; ++k)
                    end[k] = p[k] + view[k] * kLaserLength;
            }
        } else {
            // Not aiming: a short line to a point ahead of the body, the two weapons' points
            // 15 apart side by side.
            const float ahead[3] = {0.0f, 0.0f, 40.0f};
            const float across[3] = {count == 2 ? (i == 0 ? -7.5f : 7.5f) : 0.0f, 0.0f, 0.0f};
            float forward[3], side[3];
            vmmul(forward, ahead, rootMat);
            vmmul(side, across, rootMat);
            // Length of the rotated 40 over 40 is the root matrix's scale. Dividing the side
            // offset by it keeps the points 15 apart: at scale 2 the offset 7.5 becomes 15 and is
            // halved again, while the distance ahead stays scaled at 80.
            const float scale = vlen(forward) / 40.0f;
            for (int k = 0; k < 3; ++k)
                end[k] = rootPos[k] + forward[k] + (scale > 0.0f ? side[k] / scale : side[k]);
        }
        laser->AddAim(at, end);
    }
}

Animation::Header* ZTK3WeaponsControl::GetRHandReloadAnim()
{
    if (!m_pPlayer)
        return m_RHandWeaponInfo.m_pReloadAnim;
    ZItem* item = m_pPlayer->GetRHandItem();
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    const bool oneHand = itemTemplate && itemTemplate->GetItemSize() == ITEMSIZE_LARGE &&
                         m_RHandWeaponInfo.m_pOneHandAnim && !m_pPlayer->CheckActionQueueForId(kHandItemDrop);
    // Rewritten on each request, so the flag matches the animation returned.
    m_pPlayer->m_bOneHandReload = oneHand;
    return oneHand ? m_RHandWeaponInfo.m_pOneHandAnim : m_RHandWeaponInfo.m_pReloadAnim;
}
