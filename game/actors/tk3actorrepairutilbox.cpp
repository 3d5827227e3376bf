// A game actor repairing a broken utility box: he stands before the box, the lid opens at the
// first callback and closes at the second while the box's signs switch to on, its effects start
// once the animation passes frame 120, and at the end the box shows its action again and the
// actor's script and the level control hear that the box was repaired.
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned short kMsgUtilBoxRepaired = 2156;
constexpr unsigned short kMsgUtilBoxLidOpened = 2157;
constexpr float kLidFps = 25.0f;
// Both stand distances are offsets along the box's own z axis, and both are negative, so the actor
// stands on its -z side. With the lid open he stands 10 units farther out.
constexpr float kStandClosed = -77.0f;
constexpr float kStandOpen = -87.0f;
// An angle in radians, about -30 degrees, applied about the up axis.
constexpr float kOpenTurn = -0.5235987f;
// With the lid already open the animation starts here, past the lid-opening callback at frame 13,
// so Execute registers that callback only for a closed lid.
constexpr float kOpenStart = 27.0f;
constexpr float kLastFrame = 226.0f;
constexpr float kOpenBlendFrames = 32.0f;
constexpr float kClosedBlendFrames = 5.0f;
constexpr float kLidOpensFrame = 13.0f;
constexpr float kSignFrame = 190.0f;
constexpr float kEffectFrame = 120.0f;
constexpr uint32_t kControlInactive = ZBaseGeom::kControlInactive;

ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgActionShow("ActionShow");

bool NameHas(const ZGEOM* geom, const char* part)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name && SDL_strcasestr(name, part) != nullptr;
}

// Visits direct children only and does nothing for a null parent or one that is not a group. Next
// is read after the visit, so a visitor must not unlink the child it is given.
template <typename Visit>
void ForChildren(ZGEOM* parent, Visit visit)
{
    if (!parent || !parent->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(parent)->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom)
            visit(child->m_pGeom);
}

// Sums the squared differences of the nine matrix elements. The result is only good for telling
// which of two poses is nearer to a third.
float Distance2(const float* a, const float* b)
{
    float d = 0.0f;
    for (int i = 0; i < 9; ++i)
        d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

// Seconds into the lid's keys as the timer's ticks; a time that is no time is the start.
TIMETYPE At(float seconds)
{
    // Written as a negated test so that NaN, like zero and negative times, gives the start.
    if (!(seconds > 0.0f))
        return TIMETYPE();
    // The cap of one hour keeps the product at 3686400 ticks or less, well inside int32_t. Half a
    // second becomes 512 ticks.
    return TIMETYPE(int32_t(std::min(seconds, 3600.0f) * 1024.0f));
}

}  // namespace

