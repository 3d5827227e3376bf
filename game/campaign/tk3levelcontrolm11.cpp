#include "game/campaign/tk3levelcontrolm11.h"

#include "engine/foundation/sharedcom.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/weaponenums.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/foundation/sysinterface.h"
#include "game/actors/hflowm11.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/knifethrower.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"

namespace {

const ZLevelControlRegistration<ZTK3LevelControlM11> s_M11Registration("ZBoxPrimitive_LevelControlM11", "LevelControlM11");

}  // namespace

void ZTK3LevelControlM11::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M11");
    if (g_pEngineData && g_pEngineData->GetSceneCom())
        g_pEngineData->GetSceneCom()->SetVal("CutDeathM11", int(m_pGeom ? m_pGeom->GetRef() : 0), eCOMTypeGRef);
    m_msgEscapeCutEnd = LevelMission::MessageId("evM11_EscapeCutEnd");
}

void ZTK3LevelControlM11::Init2()
{
    ZTK3LevelControl::Init2();
    int crowd = 0;
    m_rCrowd = g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowd) ? unsigned(crowd) : 0;
}

ZHFlowM11* ZTK3LevelControlM11::GetCrowd() const
{
    ZGEOM* geom = m_rCrowd ? ZGEOM::RefToPtr(m_rCrowd) : nullptr;
    return geom && geom->IsA<ZHFlowM11>() ? static_cast<ZHFlowM11*>(geom) : nullptr;
}

void ZTK3LevelControlM11::AddItemForColiCheck(unsigned long item, ZTK3Actor* actor, float distance)
{
    if (!item || !actor || distance == 0.0f)
        return;
    for (SColiCheck& check : m_aColiChecks) {
        if (check.m_rItem == 0) {
            check = SColiCheck{item, actor, distance};
            return;
        }
    }
}

void ZTK3LevelControlM11::RemoveItemForColiCheck(unsigned long item)
{
    for (SColiCheck& check : m_aColiChecks)
        if (item && check.m_rItem == item)
            check = SColiCheck{};
}

void ZTK3LevelControlM11::ActivateColiForActor(ZTK3Actor* actor)
{
    if (actor && actor == m_pArranger)
        m_bArrangerColi = true;
    if (actor && actor == m_pAngel)
        m_bAngelColi = true;
}

void ZTK3LevelControlM11::DeActivateColiForActor(ZTK3Actor* actor)
{
    if (actor && actor == m_pArranger)
        m_bArrangerColi = false;
    if (actor && actor == m_pAngel)
        m_bAngelColi = false;
}

void ZTK3LevelControlM11::ThrowKnife(unsigned long knife)
{
    ZGEOM* geom = knife ? ZGEOM::RefToPtr(knife) : nullptr;
    auto* weapon = geom && geom->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(geom) : nullptr;
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    if (!weaponTemplate || weaponTemplate->GetWeaponType() != WT_KNIFE)
        return;
    ZGEOM* owner = weapon->GetItemOwner();
    auto* actor = owner && owner->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(owner) : nullptr;
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    ZTesker3* player = data ? data->m_pTesker : nullptr;
    if (!actor || !player)
        return;
    float point[3] = {};
    player->GetRootPoint(point);
    point[1] += 100.0f;
    auto* routine = dynamic_cast<ZKnifeThrower*>(weapon->AddEvent("ZGEOM_KnifeThrower"));
    if (!routine)
        return;
    if (actor->GetRHandItem() == weapon)
        actor->SlipRHandItem();
    else if (actor->GetLHandItem() == weapon)
        actor->SlipLHandItem();
    routine->m_rOwner = actor->GetRef();
    routine->SetTarget(point);
}

void ZTK3LevelControlM11::RemoveFromWaterBox(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    ZWaterBoxManager* boxes = ZWaterBoxManager::Instance();
    if (ZWaterBox* box = geom && boxes ? boxes->Find(geom) : nullptr)
        box->Remove(ref);
}

float ZTK3LevelControlM11::KarokeTimePlayed() const
{
    if (m_fKaraokeStart < 0.0f || !g_pSysInterface)
        return 0.0f;
    return float(g_pSysInterface->m_FrameTime.secs) / 1024.0f - m_fKaraokeStart;
}

void ZTK3LevelControlM11::DisableCrowdFrameupdate(bool off)
{
    ZGEOM* crowd = m_rCrowd ? ZGEOM::RefToPtr(m_rCrowd) : nullptr;
    if (!crowd)
        return;
    if (off)
        crowd->DisableClassCall(ZEventBase::kFrameUpdate);
    else
        crowd->EnableClassCall(ZEventBase::kFrameUpdate);
}
