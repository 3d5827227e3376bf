/*
 * Drives a vehicle along its path finder and keeps its sounds and its navigation obstacles up to
 * date. MoveTo starts a path; FrameUpdate then measures the distance left, decides on braking,
 * moves by the present speed, changes the speed and finally looks after bends. These steps talk to
 * each other through m_fAcc and m_fTargetSpd, which SpeedStep alone turns into speed on the way.
 * Arrival sets the idle state and sends the owner a command. The obstacles need InitWarningSystem
 * before the frame update does anything with them.
 */
#include "engine/objects/pathmover.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/basemovemodel.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zvehicle.h"
#include "engine/scene/enginedatabase.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kTiny = 1.0f / 8192.0f;
// Stands for "at once". It is still a finite float, so multiplied by a frame time it overshoots
// the target speed, and SpeedStep then sets exactly that speed.
constexpr float kImmediate = 1e38f;
// A path counts as finished this far before its end.
constexpr float kArrival = 15.0f;
constexpr float kDriveOnDistance = 5.0f;
// Added to the distance left when braking, so the vehicle still has some speed when it comes
// within kArrival.
constexpr float kStopMargin = 10.0f;
constexpr float kBendAngle = 0.0872665f;   // 5 degrees
constexpr unsigned kControlInactive = 1024;

