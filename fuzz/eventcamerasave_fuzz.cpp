// The event camera's saved stack and the overlay camera's saved state read from arbitrary bytes:
// the first byte picks the road. Below 0x80 the event camera's: even, the rest is read as a saved
// stack; odd, the rest patches a valid saved stack of three shots (pairs of offset and value).
// From 0x80 the overlay camera's: even, the rest is read as its state; odd, it patches a valid
// one. Whatever is read, the stack stays within
// its ten shots, sorted newest first with unique positive ids, its values are numbers, and the
// camera then takes pushes, frames and pops; the overlay's kind, border, rectangle, shutter
// count and distances stay within their ranges and it then takes frames.
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/zstdobj.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/cameras/tk3overlaycamera.h"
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

std::string OverlaySaved(ZTK3OverlayCameraClass* overlay)
{
    overlay->StartDistances(ZTK3OverlayCameraClass::eSniper, false);
    overlay->BumpDistanceToOverlay(25.0f);
    overlay->SetBorderSide(ZTK3OverlayCameraClass::eLeft);
    overlay->SetViewSize(853.0f, 0.0f, 1280.0f, 720.0f);
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        overlay->LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void OverlayLoad(const uint8_t* data, size_t size, ZTK3OverlayCameraClass* overlay)
{
    {
        kvnfuzz::SBytesIn source(data, size);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        overlay->LoadSave(stream, false);
    }
    using OC = ZTK3OverlayCameraClass;
    EvCamCheck(overlay->m_eCurrentType >= OC::eNone && overlay->m_eCurrentType <= OC::eEventCameraOverlay);
    EvCamCheck(overlay->m_eBorderType == OC::eTop || overlay->m_eBorderType == OC::eLeft);
    EvCamCheck(overlay->m_iShutterCounter >= 0 && overlay->m_iShutterCounter <= 2);
    EvCamCheck(std::isfinite(overlay->CameraDistance()) && std::fabs(overlay->CameraDistance()) < 3000.0f);
    for (uint32_t side : overlay->m_alViewRect)
        EvCamCheck(side <= 16384);
    for (float v : overlay->m_mCamera)
        EvCamCheck(std::isfinite(v));
    // The loaded overlay goes on working; its group refs are only looked up.
    for (int i = 0; i < 3; ++i)
        overlay->ClassFrameUpdate();
    overlay->DeactivateOverlay(nullptr);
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
    static auto* s_pOverlay = static_cast<ZTK3OverlayCameraClass*>(
        s_Scene.m_pRoot->CreateGeom("Overlay", ZTK3OverlayCameraClass::kClass, false));
    if (data[0] >= 0x80 && data[0] % 2 == 0 && s_pOverlay) {
        OverlayLoad(data + 1, size - 1, s_pOverlay);
    } else if (data[0] >= 0x80 && s_pOverlay) {
        std::string saved = OverlaySaved(s_pOverlay);
        for (size_t i = 1; i + 2 < size && !saved.empty(); i += 3) {
            const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
            saved[at] = char(data[i + 2]);
        }
        OverlayLoad(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), s_pOverlay);
    } else if (data[0] >= 0x80) {
        return 0;
    } else if (data[0] % 2 == 0) {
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
