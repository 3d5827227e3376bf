// The player's footsteps (silent while sneaking or crouching; the sound of the material under
// him, else of his own ground), the blood trail a dragged bleeding body leaves, and the drag.
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/bloodmarks.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/triggerline.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "host/sessionhooks.h"

#include <cmath>

namespace {

constexpr float kFootStepReach = 10.0f;
constexpr float kFootStepRise = 20.0f;
constexpr float kFootStepDrop = 50.0f;
constexpr unsigned kFootStepColiClass = 7;

int32_t TrailNow() { return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0; }

ZTrailControl* TrailControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetTrailControl() : nullptr;
}

// The dragged body when it bleeds: it should bleed (a weapon that draws no blood clears its
// marker) and carries the bleed marker (its blood-trail flag, cleared while it is knocked out).
ZTK3Actor* BleedingBody(ZTesker3& hero)
{
    ZGEOM* body = hero.m_rDraggedBody ? ZGEOM::RefToPtr(hero.m_rDraggedBody) : nullptr;
    if (!body || !body->IsA<ZTK3Actor>())
        return nullptr;
    auto* actor = static_cast<ZTK3Actor*>(body);
    if (!actor->ShouldActorBleed())
        return nullptr;
    return (actor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail) ? actor : nullptr;
}

}  // namespace

void ZTesker3::DragBody(ZGEOM* body)
{
    if (body) {
        ZPlayer::DragBody(body);
        if (BleedingBody(*this))
            SetupBloodTrail();
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->TeskerDragBody(body);
        return;
    }
    const bool dragging = m_rDraggedBody != 0;
    // The lift-up forced third person (first person cannot drag): that ends with the drag.
    if (dragging)
        OnFirstPersonModeForceThirdPersonModeLeave();
    ZPlayer::DragBody(nullptr);
    if (dragging)
        CleanupBloodTrail();
}

void ZTesker3::SetupBloodTrail()
{
    if (!BleedingBody(*this))
        return;
    if (ZTrailControl* trails = TrailControl())
        trails->NextTrail();
    m_BloodTrail.m_tStart = TIMETYPE(TrailNow());
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    m_BloodTrail.m_fDelay = 2.0f + 3.0f * r;
    m_BloodTrail.m_iDropsLeft = 5;
    m_BloodTrail.m_fDecalSize = 45.0f;
    m_BloodTrail.m_bFirstStep = true;
}

void ZTesker3::UpdateBloodTrails()
{
    SBloodTrail& t = m_BloodTrail;
    ZTK3Actor* actor = t.m_iDropsLeft > 0 ? BleedingBody(*this) : nullptr;
    if (!actor)
        return;
    const float elapsed = float(TrailNow() - t.m_tStart.secs) / 1024.0f;
    if (!(elapsed > t.m_fDelay))
        return;
    float m[9], at[3];
    actor->GetRootTM(m, at);
    if (t.m_bFirstStep) {
        t.m_bFirstStep = false;
        t.m_fDelay = elapsed + 1.0f;
        for (int i = 0; i < 3; ++i)
            t.m_vPosition[i] = at[i];
        return;
    }
    float move[3] = {at[0] - t.m_vPosition[0], 0.0f, at[2] - t.m_vPosition[2]};
    const float length = std::sqrt(move[0] * move[0] + move[2] * move[2]);
    if (!(length > 40.0f))
        return;
    move[0] /= length, move[2] /= length;
    float angle = std::acos(move[0] > 1.0f ? 1.0f : move[0] < -1.0f ? -1.0f : move[0]) * 57.29578f;
    if (move[2] > 0.0f)
        angle = -angle;
    const float above[3] = {at[0], at[1] + 100.0f, at[2]};
    COLI coli{};
    if (!ZBloodTrails::MakeBloodTrailColiCheck(above, coli))
        return;
    uint32_t decal = 0;
    if (VesprinGraphicsOption("show_blood") && m_pBloodTrails && m_pBloodTrails->IsA<ZBloodTrails>())
        decal = static_cast<ZBloodTrails*>(m_pBloodTrails)->CreateBloodTrail(coli, t.m_fDecalSize, angle);
    if (ZTrailControl* trails = TrailControl()) {
        trails->SetCurrentElementDecalIndex(decal);
        trails->SetCurrentElementPos(at);
        trails->NextElement();
    }
    t.m_bFirstStep = true;
    t.m_tStart = TIMETYPE(TrailNow());
    --t.m_iDropsLeft;
    t.m_fDecalSize -= 4.0f;
}

void ZTesker3::PlayFootStep(int side)
{
    if ((m_iStatus & (kStatusCrouchForced | kStatusCrouching | kStatusCrouchSneak | kStatusSneakForced)) ||
        (m_lStatus & kStatusSneaking))
        return;
    ZDllSound* module = Audio::Module();
    if (!module || !m_pBaseGeom)
        return;
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    if (side == 0 || side == 1) {
        if (!GetIKBoneMatPos(side == 0 ? RToeBoneIndex() : LToeBoneIndex(), matrix, position))
            return;
        // The rig's bones are in the body's own frame.
        m_pBaseGeom->GetRootMatPos(matrix, position);
    } else {
        GetRootTM(matrix, position);
    }
    // Ten units along the matrix's z row (stored first).
    for (int k = 0; k < 3; ++k)
        position[k] += kFootStepReach * matrix[k];

    // The ground under the body: from the root raised by 20, 50 down.
    float rootMatrix[9], root[3];
    GetRootTM(rootMatrix, root);
    COLI query;
    query.m_vStart[0] = root[0], query.m_vStart[1] = root[1] + kFootStepRise, query.m_vStart[2] = root[2];
    query.m_vSegment[0] = 0.0f, query.m_vSegment[1] = -kFootStepDrop, query.m_vSegment[2] = 0.0f;
    ZROOM* scene = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    int32_t material = 0;
    if (scene && scene->ChkLineColi(&query, 0, kFootStepColiClass, -1, true, true)) {
        if (m_AudioRef == 0)
            return;
        material = query.m_iMaterial > 0 ? FootStepSoundMaterial(uint32_t(query.m_iMaterial)) : 0;
    } else if (m_ContactMaterialDescID > 0) {
        // The body's own ground is kept one below its descriptor.
        material = FootStepSoundMaterial(uint32_t(m_ContactMaterialDescID) - 1);
    }
    AddFootStepSoundToGroup(module, material, matrix, position);
}
