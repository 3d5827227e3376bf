#include "engine/scene/timeoutdelete.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/geom.h"

namespace {
const ZRoutineRegistration<CTimeOutDelete> s_Registration("ZGEOM_TimeOutDelete", "TimeOutDelete", "ZGEOM", 1);
}  // namespace

void CTimeOutDelete::Init()
{
    if (m_bStartAtInit && m_pGeom && !(m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
        StartCountdown();
}

void CTimeOutDelete::StartCountdown()
{
    m_tDeadline.secs = g_pSysInterface->m_FrameTime.secs + static_cast<int32_t>(m_fTimeOut * 1024.0f);
    ActivateFrameUpdate(false);
}

int CTimeOutDelete::Command(unsigned short id, void*)
{
    if (id == m_nRestartMessage)
        StartCountdown();
    return 0;
}

void CTimeOutDelete::FrameUpdate()
{
    if (g_pSysInterface->m_FrameTime.secs < m_tDeadline.secs || !m_pGeom)
        return;
    switch (m_eOperation) {
    case TO_DEACTIVATE: {
        DeactivateFrameUpdate();
        ZGEOM* geom = m_pGeom;
        geom->MakeInactive();
        if (geom->IsA<ZAllocMany>()) {
            auto* member = static_cast<ZAllocMany*>(geom);
            if (!member->IsMember() || !member->m_pOwner)
                ZFatalTrap("CTimeOutDelete: pool '%s' is not a member", geom->m_pBaseGeom->DisplayName());
            ++member->m_pOwner->m_nFreeCount;
        }
        break;
    }
    case TO_DELETE:
        DeactivateFrameUpdate();
        m_pGeom->Delete();
        break;
    default:
        break;
    }
}

bool CTimeOutDelete::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    Reset();
    return ok;
}
