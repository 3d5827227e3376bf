/*
 * Moves a body along a straight line as a function of the game clock and lays blood trail points
 * on the way. The root's run enters the drag state, which waits for m_fAt, records where the body
 * lies, then calls DragStep once a frame until it returns false. Each step works out the whole
 * distance since m_fAt instead of adding to the last position. The start point and the drop count
 * are kept in the instance variables, not in locals, because they must outlast the sleeps.
 */
#include "scripts/kvtest/scripttestdrag.h"

#include "engine/actors/actor.h"
#include "engine/scene/basegeom.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptrefs.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "game/objects/triggerline.h"
#include "game/objects/zbloodtrail.h"
#include "script/scriptimports.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

KVN_DECLARE(DragRootRun);
KVN_DECLARE(DragRun);
KVN_DESCRIPTOR(KVTEST, DragRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, DragRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_DragRoot = {
    &DragRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Drag = {
    &DragRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_DragRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szDrag[] = "Kvtest_Drag";
// A float, two REFs and a float: 16 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aDragProperties[] = {1 * 8 + 3, 2 * 8 + 5, 1 * 8 + 3, 6};

// A sleep until the next frame.
constexpr float kNextFrame = -7.0f;

// Not const, unlike a plain import reader: DragRun writes m_afFrom and DragStep counts up
// m_iDrops.
KvTest::SDragVars* Vars(_ScriptState* ctx)
{
    return reinterpret_cast<KvTest::SDragVars*>(ctx->m_pInstanceVars);
}

// Ports only the first 16 bytes, m_fAt to m_fSpeed. The progress fields have to stay behind them
// in the struct, as the property list does not cover them.
void DragImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, KvTest::kDragImportBytes);
}

float DragRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_Drag);
    KVN_END_RUN();
}

// One step of the drag at the clock's time; false once the body is at the marker (or either is
// gone).
bool DragStep(KvTest::SDragVars* v)
{
    // Both REFs are resolved again at each step, so a geom that goes away during the drag ends it
    // for good.
    ZGEOM* body = GetGeom(v->m_rBody);
    ZGEOM* to = GetGeom(v->m_rTo);
    if (!body || !to) {
        SDL_Log("script: Kvtest_Drag finds no %s", body ? "end marker" : "body");
        return false;
    }
    float m[9], at[3], turn[9], end[3];
    body->GetRootTM(m, at);
    to->GetRootTM(turn, end);
    // The distance is measured on x and z only; the body keeps its current height, whatever the
    // marker's is.
    const float dx = end[0] - v->m_afFrom[0], dz = end[2] - v->m_afFrom[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    // At speed 100 and 1.5 seconds after m_fAt this gives 150 units; with a length of 300, k is
    // then 0.5. The cap at length keeps a late frame from passing the marker.
    const float moved = std::fmin(length, v->m_fSpeed * (KvTest::Now() - v->m_fAt));
    // A body that starts on the marker has length 0; the test avoids the division, and the step
    // then returns false.
    const float k = length > 0.0f && moved > 0.0f ? moved / length : 0.0f;
    const float pos[3] = {v->m_afFrom[0] + dx * k, at[1], v->m_afFrom[2] + dz * k};
    // An actor is moved as a teleport moves it: its own place (and its navigation node) with it.
    if (ZActor* actor = ref_cast<ZActor>(v->m_rBody))
        actor->MoveToMatPos(m, pos);
    else
        body->SetRootTM(m, pos);
    ZTrailControl* trails = ZBloodTrail::TrailControl();
    // Drops fall due at 0, 60, 120 units and so on, so the first comes at the start. Without a
    // trail control the body is still dragged, only without blood.
    while (trails && v->m_iDrops < ZTrailControl::kElements && moved >= KvTest::kDropSpacing * float(v->m_iDrops)) {
        if (v->m_iDrops == 0)
            trails->NextTrail();
        trails->SetCurrentElementPos(pos);
        trails->NextElement();
        ++v->m_iDrops;
    }
    return moved < length;
}

float DragRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (KvTest::Now() < Vars(ctx)->m_fAt) {
        KVN_SLEEP(KvTest::WaitUntil(Vars(ctx)->m_fAt));
    }
    // Once drops are counted, the recorded start must stand: taking the body's present place
    // instead would shift the line that DragStep measures from.
    if (ZGEOM* body = GetGeom(Vars(ctx)->m_rBody); body && Vars(ctx)->m_iDrops == 0) {
        float m[9];
        body->GetRootTM(m, Vars(ctx)->m_afFrom);
    }
    while (DragStep(Vars(ctx))) {
        KVN_SLEEP(kNextFrame);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Drag = {
    s_szDrag, sizeof(SDragVars), 0, &s_DragRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &DragImports, nullptr, nullptr, nullptr, s_aDragProperties};
