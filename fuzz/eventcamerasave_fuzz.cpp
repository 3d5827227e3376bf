// The event camera's saved stack read from arbitrary bytes: the first byte picks the road. Even:
// the rest is read as a saved stack; odd: the rest patches a valid saved stack of three shots
// (pairs of offset and value). Whatever is read, the stack stays within its ten shots, sorted
// newest first with unique positive ids, its values are numbers, and the camera then takes
// pushes, frames and pops.
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/zstdobj.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "tests/support/testsysinterface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using EvCam = ZTK3CameraEventCameraClass;

void EvCamCheck(bool ok)
{
    if (!ok)
        std::abort();
}

std::string EvCamSaved(unsigned long subject)
{
    EvCam::StaticReset();
    EvCam::PushEvent(subject, EvCam::kEventTopView);
    EvCam::PushEvent(subject, EvCam::kEventBomb);
    EvCam::PushEvent(subject, EvCam::kEventSecurityCamera);
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        EvCam::LoadSaveStack(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void EvCamLoad(const uint8_t* data, size_t size, unsigned long subject)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    EvCam::LoadSaveStack(stream, false);
    EvCamCheck(EvCam::Count() >= 0 && EvCam::Count() <= EvCam::kMaxEvents);
    for (int i = 0; i < EvCam::Count(); ++i) {
        const EventCamera::SCameraEvent& e = EvCam::m_aEvents[i];
        EvCamCheck(e.m_iId > 0);
        EvCamCheck(i == 0 || EvCam::m_aEvents[i - 1].m_iId > e.m_iId);
        EvCamCheck(std::isfinite(e.m_fCurDist) && std::isfinite(e.m_fFov) && std::isfinite(e.m_fDeactivateTime));
    }
    // The loaded camera goes on working.
    const int id = EvCam::PushEvent(subject, EvCam::kEventFrontView);
    EvCam::FrameUpdate();
    EvCam::IsEventCameraRunning();
    EvCam::PopEvent(id);
    EvCam::RemoveAllEvents();
    EvCamCheck(EvCam::Count() == 0 && !EvCam::IsEventCameraRunning());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    static kvnfuzz::SFuzzScene s_Scene;
    static ZGEOM* s_pSubject = s_Scene.m_pRoot->CreateGeom("Subject", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    if (!s_pSubject)
        return 0;
    s_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    const unsigned long subject = s_pSubject->GetRef();
    if (data[0] % 2 == 0) {
        EvCam::StaticReset();
        EvCamLoad(data + 1, size - 1, subject);
    } else {
        std::string saved = EvCamSaved(subject);
        for (size_t i = 1; i + 2 < size && !saved.empty(); i += 3) {
            const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
            saved[at] = char(data[i + 2]);
        }
        EvCamLoad(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), subject);
    }
    return 0;
}
