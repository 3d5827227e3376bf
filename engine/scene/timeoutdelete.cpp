/*
 * Ends the life of the object it is attached to once a deadline in frame time has passed. Init or
 * the restart message sets the deadline through StartCountdown, which also turns on frame updates;
 * FrameUpdate then waits for the deadline and deactivates or deletes the object.
 */
#include "engine/scene/timeoutdelete.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

namespace {

const ZRoutineRegistration<CTimeOutDelete> s_Registration("ZGEOM_TimeOutDelete", "TimeOutDelete", "ZGEOM", 1);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const ZEnumItem kOperation[] = {{nullptr, 0, "TO_DEACTIVATE"}, {&kOperation[0], 1, "TO_DELETE"}};
// Each item links back to the one before it, so the enum starts from the last item.
const ZEnumInfo s_OperationInfo = {&kOperation[1], "EOperation", 4};

// In order: time-out, restart message, start at init, operation, deadline.
const RTP::ZPropertyBase s_Deadline = {nullptr, nullptr, kSaveStream, kMember<&CTimeOutDelete::m_tDeadline>};
// Each property points to the one after it, so the chain is defined from its tail and Info starts
// at s_TimeOut.
const RTP::ZPropertyBase s_Operation = {&s_Deadline, nullptr, kSceneStream,
                                        RTP::kEnum<&CTimeOutDelete::m_eOperation, s_OperationInfo>};
const RTP::ZPropertyBase s_StartAtInit = {&s_Operation, nullptr, kSceneStream | kSaveStream,
                                          kMember<&CTimeOutDelete::m_bStartAtInit>};
const RTP::ZPropertyBase s_Restart = {&s_StartAtInit, nullptr, kSceneStream, kMember<&CTimeOutDelete::m_nRestartMessage>};
const RTP::ZPropertyBase s_TimeOut = {&s_Restart, nullptr, kSceneStream, kMember<&CTimeOutDelete::m_fTimeOut>};

}  // namespace

const RTP::ZPropertyInfo CTimeOutDelete::Info = {&s_TimeOut, &ZEventBase::Info, "CTimeOutDelete"};

void CTimeOutDelete::Init()
{
    if (m_bStartAtInit && m_pGeom && !(m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
        StartCountdown();
}

void CTimeOutDelete::StartCountdown()
{
    // The time-out is scaled by 1024 to match the frame time: 2.5 adds 2560. A call during a
    // countdown overwrites the deadline, so the full time runs again.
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
        // Updates stop first, so the operation runs once per countdown.
        DeactivateFrameUpdate();
        ZGEOM* geom = m_pGeom;
        geom->MakeInactive();
        if (geom->IsA<ZAllocMany>()) {
            auto* member = static_cast<ZAllocMany*>(geom);
            if (!member->IsMember() || !member->m_pOwner)
                ZFatalTrap("CTimeOutDelete: pool '%s' is not a member", geom->m_pBaseGeom->DisplayName());
            // Hands the slot back to the pool's count of free members.
            ++member->m_pOwner->m_nFreeCount;
        }
        break;
    }
    case TO_DELETE:
        DeactivateFrameUpdate();
        // Nothing of this routine is touched after the object is deleted.
        m_pGeom->Delete();
        break;
    default:
        break;
    }
}

bool CTimeOutDelete::PostLoad(ISerializerStream& stream)
{
    // Reset runs whether or not the base load succeeded; the caller still gets the base result.
    const bool ok = ZBaseConRout::PostLoad(stream);
    Reset();
    return ok;
}
