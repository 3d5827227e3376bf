// The ladder: its numbers and animations, the mount onto a whole rung, the stop at every rung,
// the mount from above, and one rung climbed when the in-game map closes.
#include "game/player/movement/tk3movementclimbladder.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/geomproperty.h"
#include "engine/foundation/serializer.h"
#include "game/gui/hud/osd.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Runs the ladder on top of the shared vertical-line climb and makes it stop at rungs. Move
// compares the cycle phase with two stop points and sets the status to still before the base Move
// runs, which sets it to up or down again while a key is held. GetActiveAnim closes the loop by
// turning the height covered into m_fClimbPrc, which the next Move reads. m_iRungStep remembers
// which of the two stops comes next, so step and phase belong together and both are saved.
constexpr unsigned kSurfaceColiClass = 6;

using Ladder = ZTK3MovementClimbLadder;
using LadderGuide = ZTK3TeskerMovementGuide;
using RTP::kMember;
using RTP::kSaveStream;

const RTP::ZPropertyBase s_Ladder4 = {nullptr, nullptr, kSaveStream, kMember<&Ladder::m_bClimbLatch>};
const RTP::ZPropertyBase s_Ladder3 = {&s_Ladder4, nullptr, kSaveStream, kMember<&Ladder::m_bSurfaceCheck>};
const RTP::ZPropertyBase s_Ladder2 = {&s_Ladder3, nullptr, kSaveStream, kMember<&Ladder::m_iRungStep>};
const RTP::ZPropertyBase s_Ladder1 = {&s_Ladder2, nullptr, kSaveStream, kMember<&Ladder::m_fIdlePrc>};

// Indexed by EAnim, so both lists must keep the same order.
const char* const s_apLadderNames[Ladder::kAnims] = {
    "/Climb/LadderClimb", "/Climb/LadderLeave", "/Climb/LadderMount", "/Movement/Ambient/UB_Look_Left_Right",
    "/Climb/LadderLean",  "/Climb/LadderToFall",
};

bool MapOpen()
{
    ZOSD* osd = ZOSD::Instance();
    return osd && osd->IsMapShown();
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementClimbLadder::Info = {&s_Ladder1, &ZTK3MovementClimbVerticalLine::Info,
                                                           "ZTK3MovementClimbLadder"};

ZTK3MovementClimbLadder::ZTK3MovementClimbLadder(ZPlayer* owner)
    : ZTK3MovementClimbVerticalLine(owner, ZTesker3::kMoveLadder)
{
    m_eType = ZTK3TeskerMovementGuide::eLadder;
}

void ZTK3MovementClimbLadder::ClassInit2()
{
    m_eType = ZTK3TeskerMovementGuide::eLadder;
}

// Move uses the step as a two-way switch, so a loaded value other than 0 or 1 is set to 0 and the
// climb is dropped through LoadInactive, which also releases the ladder's guide.
void ZTK3MovementClimbLadder::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementClimbVerticalLine::LoadSave(stream, saving);
    if (saving || m_iRungStep == 0 || m_iRungStep == 1)
        return;
    SDL_Log("movement: ladder rung step %d in the save is unknown; left inactive", int(m_iRungStep));
    m_iRungStep = 0;
    LoadInactive();
}

void ZTK3MovementClimbLadder::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apLadderNames[i]));
    m_pWalkDefs = &m_aAnims[kClimb];
}

bool ZTK3MovementClimbLadder::WantControl(const float* mat, const float* pos, const float* speed)
{
    if (OwnGuide())
        return true;
    return ZTK3MovementClimbVerticalLine::WantControl(mat, pos, speed);
}

