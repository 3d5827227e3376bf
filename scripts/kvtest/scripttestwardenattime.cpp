#include "scripts/kvtest/scripttestwardenattime.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "script/scriptimports.h"

#include <SDL3/SDL_log.h>

namespace {

KVN_DECLARE(WardenAtTimeRootRun);
KVN_DECLARE(WardenAtTimeWaitRun);
KVN_DESCRIPTOR(KVTEST, WardenAtTimeRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, WardenAtTimeWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WardenAtTimeRoot = {
    &WardenAtTimeRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WardenAtTimeWait = {
    &WardenAtTimeWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_WardenAtTimeRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szWardenAtTime[] = "Kvtest_WardenAtTime";
// A float and seven REFs: 32 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aWardenAtTimeProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5,
                                                                 1 * 8 + 5, 1 * 8 + 5, 1 * 8 + 5, 6};

const KvTest::SWardenAtTimeVars* WardenAtTimeVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SWardenAtTimeVars*>(ctx->m_pInstanceVars);
}

void WardenAtTimeImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SWardenAtTimeVars));
}

float WardenAtTimeRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_WardenAtTimeWait);
    KVN_END_RUN();
}

float WardenAtTimeNow()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

ZTK3Actor* WardenAtTimeActor(uint32_t ref)
{
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// The obstacle around the bed while the removal runs (one removal a scene).
PF4::ZDynamicObstacle* s_pWardenAtTimeObstacle = nullptr;
// The removal's stage at the last look (-1 before the start).
int s_iWardenAtTimeStage = -1;

PF4::ZInterface* WardenAtTimeNavigation()
{
    return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

// As the M04 level control does: the bed's size grown by 30 in x and z, along the bed, filed on
// the navigation at the bed.
PF4::ZDynamicObstacle* WardenAtTimeObstacle(ZGEOM* bed)
{
    PF4::ZInterface* navigation = WardenAtTimeNavigation();
    if (!bed || !navigation)
        return nullptr;
    float m[9], p[3], size[3];
    bed->GetRootTM(m, p);
    bed->GetSize(size);
    const float half[3] = {size[0] + 30.0f, size[1], size[2] + 30.0f};
    auto* obstacle = new PF4::ZDynamicObstacle(half, 1);
    obstacle->m_fCos = m[0];
    obstacle->m_fSin = m[2];
    navigation->AddObstacle(obstacle, p);
    return obstacle;
}

void WardenAtTimeFreeObstacle()
{
    if (!s_pWardenAtTimeObstacle)
        return;
    if (PF4::ZInterface* navigation = WardenAtTimeNavigation())
        navigation->RemoveObstacle(s_pWardenAtTimeObstacle);
    delete s_pWardenAtTimeObstacle;
    s_pWardenAtTimeObstacle = nullptr;
}

// No native starts the removal (the M04 level control does), so the class calls the actor.
void WardenAtTimeStart(const KvTest::SWardenAtTimeVars* v)
{
    ZTK3Actor* agent = WardenAtTimeActor(v->m_rAgent);
    ZTK3Actor* warden = WardenAtTimeActor(v->m_rWarden);
    if (!agent || !warden)
        return;
    ZGEOM* bed = ZGEOM::RefToPtr(v->m_rBed);
    s_pWardenAtTimeObstacle = WardenAtTimeObstacle(bed);
    s_iWardenAtTimeStage = -1;
    agent->StartActionCIARemoved(warden, bed, ZGEOM::RefToPtr(v->m_rCellDoor), ZGEOM::RefToPtr(v->m_rElevatorDoor),
                                 ZGEOM::RefToPtr(v->m_rCameraPos1), ZGEOM::RefToPtr(v->m_rCameraPos2),
                                 s_pWardenAtTimeObstacle);
}

const char* WardenAtTimeName(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->DisplayName() : "none";
}

// Whether the navigation files the obstacle where the bed stands.
int WardenAtTimeFiled(const float* at)
{
    PF4::ZInterface* navigation = WardenAtTimeNavigation();
    PF4::ZLocation location;
    PF4::ZDynamicObstacle* found[8];
    if (!navigation || !s_pWardenAtTimeObstacle || !navigation->MapLocation(at, location))
        return 0;
    const int n = navigation->FindObstacles(location, found, 8);
    for (int i = 0; i < n; ++i)
        if (found[i] == s_pWardenAtTimeObstacle)
            return 1;
    return 0;
}

// One line each time the removal's stage changes (stage 0: it has ended): both bodies' facing
// (the x and z of the z row), whether their boids stand on the navigation, the bed's place and
// turn (the trace of its matrix) beside the agent's bone 1, the event camera's point, the
// obstacle and the info shown. False once the removal has ended.
bool WardenAtTimeWatch(const KvTest::SWardenAtTimeVars* v)
{
    ZTK3Actor* agent = WardenAtTimeActor(v->m_rAgent);
    ZTK3Actor* warden = WardenAtTimeActor(v->m_rWarden);
    ZGEOM* bed = ZGEOM::RefToPtr(v->m_rBed);
    auto* removal = agent ? dynamic_cast<ZTK3WardenRemovesCIAAgent*>(agent->GetCurrentLnkAction()) : nullptr;
    const int stage = removal ? removal->m_nCounter : 0;
    if (!agent || !warden || !bed || stage == s_iWardenAtTimeStage)
        return removal != nullptr;
    s_iWardenAtTimeStage = stage;
    float wm[9], wp[3], am[9], ap[3], bm[9], bp[3], km[9], kp[3] = {};
    warden->GetRootTM(wm, wp);
    agent->GetRootTM(am, ap);
    bed->GetRootTM(bm, bp);
    const bool bone = agent->GetBoneMatPos(km, kp, 1);
    const auto placed = [](const ZTK3Actor* actor) { return actor->m_pBoid && actor->m_pBoid->NodePlaced() ? 1 : 0; };
    const PF4::ZDynamicObstacle* o = s_pWardenAtTimeObstacle;
    const ZOSD* osd = ZOSD::Instance();
    SDL_Log("warden test: stage %d warden facing (%.4f, %.4f) on navigation %d agent facing (%.4f, %.4f) on "
            "navigation %d bed (%.2f, %.2f, %.2f) trace %.4f up %.4f bone1 %d (%.2f, %.2f, %.2f) camera %s events %d "
            "obstacle (%.2f, %.2f) axis (%.4f, %.4f) filed %d info %d %s",
            stage, double(wm[0]), double(wm[2]), placed(warden), double(am[0]), double(am[2]), placed(agent),
            double(bp[0]), double(bp[1]), double(bp[2]), double(bm[6] + bm[4] + bm[2]), double(bm[4]), bone ? 1 : 0,
            double(kp[0]), double(kp[1]), double(kp[2]), WardenAtTimeName(ZTK3CameraEventCameraClass::TopGeom()),
            ZTK3CameraEventCameraClass::Count(), o ? double(o->m_Location.m_vPos[0]) : 0.0,
            o ? double(o->m_Location.m_vPos[2]) : 0.0, o ? double(o->m_fCos) : 0.0, o ? double(o->m_fSin) : 0.0,
            WardenAtTimeFiled(bp), osd ? osd->m_nInfos : -1, osd ? osd->LastInfo() : "-");
    if (!removal)
        WardenAtTimeFreeObstacle();
    return removal != nullptr;
}

float WardenAtTimeWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (WardenAtTimeNow() < WardenAtTimeVars(ctx)->m_fAt) {
        KVN_SLEEP(WardenAtTimeVars(ctx)->m_fAt - WardenAtTimeNow());
    }
    WardenAtTimeStart(WardenAtTimeVars(ctx));
    // A look a frame, after the bodies' frame has run.
    do {
        KVN_SLEEP(0.001f);
    } while (WardenAtTimeWatch(WardenAtTimeVars(ctx)));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_WardenAtTime = {
    s_szWardenAtTime, sizeof(SWardenAtTimeVars), 0, &s_WardenAtTimeRoot, nullptr, nullptr, nullptr, nullptr,
    nullptr, &WardenAtTimeImports, nullptr, nullptr, nullptr, s_aWardenAtTimeProperties};
