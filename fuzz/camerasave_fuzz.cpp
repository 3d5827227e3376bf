// The camera's save extension on arbitrary bytes: the first byte picks the road. 0: the rest is
// a saved-game stream read by the camera's LoadSave (geom control, plane count, active list,
// planes); 1: the rest patches a valid saved camera (pairs of offset and value). Whatever is
// read, the camera's clip planes must stay within their twelve slots, and the camera space
// built from it must only read them.
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/zcamera.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string SavedCamera(ZCAMERA& camera)
{
    camera.SetCam6ClipPlanes(1.2f, 5.0f, 1000.0f, 640, 480, 1.0f);
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        camera.LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void LoadCamera(ZCAMERA& camera, const uint8_t* data, size_t size)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    camera.LoadSave(stream, false);
    if (camera.m_ClipPlanes.m_nCount > CCLIPPLANES::kMaxPlanes || camera.m_ClipPlanes.m_nActive > CCLIPPLANES::kMaxPlanes)
        std::abort();
    for (uint32_t i = 0; i < camera.m_ClipPlanes.m_nActive; ++i) {
        if (camera.m_ClipPlanes.m_anActive[i] >= CCLIPPLANES::kMaxPlanes)
            std::abort();
    }
    ZCameraSpace space;
    space = camera;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    static kvnfuzz::SFuzzScene s_Scene;
    static ZCAMERA* s_pCamera =
        static_cast<ZCAMERA*>(s_Scene.m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    if (!s_pCamera)
        return 0;
    ZCAMERA& camera = *s_pCamera;
    if (data[0] % 2 == 0) {
        LoadCamera(camera, data + 1, size - 1);
        return 0;
    }
    std::string saved = SavedCamera(camera);
    for (size_t i = 1; i + 2 < size && !saved.empty(); i += 3) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
        saved[at] = char(data[i + 2]);
    }
    if (size % 3 == 0 && saved.size() > 1)
        saved.resize(size_t(data[size - 1]) % saved.size());
    LoadCamera(camera, reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    return 0;
}
