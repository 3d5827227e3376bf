// The desktop draw database's frame: the debug camera, the mods' camera move and the animated
// textures.
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/drawdatabaseframe.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_stdinc.h>

namespace {

struct SDebugCamera {
    bool m_bOn = false;
    float m_afValues[6] = {};
};

const SDebugCamera& DebugCamera()
{
    static const SDebugCamera camera = [] {
        SDebugCamera c;
        c.m_bOn = DrawDebugCameraParse(SDL_getenv("KELVANE_CAMERA"), c.m_afValues);
        return c;
    }();
    return camera;
}

}  // namespace

void ZOldDrawSDL::Update(ZRender* render)
{
    const SDebugCamera& debug = DebugCamera();
    if (debug.m_bOn)
        PlaceDebugCamera(debug.m_afValues);
    // A mod's camera override may move the drawn camera object itself.
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        const ZCameraViewEntry* main = static_cast<ZOldViewBase*>(m_apOrdered[i])->MainCameraEntry();
        PortModMoveMainCamera(main && main->m_pDrawEntry ? main->m_pDrawEntry->m_pCamera : nullptr);
    }
    ZOldDrawBase::Update(render);
}

void ZOldDrawSDL::PlaceDebugCamera(const float values[6])
{
    const float* eye = values;
    const float direction[3] = {eye[3] - eye[0], eye[4] - eye[1], eye[5] - eye[2]};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float rotation[9];
    createmat(rotation, direction, up);
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        // The view's default camera: the camera of its main camera entry (none before the
        // view's first camera update).
        const ZCameraViewEntry* main = static_cast<ZOldViewBase*>(m_apOrdered[i])->MainCameraEntry();
        ZCAMERA* camera = main && main->m_pDrawEntry ? main->m_pDrawEntry->m_pCamera : nullptr;
        if (camera)
            camera->SetRootTM(rotation, eye);
    }
}

void ZOldDrawSDL::UpdateAnimatedTextures()
{
    const double seconds = g_pSysInterface ? double(g_pSysInterface->m_FrameTime.secs) / 1024.0 : 0.0;
    for (uint32_t i = 0; i < m_AnimatedTextures.m_lCount && i < 16; ++i) {
        ZTextureDrawEntry* entry = m_AnimatedTextures.m_apItems[i];
        if (entry)
            entry->m_nFrame = DrawAnimatedTextureFrame(seconds, entry->GetTextureNrFrames());
    }
}