// The steps depend on each other: the lid must be found before its keys are loaded, the keys are
// needed to judge whether it is open, and that answer picks both the standing place and the
// animation segment. A false return means that no layer was started.
bool ZTK3ActorRepairUtilBox::Execute()
{
    if (!m_pActor || !m_pUtilBox || !m_pAnim)
        return false;
    m_pUtilBoxLid = nullptr;
    ForChildren(m_pUtilBox, [&](ZGEOM* child) {
        if (!m_pUtilBoxLid && child->FindEvent("MatPosAnim"))
            m_pUtilBoxLid = child;
    });
    m_bAntennaBox = false;
    // Looks only at signs that are not inactive, so it has to run before ActivateSign switches
    // them over. The result decides which pair of signs is switched later.
    ForChildren(m_pUtilBoxLid, [&](ZGEOM* child) {
        if ((NameHas(child, "Power") || NameHas(child, "Antenna")) &&
            !(child->m_pBaseGeom->GetControl() & kControlInactive) && NameHas(child, "Antenna"))
            m_bAntennaBox = true;
    });
    m_LidAnim = ZRunMatPosAnim();
    m_LidAnim.Create(m_pUtilBoxLid ? m_pUtilBoxLid->GetChunkData(ZMatPosAnim::kKeysChunk) : nullptr, TIMETYPE(), false,
                     kLidFps);
    CheckSetLidOpeness();
    float matrix[9], position[3];
    CalcActorPosAndOrientation(matrix, position);
    Animation::ActiveAnimation* layer = nullptr;
    if (m_bLidOpen) {
        layer = m_pActor->ActivateAnimSegment(m_pAnim, 1u, kOpenStart, kLastFrame, 1.0f);
        if (!layer)
            return false;
        m_pActor->SetActiveAnimDestination(matrix, position, kOpenBlendFrames);
        // The opening step counts as done, so the callback at frame 190 goes straight to closing.
        // The other branch leaves the counter alone and needs it to be 0 here.
        m_nCounter = 1;
    } else {
        const float last = m_pAnim->m_sFrames > 0 ? float(m_pAnim->m_sFrames - 1) : 0.0f;
        layer = m_pActor->ActivateAnimSegment(m_pAnim, 1u, 0.0f, last, 1.0f);
        if (!layer)
            return false;
        layer->AddCallBackAlways(kLidOpensFrame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
        m_pActor->SetActiveAnimDestination(matrix, position, kClosedBlendFrames);
    }
    layer->AddCallBackAlways(kSignFrame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
    layer->AddCallBackAlways(kLastFrame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
    m_pActiveAnim = layer;
    // Update finds the layer again by this id rather than through the stored pointer, so a layer
    // that has gone shows up as null.
    m_AnimId = layer->SequenceId;
    return true;
}

// Compares the lid's present rotation with its rotation at the two key times; the positions are
// fetched but play no part. A tie, or a box without a lid, counts as closed.
void ZTK3ActorRepairUtilBox::CheckSetLidOpeness()
{
    m_bLidOpen = false;
    if (!m_pUtilBoxLid)
        return;
    float now[9], open[9], closed[9], at[3];
    m_pUtilBoxLid->GetMatPos(now, at);
    m_LidAnim.Run(At(m_fOpenLidTime), open, at);
    m_LidAnim.Run(At(m_fCloseLidTime), closed, at);
    m_bLidOpen = Distance2(now, open) < Distance2(now, closed);
}

// Puts the stand offset into world space, then keeps the actor's own height. For an unrotated box
// at (100, 0, 200) with a closed lid he stands at x 100, z 123 and faces +z towards the box.
void ZTK3ActorRepairUtilBox::CalcActorPosAndOrientation(float* matrix, float* position)
{
    float boxMat[9], boxPos[3], actorMat[9], actorPos[3];
    m_pUtilBox->GetRootTM(boxMat, boxPos);
    m_pActor->GetActorRootTM(actorMat, actorPos);
    const float local[3] = {0.0f, 0.0f, m_bLidOpen ? kStandOpen : kStandClosed};
    vmmul(position, local, boxMat);
    for (int i = 0; i < 3; ++i)
        position[i] += boxPos[i];
    position[1] = actorPos[1];
    float facing[3] = {boxPos[0] - position[0], 0.0f, boxPos[2] - position[2]};
    // If the box's z axis is vertical, the stand point falls right on the box and leaves no
    // direction, so +z is used instead of handing createmat a zero vector.
    if (facing[0] == 0.0f && facing[2] == 0.0f)
        facing[2] = 1.0f;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(matrix, facing, up);
    if (m_bLidOpen) {
        float turn[9], turned[9];
        LoadRotationAxisAngle(turn, up, kOpenTurn);
        mmmul(turned, matrix, turn);
        mcpy(matrix, turned);
    }
}

// Steps the action by m_nCounter: 0 waits for the lid to open, 1 waits for it to close, 2 is
// repaired. From a closed lid the callbacks at 13, 190 and 226 give true, true, false; from an
// open one, 190 and 226 give true, false.
bool ZTK3ActorRepairUtilBox::CallBack()
{
    if (m_nCounter == 0) {
        // Update treats an m_fAnimTime of 0 as no lid movement, so the lid moves only if this
        // start time is above 0.
        m_fAnimTime = m_fCloseLidTime;
        m_nCounter = 1;
        return true;
    }
    if (m_nCounter == 1) {
        ActivateSign();
        m_fAnimTime = m_fOpenLidTime;
        m_nCounter = 2;
        return true;
    }
    return false;
}

bool ZTK3ActorRepairUtilBox::Update()
{
    Animation::ActiveAnimation* layer = m_pActor ? m_pActor->GetActiveAnimation(m_AnimId) : nullptr;
    if (!layer)
        return false;
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    float matrix[9], position[3];
    if (m_nCounter == 1 && m_fAnimTime > 0.0f) {
        m_bLidOpen = true;
        m_LidAnim.Run(At(m_fAnimTime), matrix, position);
        if (m_pUtilBoxLid)
            m_pUtilBoxLid->SetMatPos(matrix, position);
        // The pose is set before the time advances, so the last pose played can fall short of the
        // end time by up to a frame. Terminate sets the exact end pose.
        m_fAnimTime += dt;
        if (m_fAnimTime >= m_fOpenLidTime) {
            m_fAnimTime = 0.0f;
            ScriptSendCommand(m_pActor, kMsgUtilBoxLidOpened, nullptr);
        }
    } else if (m_nCounter == 2 && m_fAnimTime > 0.0f) {
        m_bLidOpen = false;
        m_LidAnim.Run(At(m_fAnimTime), matrix, position);
        if (m_pUtilBoxLid)
            m_pUtilBoxLid->SetMatPos(matrix, position);
        m_fAnimTime -= dt;
        if (m_fAnimTime <= m_fCloseLidTime)
            m_fAnimTime = 0.0f;
    }
    // The flag makes this happen once per action, although the frame stays above 120 for the rest
    // of the animation.
    if (!m_bEffectShot && layer->Frame > kEffectFrame) {
        m_bEffectShot = true;
        ForChildren(m_pUtilBox, [&](ZGEOM* child) {
            if (child->IsA<ZParticleEmitter>() || child->FindEvent("ParamAnim"))
                child->SendCommand(s_msgActivate.Id(), nullptr, m_pActor);
        });
    }
    return true;
}

void ZTK3ActorRepairUtilBox::ActivateSign()
{
    const char* on = m_bAntennaBox ? "Antenna_ON" : "Power_ON";
    const char* off = m_bAntennaBox ? "Antenna_OFF" : "Power_OFF";
    ForChildren(m_pUtilBoxLid, [&](ZGEOM* child) {
        if (NameHas(child, on))
            child->MakeActive();
        else if (NameHas(child, off))
            child->MakeInactive();
    });
}

void ZTK3ActorRepairUtilBox::ForceOpenLid()
{
    float matrix[9], position[3];
    m_LidAnim.Run(At(m_fOpenLidTime), matrix, position);
    if (m_pUtilBoxLid)
        m_pUtilBoxLid->SetMatPos(matrix, position);
}

void ZTK3ActorRepairUtilBox::ForceCloseLid()
{
    float matrix[9], position[3];
    m_LidAnim.Run(At(m_fCloseLidTime), matrix, position);
    if (m_pUtilBoxLid)
        m_pUtilBoxLid->SetMatPos(matrix, position);
}

// What happens depends on how far the action got. At 0 nothing is touched, at 1 the lid is left
// fully open and the box stays unrepaired, and at 2 the repair counts even if the animation was
// cut short after frame 190.
void ZTK3ActorRepairUtilBox::Terminate()
{
    if (m_nCounter == 1) {
        ForceOpenLid();
        m_bLidOpen = false;
        return;
    }
    if (m_nCounter < 2 || !m_pUtilBox)
        return;
    ForceCloseLid();
    m_pUtilBox->SendCommand(s_msgActionShow.Id(), nullptr, m_pActor);
    if (m_pActor) {
        // The engine's form of the message holds the box's ref as a full-width ref, as the level
        // control's does: the script's handler reads it from there.
        uint64_t box = m_pUtilBox->GetRef();
        ScriptSendCommand(m_pActor, kMsgUtilBoxRepaired, &box);
    }
    // The cast gives null for missing game data or another kind of it, and the level control is
    // then not told.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr)
        level->OnUtilBoxRepaired(m_pUtilBox);
}
