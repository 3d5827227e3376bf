// ZTesker3: the armed bombs (bombs let go of, up to three) and the remote trigger that sets off
// the first one in its range.
#include "game/player/tesker3.h"

#include "engine/foundation/sysinterface.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3itembomb.h"

#include <cmath>

namespace {

ZMessageResolver s_msgExplodeBomb("TK3ExplodeBomb");

constexpr float kTriggerRange = 2500.0f;
constexpr float kUpgradedTriggerRange = 5000.0f;

}  // namespace

void ZTesker3::ArmBomb(ZTK3ItemBomb* bomb)
{
    if (!bomb || m_aCarriedBombs.Count() >= m_aCarriedBombs.kCapacity)
        return;
    for (int i = 0; i < m_aCarriedBombs.Count(); ++i)
        if (m_aCarriedBombs[i] == bomb)
            return;
    m_aCarriedBombs[m_aCarriedBombs.m_iCount++] = bomb;
}

void ZTesker3::RemoveBombFromArmedArray(ZTK3ItemBomb* bomb)
{
    for (int i = 0; i < m_aCarriedBombs.Count(); ++i) {
        if (m_aCarriedBombs[i] != bomb)
            continue;
        m_aCarriedBombs[i] = m_aCarriedBombs[m_aCarriedBombs.Count() - 1];
        m_aCarriedBombs[--m_aCarriedBombs.m_iCount] = nullptr;
        return;
    }
}

void ZTesker3::BombPosition(ZTK3ItemBomb* bomb, float* out)
{
    float mat[9], pos[3];
    bomb->GetMainItemRootTM(mat, pos);
    ZGEOM* owner = bomb->GetItemOwner();
    // A bomb an actor carries outside his hands goes with his root; its centre stays its own.
    if (owner && owner->IsA<ZTK3Actor>()) {
        auto* actor = static_cast<ZTK3Actor*>(owner);
        if (actor->GetRHandItem() != bomb && actor->GetLHandItem() != bomb)
            actor->GetRootTM(mat, pos);
    }
    float centre[3] = {0.0f, 0.0f, 0.0f}, turned[3];
    if (bomb->m_pBaseGeom)
        bomb->m_pBaseGeom->GetCen(centre);
    vmmul(turned, centre, mat);
    out[0] = pos[0] + turned[0];
    out[1] = pos[1] + turned[1];
    out[2] = pos[2] + turned[2];
}

void ZTesker3::StartActionActivateRemoteBomb()
{
    if (CurrentLnkActionId() != 0)
        return;
    if (Animation::Header* trigger = Anim("/Weapon/UB_Trigger_Bomb")) {
        // The trigger's press is timed from here (no second detonation within a second).
        m_ttLastAttackTime = g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE(0);
        ActivateAnimSegment(trigger, 1, 0.0f, -1.0f, 1.0f);
    }
    // The campaign's suitcase record of the remote trigger: its upgrade bit 0x10 gives the longer range.
    sSuitcaseItem record{};
    const ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const bool upgraded = game &&
                          game->m_LevelLinking.GetSuitcaseItem(int(ETK3ItemType::Equip_BombRemote_01), record) &&
                          (record.upgrade_mask & 0x10u) != 0;
    const float range = upgraded ? kUpgradedTriggerRange : kTriggerRange;
    float mat[9], pos[3];
    GetRootTM(mat, pos);
    for (int i = 0; i < m_aCarriedBombs.Count(); ++i) {
        ZTK3ItemBomb* bomb = m_aCarriedBombs[i];
        if (!bomb)
            continue;
        float at[3];
        BombPosition(bomb, at);
        const float d[3] = {at[0] - pos[0], at[1] - pos[1], at[2] - pos[2]};
        if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= range) {
            bomb->SendCommandRecursive(s_msgExplodeBomb.Id(), nullptr, this);
            RemoveBombFromArmedArray(bomb);
            return;
        }
        if (ZOSD* osd = ZOSD::Instance())
            osd->AddInfo("AllLevels/Info/BombDistance", 0);
    }
}
