// The player's camera controller and its eight behaviours read from arbitrary saved-game bytes:
// the first byte picks the road. Even: the rest is a saved-game stream read into the
// controller; odd: the rest patches a valid saved controller (pairs of offset and value, the
// last byte cutting it short when the size is a multiple of three). Whatever is read, the mode
// stack, the distances, the zoom levels and the stacks of the follow camera must stay in range,
// and the camera must then take pushes, pops and frames.
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/zcamera.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camera1stperson.h"
#include "game/player/cameras/tk3cameraconsole.h"
#include "tests/support/testsysinterface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string SavedController(ZTK3Camera& camera)
{
    camera.m_pCameraConsole->PushDesiredCameraDist(100.0f);
    camera.m_pCameraScope->m_iMaxZoomLevel = 2;
    camera.m_eCameraModeStack[1] = 2;
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        stream.Exchange("Camera", camera);
        stream.End();
    }
    return out.m_Data;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void LoadController(ZTK3Camera& camera, const uint8_t* data, size_t size)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    stream.Exchange("Camera", camera);
    for (int32_t mode : camera.m_eCameraModeStack)
        Check(mode >= 0 && mode <= 255);
    const ZTK3CameraConsole& console = *camera.m_pCameraConsole;
    Check(std::isfinite(console.m_fCameraDist) && console.m_fCameraDist > 0.0f);
    Check(console.m_DesiredCameraDist.Count() >= 1 && console.m_DesiredCameraDist.Count() <= 5);
    Check(console.m_DesiredFocalDistPrc.Count() >= 1 && console.m_DesiredFocalDistPrc.Count() <= 5);
    const ZTK3CameraScope& scope = *camera.m_pCameraScope;
    Check(scope.m_iZoomLevel >= 0 && scope.m_iZoomLevel <= 3 && scope.m_iMaxZoomLevel >= 0 &&
          scope.m_iMaxZoomLevel <= 3);
    Check(camera.m_nFovs >= 0 && camera.m_nFovs <= ZTK3Camera::kFovs);
    Check(camera.m_nCuts >= 0 && camera.m_nCuts <= ZTK3Camera::kCuts);
    // No scope-left time past the end of the 32-bit game clock (1/1024 s).
    Check(camera.m_fScopeLeftTime >= -1.0f && camera.m_fScopeLeftTime <= float(INT32_MAX) / 1024.0f);
    // The loaded camera goes on working.
    camera.PushCameraMode(2);
    camera.FrameUpdate();
    camera.PopCameraMode(0);
    camera.PopCameraMode(0);
    camera.FrameUpdate();
    Check(camera.m_nFovs >= 0 && camera.m_nFovs <= ZTK3Camera::kFovs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    static kvnfuzz::SFuzzScene s_Scene;
    static ZCAMERA* s_pEye = static_cast<ZCAMERA*>(s_Scene.m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    if (!s_pEye)
        return 0;
    ZEventBase::m_DefaultStatus = 0;
    auto* camera = static_cast<ZTK3Camera*>(s_pEye->AddEvent("ZCAMERA_TK3Camera"));
    if (!camera)
        return 0;
    camera->CreateCameras();
    if (data[0] % 2 == 0) {
        LoadController(*camera, data + 1, size - 1);
    } else {
        std::string saved = SavedController(*camera);
        for (size_t i = 1; i + 2 < size && !saved.empty(); i += 3) {
            const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
            saved[at] = char(data[i + 2]);
        }
        if (size % 3 == 0 && saved.size() > 1)
            saved.resize(size_t(data[size - 1]) % saved.size());
        LoadController(*camera, reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    }
    ZEventBase::Delete(camera);
    return 0;
}
