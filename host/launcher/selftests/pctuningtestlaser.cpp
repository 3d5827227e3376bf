// The PC tuning test's laser scenario: two aim lines from the camera each frame of 200 to 600,
// and every 100 frames where they hit, how far, and how large the laser dots are drawn.
#include "host/launcher/selftests/pctuningtest.h"

#include "engine/events/basecamera.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/laseraim.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

// RunLaser reads the aims back before it adds this frame's two lines, so a logged hit cannot come
// from lines added later in the same call. The laser is looked up again on each call within the
// frame range, and nothing is kept between frames. Without a view the eye stays at the origin and
// the line ends are used untransformed.
constexpr int kPcTuningLaserAims = 2;
// The aim lines' ends in the camera view's own frame.
constexpr float kPcTuningLaserEnds[kPcTuningLaserAims][3] = {{-900.0f, -700.0f, 4000.0f}, {700.0f, 100.0f, 4000.0f}};

ZLaserAim* PcTuningLaserAim()
{
    if (!g_pEngineData || !g_pEngineData->GetSceneCom())
        return nullptr;
    // A ref of 0 is taken as no object, so ref starts there in case the lookup leaves it alone.
    // The IsA test then guards the static_cast.
    int ref = 0;
    g_pEngineData->GetSceneCom()->GetVal("rLaserAim", &ref);
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(unsigned(ref)) : nullptr;
    return geom && geom->IsA<ZLaserAim>() ? static_cast<ZLaserAim*>(geom) : nullptr;
}

ZGEOM* PcTuningView(ZTesker3* player)
{
    ZTK3Camera* camera = player->m_pCameraController;
    return camera ? camera->Camera() : nullptr;
}

void PcTuningLogAims(ZLaserAim* laser, const float* eye, uint32_t frame)
{
    int dot = 0;   // the dots are drawn for the hits only, in aim order
    for (int aim = 0; aim < kPcTuningLaserAims; ++aim) {
        float hit[3];
        if (!laser->GetAimPos(hit, aim)) {
            SDL_Log("pctuning test: frame %u aim %d hit nothing", frame, aim);
            continue;
        }
        const float d[3] = {hit[0] - eye[0], hit[1] - eye[1], hit[2] - eye[2]};
        float depth = 0.0f, halfWidth = 0.0f, halfHeight = 0.0f;
        // With a miss on aim 0 and a hit on aim 1, aim 1 is described by dot 0. Without a dot
        // array the depth and sizes are logged as zero.
        if (laser->m_pDots && dot < ZLaserAim::kMaxAims) {
            const SSpriteArrayElementRaw& drawn = laser->m_pDots[dot];
            depth = drawn.m_vCentre[2];
            // The corner may lie on either side of the centre, so its magnitude is taken as the
            // half size.
            halfWidth = std::fabs(drawn.m_aCorner[2][0]);
            halfHeight = std::fabs(drawn.m_aCorner[2][1]);
        }
        ++dot;
        SDL_Log("pctuning test: frame %u pc_tuning=%d aim %d hit %.1f from the camera, depth %.1f, dot half size %.3f x "
                "%.3f camera units",
                frame, int(Settings()->m_bPcTuning), aim, double(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])),
                double(depth), double(halfWidth), double(halfHeight));
    }
}

}  // namespace

void RunLaser(ZTesker3* player, uint32_t frame)
{
    if (frame < 200 || frame > 600)
        return;
    ZLaserAim* laser = PcTuningLaserAim();
    if (!laser) {
        // Logged at the first frame of the range alone, or the line would repeat for 401 frames.
        if (frame == 200)
            SDL_Log("pctuning test: the scene has no laser aim");
        return;
    }
    ZGEOM* view = PcTuningView(player);
    float m[9], eye[3] = {};
    if (view)
        view->GetRootTM(m, eye);
    if (frame % 100 == 0) {
        PcTuningLogAims(laser, eye, frame);
        if (frame == 300 || frame == 500) {
            SDL_Log("pctuning test: capture at frame %u", frame);
            SelfTestRequestCaptures(1);
        }
    }
    for (const auto& local : kPcTuningLaserEnds) {
        // GetRootPoint rewrites its argument, so the constant end is copied first.
        float end[3] = {local[0], local[1], local[2]};
        if (view)
            view->GetRootPoint(end);
        laser->AddAim(eye, end);
    }
}
