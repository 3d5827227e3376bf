// The camera a scene falls back on when it brings none: "DefaultCam" under the root.
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

namespace {

constexpr uint32_t kDefaultCamFlags = 0x4400000;
constexpr uint32_t kDefaultCamSingleRoom = 0x10000;
constexpr uint32_t kDefaultCamColor = 0x404040;
constexpr uint32_t kDefaultCamFlags2 = 0x40000000;

// Whether the scene holds exactly one room (the root counts).
bool SceneHasOneRoom(ZROOM* root)
{
    // The root is counted before the walk starts, so the first ZROOM object met brings rooms to 2
    // and ends the search early. Records without an object are passed over by the m_pGeom test.
    unsigned rooms = 1;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (record->m_pGeom && record->m_pGeom->IsA<ZROOM>() && ++rooms > 1)
            return false;
    }
    return true;
}

}  // namespace

// A camera handed in gets the same defaults as a newly created one. With null, the camera is
// created under the root, and the result is null if there is no root or the object made is not a
// ZCAMERA.
ZCAMERA* ZEngineDataBase::CreateDefaultCam(ZCAMERA* camera)
{
    if (!camera) {
        ZGEOM* object = m_pRoot ? m_pRoot->CreateGeom("DefaultCam", ZCAMERA::kClass, true) : nullptr;
        if (!object || !object->IsA<ZCAMERA>())
            return nullptr;
        camera = static_cast<ZCAMERA*>(object);
    }
    camera->m_lFlags |= kDefaultCamFlags;
    if (SceneHasOneRoom(m_pRoot))
        camera->m_lFlags |= kDefaultCamSingleRoom;
    camera->m_lBackColor = kDefaultCamColor;
    float matrix[9];
    mreset(matrix);
    const float position[3] = {0.0f, 50.0f, -200.0f};
    camera->SetMatPos(matrix, position);
    camera->AddEvent("ZCAMERA_PreviewCamera");
    // Assigned, unlike m_lFlags above, which keeps its earlier bits: whatever m_lFlags2 held
    // before this point is replaced.
    camera->m_lFlags2 = kDefaultCamFlags2;
    return camera;
}