// Puts the mount point an even number of 25-high rungs below the top. With the top at 300 and the
// feet at 10, 290 * 0.04 gives 11 whole rungs, which become 10, so the point lies at 50; 12 rungs
// would become 10 as well. Close to the top the count is held at 0. The base version has to run
// last, because it adds the mount height and passes the finished point to the animation.
void ZTK3MovementClimbLadder::OnMountBelow()
{
    LadderGuide* guide = ActiveGuide();
    ZTesker3* player = Tesker();
    if (guide && player) {
        float root[3];
        GuideFrames::RootPoint(player, root);
        guide->WorldToGuidePos(root);
        const float top = guide->m_vLimits[3];
        const int n = int((top - root[1]) * 0.04f);
        const int m = std::max(0, n % 2 == 0 ? n - 2 : n - 1);
        float p[3] = {m_vMount[0], m_vMount[1], m_vMount[2]};
        guide->WorldToGuidePos(p);
        p[1] = top - kRung * float(m);
        guide->GuideToWorldPos(p);
        std::memcpy(m_vMount, p, sizeof p);
    }
    ZTK3MovementClimbVerticalLine::OnMountBelow();
}

void ZTK3MovementClimbLadder::GotControl()
{
    ZTesker3::PadRumble(10);
    ZTK3MovementClimbVerticalLine::GotControl();
    if (ZTesker3* player = Tesker())
        player->OnClimbGuideEnter();
    m_fIdlePrc = 0.0f;
    // Move acts on this once the mount is over, and the check itself clears it.
    m_bSurfaceCheck = true;
    m_bClimbLatch = false;
}

bool ZTK3MovementClimbLadder::TerminateControl(bool dying)
{
    ZTesker3::PadRumble(10);
    m_eStatus = kLineNone;
    if (ZTesker3* player = Tesker())
        player->OnClimbGuideLeave();
    return ZTK3MovementClimbVerticalLine::TerminateControl(dying);
}

bool ZTK3MovementClimbLadder::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    m_pWalkDefs = &m_aAnims[kClimb];
    // Going up with step 0, a phase of 0.30 climbs on, while 0.36 stops him and sets step 1; the
    // next stop comes past 0.68 and sets step 0 again. Going down, step 0 waits for a phase under
    // 0.33 and step 1 for one between 0.33 and 0.68. A key let go between two stops leaves the
    // status at up or down, so he still reaches the next one.
    const float a = m_fClimbPrc - 0.33f, b = m_fClimbPrc - 0.68f;
    if (m_eStatus == kLineDown) {
        if (!m_iRungStep && a < 0.0f) {
            m_iRungStep = 1;
            m_eStatus = kLineStill;
        } else if (m_iRungStep && b < 0.0f && a > 0.0f) {
            m_iRungStep = 0;
            m_eStatus = kLineStill;
        }
    } else if (m_eStatus == kLineUp) {
        if (!m_iRungStep && m_fClimbPrc > 0.33f && m_fClimbPrc < 0.68f) {
            m_iRungStep = 1;
            m_eStatus = kLineStill;
        } else if (m_iRungStep && b > 0.0f) {
            m_iRungStep = 0;
            m_eStatus = kLineStill;
        }
    }
    if (m_bSurfaceCheck && m_eStatus != kLineMountBelow && m_eStatus != kLineMountAbove)
        CheckFootstepSurface();
    return ZTK3MovementClimbVerticalLine::Move(mat, pos, newMat, newPos, speed);
}

void ZTK3MovementClimbLadder::CheckFootstepSurface()
{
    // Cleared before the tests below, so a missing player, guide or scene also uses up the one
    // attempt.
    m_bSurfaceCheck = false;
    ZTesker3* player = Tesker();
    ZTK3TeskerMovementGuide* guide = ActiveGuide();
    ZROOM* scene = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!player || !guide || !scene)
        return;
    float mat[9], root[3];
    guide->GetRootTM(mat, root);
    const float offsets[2][3] = {{0.0f, 40.0f, -10.0f}, {-3.0f, 40.0f, 0.0f}};
    for (const auto& offset : offsets) {
        COLI query;
        for (int i = 0; i < 3; ++i)
            query.m_vStart[i] = root[i] + offset[i];
        query.m_vSegment[0] = 0.0f, query.m_vSegment[1] = -40.0f, query.m_vSegment[2] = 0.0f;
        if (scene->ChkLineColi(&query, 0, kSurfaceColiClass, -1, true, true)) {
            player->m_ContactMaterialDescID = query.m_iMaterial < 2 ? 1 : query.m_iMaterial;
            return;
        }
    }
}