float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// The counter runs at 1024 per second: 2048 gives 2.0.
float NowSeconds()
{
    return g_pSysInterface ? static_cast<float>(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

float AngleBetween(const float* a, const float* b)
{
    const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(la * lb > 0.0f))
        return 0.0f;
    float c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    return std::acos(c);
}

PF4::ZInterface* Navigation()
{
    return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

bool InRuntime(const PF4::ZDynamicObstacle& obstacle)
{
    return obstacle.m_iEntries > 0;
}

// Stores the heading in the ground plane as cosine and sine: (3, 4) gives 0.6 and 0.8. A vector
// without a ground part keeps the old heading.
void Face(PF4::ZDynamicObstacle& obstacle, float x, float z)
{
    const float l = std::sqrt(x * x + z * z);
    if (l > 0.0f) {
        obstacle.m_fCos = x / l;
        obstacle.m_fSin = z / l;
    }
}

ZSoundObject* SoundOf(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    return module && ref ? module->SRefToPtr(ref) : nullptr;
}

}  // namespace

// ---- ZBaseMoverAudio

uint32_t ZBaseMoverAudio::Play(int value)
{
    if (!m_pOwner || !m_pOwner->m_pSoundSet)
        return 0;
    ZSoundObject* sound = m_pOwner->m_pSoundSet->PlaySound(value, *m_pOwner, nullptr);
    return sound ? sound->m_rSelf : 0;
}

// Hands the earlier loop object back to the sound set when it can still be found, otherwise starts
// a new one. m_bRunning is set even if no sound came out, so there is no further try until
// PlaySound_Stop clears it.
void ZBaseMoverAudio::StartLoop()
{
    if (m_bRunning)
        return;
    ZSoundObject* loop = SoundOf(m_rRunningLoop);
    if (loop && m_pOwner && m_pOwner->m_pSoundSet)
        loop = m_pOwner->m_pSoundSet->PlaySound(eRunning, *m_pOwner, loop);
    else
        loop = SoundOf(Play(eRunning));
    m_rRunningLoop = loop ? loop->m_rSelf : 0;
    if (loop)
        loop->SetFadeIn(0.2f, 0.0f, 1.0f);
    m_bRunning = true;
}

void ZBaseMoverAudio::PlaySound_Start()
{
    Play(eStart);
    StartLoop();
}

void ZBaseMoverAudio::PlaySound_Running()
{
    StartLoop();
}

// The loop's ref is kept after the fade so that StartLoop can use the same object again. The stop
// sound plays on each call, whether or not the loop was running.
void ZBaseMoverAudio::PlaySound_Stop()
{
    if (m_bRunning) {
        if (ZSoundObject* loop = SoundOf(m_rRunningLoop); loop && loop->IsPlaying())
            loop->SetFadeOut(0.3f, 0.0f, 0.0f);
        m_bRunning = false;
    }
    Play(eStop);
}

// Called every frame during a bend, so a skid still playing is left to finish instead of being
// started again.
void ZBaseMoverAudio::PlaySound_Skid()
{
    ZSoundObject* skid = SoundOf(m_rSkid);
    if (skid && skid->IsPlaying())
        return;
    m_rSkid = Play(eSkid);
}

// ---- BaseMover

BaseMover::~BaseMover()
{
    // Navigation was given the addresses of obstacles stored inside this object, so they have to
    // be taken out before it goes.
    RemoveObstacles();
}

// m_iObstacles stays as it is, which lets UpdateWarningSystem add the same obstacles again later.
void BaseMover::RemoveObstacles()
{
    PF4::ZInterface* nav = Navigation();
    for (int i = 0; i < m_iObstacles && nav; ++i) {
        if (InRuntime(m_aObstacles[i]))
            nav->RemoveObstacle(&m_aObstacles[i]);
    }
}

void BaseMover::LoadSave(ISerializerStream& stream, bool)
{
    stream.Exchange("m_vWarningBoxSize", m_vWarningBoxSize);
    PF4::ZInterface* nav = Navigation();
    if (!nav || !m_pOwner || m_iObstacles < 1)
        return;
    // Taken out first so that it isn't entered twice, then added at the owner's present position.
    if (InRuntime(m_aObstacles[0]))
        nav->RemoveObstacle(&m_aObstacles[0]);
    float pos[3];
    std::memcpy(pos, m_pOwner->m_vCurRoot, sizeof pos);
    nav->AddObstacle(&m_aObstacles[0], pos);
}

void BaseMover::InitWarningSystem()
{
    if (!m_pOwner)
        return;
    // The array entries are overwritten below, so obstacles still entered in navigation must leave
    // first.
    RemoveObstacles();
    const float* size = m_pOwner->GetBoneSize(1);
    const float box[3] = {size ? size[0] : 0.0f, size ? size[1] : 0.0f, size ? size[2] : 0.0f};
    m_vWarningBoxSize[0] = box[0] * 1.03f;
    m_vWarningBoxSize[1] = box[1];
    m_vWarningBoxSize[2] = box[2] * 1.03f;
    m_aObstacles[0] = PF4::ZDynamicObstacle(m_vWarningBoxSize, 1);
    m_iObstacles = 1;
    Face(m_aObstacles[0], m_pOwner->m_mCurRoot[0], m_pOwner->m_mCurRoot[2]);
    if (PF4::ZInterface* nav = Navigation()) {
        float pos[3];
        std::memcpy(pos, m_pOwner->m_vCurRoot, sizeof pos);
        nav->AddObstacle(&m_aObstacles[0], pos);
    }
    // From here on the member holds the enlarged box, and later code builds on that: a bone depth
    // of 4 gives a first obstacle of 4.12, a stored depth of 6 and a look-ahead of 1.5 * 6 = 9.
    // The second obstacle is only prepared here; UpdateWarningSystem enters it once the vehicle
    // moves.
    m_vWarningBoxSize[0] = box[0] * 1.5f;
    m_vWarningBoxSize[2] = box[2] * 1.5f;
    m_aObstacles[1] = PF4::ZDynamicObstacle(m_vWarningBoxSize, 2);
    m_iObstacles = 2;
}

// Counts how many box lengths the vehicle covers within the warning time. With a box length of 9,
// a reach of 6 gives 2 and a reach of 18 gives int(2.5) + 1 = 3. A vehicle that stands or goes
// backwards gets 1.
int BaseMover::WantedObstacles()
{
    const float reach = m_fWarningTime * Spd();
    if (reach < kTiny)
        return 1;
    const float box = 1.5f * m_vWarningBoxSize[2];
    const float q = box > 0.0f ? reach / box : kImmediate;
    if (q < 1.0f)
        return 2;
    // The upper limit keeps the value within int range, also when a box without depth made q
    // enormous.
    return static_cast<int>(std::fmin(q + 0.5f, 1e9f)) + 1;
}

// Only two obstacles are ever set up, so a larger wish is cut to 2.
int BaseMover::ActiveObstacleCount()
{
    if (!m_pOwner || (m_pOwner->m_pBaseGeom->m_lControl & kControlInactive))
        return 0;
    const int n = WantedObstacles();
    return n > 2 ? 2 : n;
}

void BaseMover::UpdateWarningSystem()
{
    if (!m_pOwner || m_iObstacles < 2)
        return;
    PF4::ZInterface* nav = Navigation();
    if (m_pOwner->m_pBaseGeom->m_lControl & kControlInactive) {
        // An inactive owner blocks nobody. Once it is active again, the tests below find the
        // obstacles missing and add them.
        RemoveObstacles();
        return;
    }
    if (!nav)
        return;
    const int n = WantedObstacles();
    PF4::ZDynamicObstacle& first = m_aObstacles[0];
    Face(first, m_pOwner->m_mCurRoot[0], m_pOwner->m_mCurRoot[2]);
    float centre[3];
    // The centre comes in the owner's own space and is taken to the world before navigation gets
    // it.
    m_pOwner->GetCen(centre);
    m_pOwner->GetRootPoint(centre);
    if (!InRuntime(first))
        nav->AddObstacle(&first, centre);
    else if (Spd() > 0.0f)
        nav->MoveObstacle(&first, centre);
    PF4::ZDynamicObstacle& second = m_aObstacles[1];
    // Without forward reach there is nothing ahead to warn about, so only the vehicle's own box
    // remains.
    if (n == 1) {
        if (InRuntime(second))
            nav->RemoveObstacle(&second);
        return;
    }
    PathFinderIF* finder = PathFinder();
    if (!finder)
        return;
    const float ahead = 1.5f * m_vWarningBoxSize[2];
    float pos[3], dir[3];
    finder->GetPathPos(pos, ahead);
    finder->GetPathDir(dir, ahead);
    Face(second, dir[0], dir[2]);
    if (!InRuntime(second))
        nav->AddObstacle(&second, pos);
    else if (Spd() > 0.0f)
        nav->MoveObstacle(&second, pos);
}

// ---- PathMover

PathMover::PathMover()
{
    m_nPathFinishedMsg = g_pEngineData ? g_pEngineData->RegisterZMsg("PATHFINISHED", 0, nullptr, 0) : 0;
}

// Points at the finder's live position, which changes with each move; without a finder it is a
// fixed zero point.
const float* PathMover::Pos()
{
    static const float kZero[3] = {0.0f, 0.0f, 0.0f};
    return m_pPathFinder ? m_pPathFinder->m_vPos : kZero;
}

const float* PathMover::Dir()
{
    static const float kForward[3] = {1.0f, 0.0f, 0.0f};
    return m_pPathFinder ? m_pPathFinder->m_vDir : kForward;
}

float PathMover::DirFactor()
{
    return m_pPathFinder ? m_pPathFinder->m_fDirFactor : 1.0f;
}

void PathMover::SetSpline(ZSHAPE* shape)
{
    if (m_pPathFinder)
        m_pPathFinder->SetSpline(shape);
}

void PathMover::InitPos(const float* pos)
{
    if (m_pPathFinder)
        std::memcpy(m_pPathFinder->m_vPos, pos, sizeof m_pPathFinder->m_vPos);
}

void PathMover::SetMoveParams(float spd, float turnSpd, float acc, float decc)
{
    m_fDefaultSpd = spd;
    m_fDefaultTurnSpd = turnSpd;
    m_fDefaultAcc = acc;
    m_fDefaultDecc = decc;
}

// The sign of acc is ignored and chosen to lead towards the target: speed 10, target 5 and acc 2
// give -2.
void PathMover::SetTargetSpeed(float target, float acc)
{
    m_fTargetSpd = target;
    m_fAcc = target < m_fSpd ? -std::fabs(acc) : std::fabs(acc);
}

void PathMover::SetTargetSpeedMultiplier(float a, float b)
{
    m_fTargetSpd = m_fDefaultSpd * a;
    m_fAcc = std::fabs(m_fDefaultAcc * b);
    if (m_fSpd > m_fTargetSpd)
        m_fAcc = -m_fAcc;
}

// Gives a size without a sign, so the caller has to choose the direction. Speed 10, target 0 and
// distance 25 give 100 / 50 = 2.
float PathMover::CalcAcceleration(float distance, float target) const
{
    if (distance <= kTiny)
        return kImmediate;
    const float d = target - m_fSpd;
    return d * d / (2.0f * distance);
}

// Speed 10, target 0 and acc 2 give 100 / 4 = 25. The result takes the sign of acc, and without
// acceleration it is 0.
float PathMover::CalcDistance(float acc, float target) const
{
    if (acc == 0.0f)
        return 0.0f;
    const float d = target - m_fSpd;
    return d * d / (2.0f * acc);
}

void PathMover::MoveTo(const float* pos, bool stopAtDest)
{
    if (!m_pPathFinder)
        return;
    if (m_pOwner && m_pOwner->m_pMoveModel)
        m_pOwner->m_pMoveModel->m_bMoveWithPath = true;
    float from[3];
    std::memcpy(from, m_pPathFinder->m_vPos, sizeof from);
    m_pPathFinder->StartNewPath(from, pos);
    m_bStopAtDest = stopAtDest;
    m_eMoveState = eMoving;
    m_bTempStop = false;
    m_bReachedDest = false;
    // Asked after StartNewPath, since it compares directions on the new path. Starting inside a
    // bend skips the look-ahead states.
    if (m_pPathFinder->Turning()) {
        m_eTurnState = eInBend;
        m_Audio.PlaySound_Skid();
    } else {
        m_eTurnState = eLookAhead;
    }
    // Only a standing vehicle is given the default speed and acceleration; one already moving
    // keeps its own.
    if (m_fSpd < kTiny) {
        m_fAcc = std::fabs(m_fDefaultAcc);
        m_fTargetSpd = m_fDefaultSpd;
    }
    // Reads the new path and m_bStopAtDest, so both must be set by now. A destination within
    // kArrival ends the path right here, and the owner gets its command before MoveTo returns.
    UpdateDistToDest();
    CheckForStop();
    PositionStep(FrameDelta());
}

// Brakes to a halt within the distance: speed 10 and distance 20 need 100 / 40 = 2.5. During a
// temporary stop a gentler request is ignored, a harder one takes over, and the start time stays
// that of the first.
void PathMover::TempStop(float distance)
{
    const float a = distance <= kTiny ? kImmediate : m_fSpd * m_fSpd / (2.0f * distance);
    if (m_bTempStop && a < std::fabs(m_fAcc))
        return;
    m_fAcc = m_fSpd >= 0.0f ? -a : a;
    m_fTargetSpd = 0.0f;
    if (!m_bTempStop)
        m_fTempStopStartTime = NowSeconds();
    m_bTempStop = true;
    m_Audio.PlaySound_Stop();
}

void PathMover::Continue_()
{
    m_fAcc = m_fSpd > m_fDefaultSpd ? -std::fabs(m_fDefaultAcc) : std::fabs(m_fDefaultAcc);
    m_fTargetSpd = m_fDefaultSpd;
    m_bTempStop = false;
    m_eMoveState = eMoving;
    m_Audio.PlaySound_Running();
}

void PathMover::UpdateDistToDest()
{
    if (!m_pPathFinder)
        return;
    m_fDistToDest = m_pPathFinder->DistToDest();
    if (m_fDistToDest <= kArrival) {
        // FrameUpdate leaves early in the idle state, so the command goes out once per arrival.
        // Without m_bStopAtDest the speed is kept, ready for a following path.
        m_eMoveState = eIdle;
        m_bReachedDest = true;
        if (m_bStopAtDest)
            m_fSpd = m_fAcc = 0.0f;
        if (m_pOwner)
            m_pOwner->SendCommand(m_nPathFinishedMsg, nullptr, m_pOwner);
        return;
    }
    m_bReachedDest = false;
    // Braking has brought the vehicle to a halt before the arrival distance, so it sets off again
    // at its default speed.
    if (m_fDistToDest >= kDriveOnDistance && m_eMoveState == eStopping && m_fSpd <= kTiny) {
        m_fAcc = m_fSpd > m_fDefaultSpd ? -std::fabs(m_fDefaultAcc) : std::fabs(m_fDefaultAcc);
        m_fTargetSpd = m_fDefaultSpd;
        m_bTempStop = false;
        m_eMoveState = eMoving;
        m_Audio.PlaySound_Running();
    }
}

// Repeated each frame while stopping, so the braking follows the distance really left: speed 20
// with 40 left gives 400 / (2 * 50) = 4.
void PathMover::BrakeForDestination()
{
    const float divisor = 2.0f * (m_fDistToDest + kStopMargin);
    const float a = divisor > kTiny ? m_fSpd * m_fSpd / divisor : kImmediate;
    m_fAcc = m_fSpd >= 0.0f ? -a : a;
    m_fTargetSpd = 0.0f;
}

void PathMover::CheckForStop()
{
    if (!m_bStopAtDest)
        return;
    if (m_eMoveState == eStopping) {
        BrakeForDestination();
    } else if (m_eMoveState == eMoving) {
        // Distance needed to stop at the default deceleration: speed 20 and deceleration 5 need
        // 40. Braking begins once no more than that is left.
        const float braking = m_fDefaultDecc != 0.0f ? m_fSpd * m_fSpd / (2.0f * m_fDefaultDecc) : 0.0f;
        if (m_fDistToDest <= braking) {
            BrakeForDestination();
            m_eMoveState = eStopping;
            m_Audio.PlaySound_Stop();
        }
    }
}

// The caller must have a finder. A path without length still gets a NextPos call, with distance 0.
void PathMover::PositionStep(float dt)
{
    if (m_pPathFinder->TotalPathLength() == 0.0f)
        m_pPathFinder->NextPos(0.0f);
    else
        m_pPathFinder->NextPos(m_fSpd * dt);
}

void PathMover::SpeedStep(float dt)
{
    // Tested before the speed changes, as this is the last moment at which a start from standstill
    // can be seen.
    if (Audio::Module() && std::fabs(m_fSpd) < kTiny && m_fAcc != 0.0f)
        m_Audio.PlaySound_Start();
    m_fSpd += m_fAcc * dt;
    // Stops at the target instead of passing it: 9.9 plus 2 * 0.1 gives 10.1, which becomes 10.
    // The sign of m_fAcc must lead towards the target, otherwise the speed jumps there in one
    // step.
    if ((m_fAcc > 0.0f && m_fSpd > m_fTargetSpd) || (m_fAcc < 0.0f && m_fSpd < m_fTargetSpd)) {
        m_fSpd = m_fTargetSpd;
        m_fAcc = 0.0f;
    }
}

bool PathMover::TurnAhead()
{
    if (!m_pPathFinder)
        return false;
    const float d = m_fDefaultTurnSpd - m_fSpd;
    // The look-ahead grows with the square of the speed to lose: speed 15, turn speed 5 and
    // acceleration 10 give 3 * 100 / 20 = 15 units. At turn speed it is 0 and no bend is reported.
    const float ahead = m_fDefaultAcc != 0.0f ? 3.0f * d * d / (2.0f * m_fDefaultAcc) : 0.0f;
    float dir[3];
    m_pPathFinder->GetPathDir(dir, ahead);
    return AngleBetween(m_pPathFinder->m_vDir, dir) > kBendAngle;
}

// Takes at most one step per frame through the cycle: look ahead, slow down once, wait for the
// bend, go through it, speed up again. FrameUpdate calls it only while moving, so speeding up
// after a bend can't undo braking for the destination.
void PathMover::UpdateTurnState()
{
    switch (m_eTurnState) {
    case eLookAhead:
        if (TurnAhead())
            m_eTurnState = eBendAhead;
        break;
    case eBendAhead:
        if (m_fSpd > m_fDefaultTurnSpd) {
            m_fTargetSpd = m_fDefaultTurnSpd;
            m_fAcc = -std::fabs(m_fDefaultDecc);
        }
        m_eTurnState = eWaitForBend;
        break;
    case eWaitForBend:
        if (m_pPathFinder->Turning())
            m_eTurnState = eInBend;
        break;
    case eInBend:
        if (m_pPathFinder->Turning())
            m_Audio.PlaySound_Skid();
        else
            m_eTurnState = eBendDone;
        break;
    case eBendDone:
        if (m_fSpd < m_fDefaultSpd) {
            m_fAcc = std::fabs(m_fDefaultAcc);
            m_fTargetSpd = m_fDefaultSpd;
        }
        m_eTurnState = eLookAhead;
        break;
    default:
        m_eTurnState = eLookAhead;
        break;
    }
}

void PathMover::FrameUpdate()
{
    // Comes before the idle test, so a parked vehicle also remains an obstacle.
    UpdateWarningSystem();
    if (m_eMoveState == eIdle || !m_pPathFinder)
        return;
    UpdateDistToDest();
    CheckForStop();
    const float dt = FrameDelta();
    // The position uses the speed from the previous step, then the speed changes. Both steps still
    // run in the frame of arrival, but the turn state is left alone.
    PositionStep(dt);
    SpeedStep(dt);
    if (m_eMoveState == eMoving)
        UpdateTurnState();
}

void PathMover::LoadSave(ISerializerStream& stream, bool saving)
{
    // The finder must already exist, otherwise its part is left out. The message number isn't
    // exchanged, since the constructor registers it.
    if (m_pPathFinder)
        m_pPathFinder->LoadSave(stream);
    stream.Exchange("m_fSpd", m_fSpd);
    stream.Exchange("m_fAcc", m_fAcc);
    stream.Exchange("m_fTargetSpd", m_fTargetSpd);
    stream.Exchange("m_fDistToDest", m_fDistToDest);
    stream.Exchange("m_bReachedDest", m_bReachedDest);
    stream.Exchange("m_eMoveState", m_eMoveState);
    stream.Exchange("m_eTurnState", m_eTurnState);
    stream.Exchange("m_bStopAtDest", m_bStopAtDest);
    stream.Exchange("m_bTempStop", m_bTempStop);
    stream.Exchange("m_fTempStopStartTime", m_fTempStopStartTime);
    stream.Exchange("m_fDefaultSpd", m_fDefaultSpd);
    stream.Exchange("m_fDefaultTurnSpd", m_fDefaultTurnSpd);
    stream.Exchange("m_fDefaultAcc", m_fDefaultAcc);
    stream.Exchange("m_fDefaultDecc", m_fDefaultDecc);
    BaseMover::LoadSave(stream, saving);
}
