#include "engine/events/projectile.h"

#include "engine/actors/player.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/gamestats.h"

namespace {

const ZRoutineRegistration<ZProjectile> s_Registration("ZGEOM_Projectile", "Projectile", "ZGEOM", 0x30);

}  // namespace

ZProjectileBase::ZProjectileBase()
    : m_msgActivate(g_pEngineData ? g_pEngineData->RegisterZMsg("Activate", 0, nullptr, 0) : 0)
{
}

int ZProjectileBase::Command(unsigned short id, void* data)
{
    if (id == m_msgActivate && id && data) {
        Reset();
        SetProjectileInfo(static_cast<const CProjectileActivate*>(data));
    }
    return 0;
}

void ZProjectileBase::Reset()
{
    m_Info.m_rShooter = 0;
    m_Info.m_rWeapon = 0;
    m_bHasTarget = false;
}

void ZProjectileBase::SetTarget(const float* point)
{
    for (int k = 0; k < 3; ++k)
        m_Info.m_vTarget[k] = point[k];
    m_bHasTarget = true;
}

void ZProjectileBase::SetProjectileInfo(const CProjectileActivate* info)
{
    m_Info = *info;
    m_Info.m_vTarget[0] = m_Info.m_vTarget[1] = m_Info.m_vTarget[2] = 0.0f;
    ZGEOM* shooter = info->m_rShooter ? ZGEOM::RefToPtr(static_cast<unsigned long>(info->m_rShooter)) : nullptr;
    m_bShooterIsPlayer = shooter && shooter->IsA<ZPlayer>();
    if (info->m_vTarget[0] != 0.0f || info->m_vTarget[1] != 0.0f || info->m_vTarget[2] != 0.0f)
        SetTarget(info->m_vTarget);
    ++m_lActivations;
    if (g_pGameData)
        if (ZGameStats* stats = g_pGameData->GetStats())
            stats->IncreaseCurrentShotCount();
}