bool ZTK3MovementClimbLadder::MoveMount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    Stay(mat, pos, newMat, newPos, speed);
    const float t = std::min(1.0f, m_fMountTime);
    for (int i = 0; i < 3; ++i)
        newPos[i] = t < 0.3f ? m_vMount[i] + m_vOffset[i] * (1.0f - t * 3.333333f) : m_vMount[i];
    if (t >= 0.3f)
        newPos[1] -= 150.0f * (t - 0.3f) / 0.7f;
    AddCenterHeight(newPos);
    m_fMountTime += DeltaTime() * 0.5f;
    if (m_fMountTime >= 1.0f) {
        m_eStatus = kLineStill;
        m_fClimbPrc = 0.99f;
    }
    if (ZTK3TeskerMovementGuide* guide = ActiveGuide()) {
        const float step = 0.3490658f * DeltaTime() * 25.0f;
        const float* target = guide->m_mGuide;
        float z[3] = {newMat[0], 0.0f, newMat[2]};
        const float have = std::atan2(z[0], z[2]), want = std::atan2(target[0], target[2]);
        // The remainder picks the shorter way round: from 170 to -170 degrees it gives 20, not
        // -340. The step allows 20 degrees per 1/25 s.
        const float now = have + std::clamp(std::remainder(want - have, 6.2831853f), -step, step);
        const float facing[3] = {std::sin(now), 0.0f, std::cos(now)};
        GuideFrames::FacingMatrix(newMat, facing);
    }
    return true;
}

bool ZTK3MovementClimbLadder::MoveDismount(const float* mat, const float* pos, float* newMat, float* newPos,
                                           float* speed)
{
    return ZTK3MovementClimbVerticalLine::MoveDismount(mat, pos, newMat, newPos, speed);
}

float ZTK3MovementClimbLadder::GetActiveAnim(Animation::Header** out, const float*, const float* pos, const float*,
                                             const float* newPos, int& variant)
{
    variant = 0;
    *out = nullptr;
    // The latch is set for as long as the map is up, so its closing acts once, on the first call
    // afterwards.
    if (MapOpen()) {
        m_bClimbLatch = true;
    } else if (m_bClimbLatch) {
        m_bClimbLatch = false;
        if (m_eStatus == kLineStill)
            m_eStatus = kLineUp;  // one rung: the climb stops at the next stop point
    }
    switch (m_eStatus) {
    case kLineMountBelow:
        *out = Anim(kMount);
        return m_fMountTime;
    case kLineMountAbove:
        *out = Anim(kLeave);
        // The leaving animation run backwards serves as the mount from above.
        return 1.0f - m_fMountTime;
    case kLineDismountTop:
        *out = Anim(kLeave);
        return m_fAnimPrc;
    case kLineStill:
        *out = Anim(kIdle);
        // The idle animation loops on its own progress; m_fClimbPrc is left alone here, so the
        // climb resumes from the phase it stopped at.
        m_fIdlePrc = std::fmod(m_fIdlePrc + FrameStep(*out), 1.0f);
        return m_fIdlePrc;
    case kLineLean:
        *out = Anim(kLean);
        return m_fAnimPrc;
    case kLineLeanFall:
        *out = Anim(kToFall);
        return m_fAnimPrc;
    case kLineUp:
    case kLineDown: {
        *out = Anim(kClimb);
        const float stride = std::fabs(m_aAnims[kClimb].m_vDisplacement[1]);
        if (pos && newPos && stride > 0.0f) {
            // With a stride of 100, going 20 up from 0.9 gives 1.1 and wraps to 0.1; going 20 down
            // from 0.1 gives -0.1 and wraps to 0.9.
            float prc = m_fClimbPrc + (newPos[1] - pos[1]) / stride;
            prc -= std::floor(prc);
            m_fClimbPrc = prc;
        }
        m_fIdlePrc = 0.0f;
        return m_fClimbPrc;
    }
    default:
        return m_fAnimPrc;
    }
}
