/*
 * Moves the player on foot and picks the matching animation, for walking, running, sneaking,
 * crouching and dragging. WantControl reads the status words and starts or ends a special state, a
 * one-shot such as a run stop; Move places the player, by that animation's own ground movement or
 * by a calculated speed; GetActiveAnim chooses the animation and advances it. These steps share
 * m_eSpecialMove and m_fAnimPrc. CalcNewSpeed selects the blend list that CalcActiveAnim reads, so
 * a walking animation needs it to have run before.
 */
#include "game/player/movement/tk3movementprimary.h"

#include "engine/actors/boid.h"
#include "engine/actors/humanboid.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/player/movement/tk3controlschemes.h"
#include "game/actors/tk3actor.h"
#include "game/objects/elevatorriders.h"
#include "game/player/tesker3.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// At 1 the run starts in WantControl are skipped altogether; 0 switches them on.
int32_t g_lTeskerDisableRunStart = 1;
// Multiplies the body's lean in ApplyLean, but not the head's look-ahead point.
float g_HeroBank = 7.0f;
int32_t g_lTeskerRunStop = 1;
float g_HeroLookAtSpeed = 4.0f;

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using PM = ZTK3MovementPrimaryMove;

// A saved special state outside the table stands for none.
void GetSpecial(PM& m, int32_t& out)
{
    out = m.m_eSpecialMove;
}
void SetSpecial(PM& m, const int32_t& in)
{
    if (in < 0 || in >= PM::kSpecials) {
        SDL_Log("player: saved special move %d out of range, none kept", int(in));
        m.m_eSpecialMove = PM::kNone;
        return;
    }
    m.m_eSpecialMove = in;
}

// A saved lean that is not a number would never settle: upright is kept.
void GetBank(PM& m, float& out)
{
    out = m.m_fBank;
}
void SetBank(PM& m, const float& in)
{
    if (!std::isfinite(in)) {
        SDL_Log("player: saved lean is not a number, upright kept");
        m.m_fBank = 0.0f;
        return;
    }
    m.m_fBank = in;
}

// The entries form a chain from s1 down to s8, and each points to the one declared just before it,
// so the tail has to come first. A new property must be linked in, or Info will not reach it.
const RTP::ZPropertyBase s8 = {nullptr, nullptr, kSaveStream, kMember<&PM::m_lMotionTime>};
const RTP::ZPropertyBase s7 = {&s8, nullptr, kSaveStream, kMember<&PM::m_lStandStillTime>};
const RTP::ZPropertyBase s6 = {&s7, nullptr, kSaveStream, kMember<&PM::m_lStopTime>};
const RTP::ZPropertyBase s5 = {&s6, nullptr, kSaveStream, kAccessor<GetBank, SetBank>};
const RTP::ZPropertyBase s4 = {&s5, nullptr, kSaveStream, kMember<&PM::m_bSpecialMoveEnded>};
const RTP::ZPropertyBase s3 = {&s4, nullptr, kSaveStream, kMember<&PM::m_bAmbient>};
const RTP::ZPropertyBase s2 = {&s3, nullptr, kSaveStream, kMember<&PM::m_bMirror>};
const RTP::ZPropertyBase s1 = {&s2, nullptr, kSaveStream, kAccessor<GetSpecial, SetSpecial>};

// Standing means that none of these bits is set. The 0x60 bits are among them but not among
// kMoveBits: a status of 0x20 alone is not standing for WantControl, yet CalcActiveAnim gives it a
// standing animation and CalcNewSpeed no displacement.
constexpr uint32_t kStandStillBits = 0x1E07F;
constexpr uint32_t kMoveBits = 0x1 | 0x8 | 0x10;
constexpr float kDegToRad = 0.01745329f;
// Ticks run at 1024 to the second, so 102 is about a tenth of a second, 50 half of that, and the
// 204 of the shooting pose about a fifth.
constexpr int32_t kRunStartTicks = 102;
constexpr int32_t kRunStartTurnAroundTicks = 50;
// How long the shooting pose outlasts the aim.
constexpr int32_t kShootPoseTicks = 204;

// The field is named secs but counts 1024ths of a second, as the division in GetAmbientAnim shows.
// Without a system interface the time stays at 0.
int32_t Ticks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// The fraction of one frame of a 25-fps animation.
float FrameStep(const Animation::Header* header)
{
    // A missing or one-frame animation counts as finished in one step, which also keeps the
    // division from reaching zero. With 26 frames and a frame time of 0.04 seconds the step is
    // 0.04 x 25 / 25 = 0.04, so the animation lasts one second.
    if (!header || header->m_sFrames <= 1)
        return 1.0f;
    return FrameSeconds() * 25.0f / float(header->m_sFrames - 1);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementPrimaryMove::Info = {&s1, &ZMovementBaseMove::Info, "ZTK3MovementPrimaryMove"};

// Indexed by the special state. Slot 0 is the state for none and has no name, which is why
// GetAnims starts its loop at 1.
const char* const ZTK3MovementPrimaryMove::s_apSpecialNames[kSpecials] = {
    nullptr,
    "/Transitions/Crouch_to_stand",
    "/Transitions/Stand_To_Crouch",
    "/Movement/Run/Stop",
    "/Movement/Run/Start_Forward",
    "/Movement/Run/Start_Backward",
    "/Movement/Run/Start_Left",
    "/Movement/Run/Start_Right",
    "/Sneak/Start_Forward",
    "/Sneak/Start_Backward",
    "/Movement/Walk/Shuffle_Forward",
    "/Turn/Left_90",
    "/Turn/Right_90",
    "/Turn/Turn_Left_180",
    "/Drag/DragStartForward",
};

// Indexed by the own-definition slots, so an entry inserted here needs its slot at the same place.
// Several slots share a path, such as the three forward crouches; code that looks up a slot by its
// animation finds the first of them.
const char* const ZTK3MovementPrimaryMove::s_apOwnNames[kOwnDefs] = {
    "/Movement/Walk/ForwardLeft", "/Movement/Walk/ForwardRight", "/Movement/Walk/BackwardsLeft",
    "/Movement/Walk/BackwardsRight", "/Movement/Walk/Stairs_Up", "/Movement/Walk/Stairs_Down", "/Turn/Left_90",
    "/Turn/Right_90", "/Movement/Run/Forward45Left", "/Movement/Run/Forward45Right",
    "/Movement/Run/Backward45Left", "/Movement/Run/Backward45Right", "/Turn/Left_90", "/Turn/Right_90",
    "/Movement/Run/Stairs_Up", "/Movement/Run/Stairs_Down", "/Sneak/Forward", "/Sneak/Backward", "/Sneak/Left",
    "/Sneak/Right", "Sneak_Turn_Left", "Sneak_Turn_Right", "/Sneak/Forward45Left", "/Sneak/Forward45Right",
    "/Sneak/Backward45Right", "/Sneak/Backward45Left", "/Crouch/Forward", "/Crouch/Forward", "/Crouch/Forward",
    "/Crouch/Left", "/Crouch/Right", "/Crouch/Backward", "/Crouch/Forward45Left", "/Crouch/Forward45Right",
    "/Crouch/Backward45Right", "/Crouch/Backward45Left", "/Drag/Forward45Left", "/Drag/Forward45Right",
    "/Drag/Backward45Right", "/Drag/Backward45Left", "/Drag/Forward45Left", "/Drag/Forward45Left", "Std_Pose",
    "/Movement/Ambient/Do_Nothing", "/Drag/Ambient", "/Crouch/Ambient", "/Sneak/Ambient",
    "/Weapon/ShootPoseGun",
};

namespace {

// The engine walk's definitions the blends use, by slot.
const char* BaseDefName(int slot)
{
    switch (slot) {
    case ZMovementBaseMove::kRunForward: return "/Movement/Run/Forward";
    case ZMovementBaseMove::kRunLeft: return "/Movement/Run/Left";
    case ZMovementBaseMove::kRunRight: return "/Movement/Run/Right";
    case ZMovementBaseMove::kRunBackwards: return "/Movement/Run/Backwards";
    case ZMovementBaseMove::kWalkForward: return "/Movement/Walk/Forward";
    case ZMovementBaseMove::kWalkBackwards: return "/Movement/Walk/Backwards";
    case ZMovementBaseMove::kWalkLeft: return "/Movement/Walk/Left";
    case ZMovementBaseMove::kWalkRight: return "/Movement/Walk/Right";
    case ZMovementBaseMove::kDragForward: return "/Drag/Forward";
    case ZMovementBaseMove::kDragBackward: return "/Drag/Backward";
    case ZMovementBaseMove::kDragLeft: return "/Drag/Left";
    case ZMovementBaseMove::kDragRight: return "/Drag/Right";
    default: return nullptr;
    }
}

}  // namespace

// The address tells which of the three tables a definition belongs to, and its distance from the
// start gives the slot. A definition without a loaded animation, or a base slot that BaseDefName
// doesn't list, gives null.
const char* ZTK3MovementPrimaryMove::DefName(const ZAnimVariationDefs* defs) const
{
    if (!defs || !defs->m_pHeader)
        return nullptr;
    if (defs >= m_aOwnDefs && defs < m_aOwnDefs + kOwnDefs)
        return s_apOwnNames[defs - m_aOwnDefs];
    if (defs >= m_aSpecialDefs && defs < m_aSpecialDefs + kSpecials)
        return s_apSpecialNames[defs - m_aSpecialDefs];
    if (defs >= m_aDefs && defs < m_aDefs + kDefs)
        return BaseDefName(int(defs - m_aDefs));
    return nullptr;
}

// Wires the blends and the direction sets to definitions whose animations GetAnims loads later.
// The number in each Add is the direction: 1 to 4 are forward, backward, left and right, 5 to 8
// the diagonals, forward-left, forward-right, backward-left and backward-right.
ZTK3MovementPrimaryMove::ZTK3MovementPrimaryMove(ZPlayer* owner) : ZTK3MovementBaseMove(owner, kBaseMove)
{
    SetupMovementBlends();
    // Crouch walking: all eight directions.
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchForward], 1);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchBackward], 2);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchLeft], 3);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchRight], 4);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchForward45Left], 5);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchForward45Right], 6);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchBackward45Left], 7);
    m_CrouchMoveset.Add(&m_aOwnDefs[kCrouchBackward45Right], 8);
    // The normal, sneak and drag sets receive just their diagonals here, unlike the crouch set
    // above.
    m_NormalMoveset.Add(&m_aOwnDefs[kWalkForwardLeft], 5);
    m_NormalMoveset.Add(&m_aOwnDefs[kWalkForwardRight], 6);
    m_NormalMoveset.Add(&m_aOwnDefs[kWalkBackwardsLeft], 7);
    m_NormalMoveset.Add(&m_aOwnDefs[kWalkBackwardsRight], 8);
    m_SneakMoveset.Add(&m_aOwnDefs[kSneakForward45Left], 5);
    m_SneakMoveset.Add(&m_aOwnDefs[kSneakForward45Right], 6);
    m_SneakMoveset.Add(&m_aOwnDefs[kSneakBackward45Left], 7);
    m_SneakMoveset.Add(&m_aOwnDefs[kSneakBackward45Right], 8);
    m_DragMoveset.Add(&m_aOwnDefs[kDragForward45Left], 5);
    m_DragMoveset.Add(&m_aOwnDefs[kDragForward45Right], 6);
    m_DragMoveset.Add(&m_aOwnDefs[kDragBackward45Left], 7);
    m_DragMoveset.Add(&m_aOwnDefs[kDragBackward45Right], 8);
    Initialize();
}

// Builds, for each way of moving, a slow and fast pair for normal, crouched or sneaking, and
// dragging movement. The constructor runs it on empty definitions and GetAnims again once the
// animations are set.
void ZTK3MovementPrimaryMove::SetupMovementBlends()
{
    using L = ZMoveBlendTypeList;
    struct SPair {
        ZAnimVariationDefs* slow;
        ZAnimVariationDefs* fast;
    };
    ZAnimVariationDefs* d = m_aDefs;
    ZAnimVariationDefs* o = m_aOwnDefs;
    // The row is the list index used by CalcNewSpeed and the column the blend type, so neither can
    // be reordered alone. In the middle column slow is the crouch and fast the sneak;
    // CalcActiveAnim takes the fast side when sneaking. Dragging has one pace, so both sides hold
    // the same definition.
    const SPair pairs[kLists][L::kTypes] = {
        {{&d[kWalkForward], &d[kRunForward]}, {&o[kCrouchForward], &o[kSneakForward]},
         {&d[kDragForward], &d[kDragForward]}},
        {{&d[kWalkBackwards], &d[kRunBackwards]}, {&o[kCrouchBackward], &o[kSneakBackward]},
         {&d[kDragBackward], &d[kDragBackward]}},
        {{&d[kWalkLeft], &d[kRunLeft]}, {&o[kCrouchLeft], &o[kSneakLeft]}, {&d[kDragLeft], &d[kDragLeft]}},
        {{&d[kWalkRight], &d[kRunRight]}, {&o[kCrouchRight], &o[kSneakRight]}, {&d[kDragRight], &d[kDragRight]}},
        {{&o[kWalkTurnLeft], &o[kRunTurnLeft]}, {&o[kCrouchForward2], &o[kSneakTurnLeft]},
         {&d[kDragForward], &d[kDragForward]}},
        {{&o[kWalkTurnRight], &o[kRunTurnRight]}, {&o[kCrouchForward2], &o[kSneakTurnRight]},
         {&d[kDragForward], &d[kDragForward]}},
        {{&o[kWalkStairsUp], &o[kRunStairsUp]}, {&o[kCrouchForward3], &o[kSneakForward]},
         {&d[kDragForward], &d[kDragForward]}},
        {{&o[kWalkStairsDown], &o[kRunStairsDown]}, {&o[kCrouchForward3], &o[kSneakForward]},
         {&d[kDragForward], &d[kDragForward]}},
        {{&o[kAmbientNormal], &o[kAmbientNormal]}, {&o[kAmbientCrouch], &o[kAmbientSneak]},
         {&o[kAmbientDrag], &o[kAmbientDrag]}},
    };
    for (int list = 0; list < kLists; ++list) {
        for (int type = 0; type < L::kTypes; ++type) {
            m_aBlends[list][type].InitAnims(pairs[list][type].slow, pairs[list][type].fast);
            m_aLists[list].Add(&m_aBlends[list][type], type);
        }
    }
}

// The ended flag starts set so that the first walk cycle begins at 0. Both stamps start at the
// present: a first move soon afterwards counts as a start from standing, and a run stop has to
// wait its full second.
void ZTK3MovementPrimaryMove::Initialize()
{
    m_eSpecialMove = kNone;
    m_bMirror = 0;
    m_bAmbient = 0;
    m_bShootPose = 0;
    m_bSpecialMoveEnded = 1;
    m_lStopTime = m_lStandStillTime = Ticks();
    m_lMotionTime = 0;
}

void ZTK3MovementPrimaryMove::GetAnims()
{
    ZMovementBaseMove::GetAnims();
    for (int i = 0; i < kOwnDefs; ++i)
        m_aOwnDefs[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apOwnNames[i]));
    for (int i = 1; i < kSpecials; ++i)
        m_aSpecialDefs[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apSpecialNames[i]));
    SetupMovementBlends();
}

// The order of the tests is the priority: dragging beats sneaking, and sneaking beats crouching. A
// dialog rules out the sneak set but not the crouch set. Without a player the normal set is
// returned, so the result is not null.
ZAnimVariationMoveset* ZTK3MovementPrimaryMove::GetActiveWalkDefsList()
{
    ZTesker3* player = Tesker();
    if (!player)
        return &m_NormalMoveset;
    if (!player->IsRunAllowed())
        return &m_DragMoveset;
    if ((player->m_lStatus & ZPlayer::kStatusSneaking) && !player->GetDialog())
        return &m_SneakMoveset;
    if (player->m_iStatus & ZTesker3::kStatusCrouchSneak)
        return &m_CrouchMoveset;
    return &m_NormalMoveset;
}

bool ZTK3MovementPrimaryMove::TerminateControl(bool dying)
{
    m_eSpecialMove = kNone;
    return ZMovementBaseMove::TerminateControl(dying);
}

// A special state left from before another movement took over must not resume in the middle of its
// animation.
void ZTK3MovementPrimaryMove::GotControl()
{
    m_eSpecialMove = kNone;
    m_bMirror = 0;
    m_bAmbient = 0;
}

Animation::Header* ZTK3MovementPrimaryMove::GetSpecialMovementAnim() const
{
    if (m_eSpecialMove <= kNone || m_eSpecialMove >= kSpecials)
        return nullptr;
    return m_aSpecialDefs[m_eSpecialMove].m_pHeader;
}

// Begins a one-shot at progress prc, normally 0. The state has to be stored first, because
// GetSpecialMovementAnim reads it. Ground movement wants a frame, not a fraction: a progress of
// 0.7 in a 21-frame animation becomes frame 14. Without an animation it starts at frame 0.
void ZTK3MovementPrimaryMove::EnterSpecial(int state, float prc)
{
    m_eSpecialMove = state;
    m_fAnimPrc = prc;
    m_bSpecialMoveEnded = 0;
    InitAnimGroundMovement(GetSpecialMovementAnim(), prc * (GetSpecialMovementAnim()
                                                                ? float(GetSpecialMovementAnim()->m_sFrames - 1)
                                                                : 0.0f));
}

// Returns true on every path, so its real work is keeping the time stamps and the special state up
// to date. In first person it returns after the stamps, so no special state is started or ended
// there.
bool ZTK3MovementPrimaryMove::WantControl(const float*, const float*, const float*)
{
    ZTesker3* player = Tesker();
    if (!player)
        return true;
    const int32_t now = Ticks();
    const uint32_t status = player->m_lStatus;
    const uint32_t tesker = player->m_iStatus;
    // The histories' newest entries are the last frame's words.
    const uint32_t prevTesker = player->m_aStatusHistory[14];
    // Holds the last moment with 0x100 set and 0x80 clear. The run stop below requires this to be
    // more than 1024 ticks, one second, in the past.
    if ((status & 0x100) && !(status & 0x80))
        m_lStopTime = now;
    const bool standing = (status & kStandStillBits) == 0;
    // Restamped while he stands, so the difference to now is how long he has been moving. The
    // starts below use it as their window.
    if (standing)
        m_lStandStillTime = now;
    const bool blocked = m_Dimensions.m_bBlocked != 0;
    const bool firstPerson = player->IsFirstPersonCamera();
    if (firstPerson)
        return true;
    if (!player->IsRunAllowed()) {
        if (m_eSpecialMove == kNone) {
            // A fresh change from rest to motion reopens the window for the drag start, even if no
            // standing frame was seen, unless he is crouch-sneaking or aiming.
            if (player->GetMotionlessToMotionStatus() && !(tesker & ZTesker3::kStatusCrouchSneak) &&
                !player->IsAiming())
                m_lStandStillTime = now;
            if (now - m_lStandStillTime < kRunStartTicks)
                EnterSpecial(kDragStart, 0.0f);
        }
    } else {
        const bool enemyClose = player->m_rNearestEnemy && player->m_fNearestEnemyValue > 135.0f;
        if (!enemyClose && standing && !blocked) {
            // Comparing with last frame's word makes these true just on the frame the stance
            // changes; a held stance would otherwise restart the transition again and again.
            const bool crouchOn = (tesker & ZTesker3::kStatusCrouchSneak) && !(prevTesker & ZTesker3::kStatusCrouchSneak);
            const bool crouchOff = !(tesker & ZTesker3::kStatusCrouchSneak) && (prevTesker & ZTesker3::kStatusCrouchSneak);
            // Changing his mind halfway picks up the opposite transition at the mirrored point:
            // one left at 0.3 continues in the other at 0.7, so the body does not jump to an end
            // pose.
            if (crouchOn && (m_eSpecialMove == kNone || m_eSpecialMove == kStandToCrouch))
                EnterSpecial(kCrouchToStand, m_eSpecialMove == kStandToCrouch ? 1.0f - m_fAnimPrc : 0.0f);
            else if (crouchOff && (m_eSpecialMove == kNone || m_eSpecialMove == kCrouchToStand))
                EnterSpecial(kStandToCrouch, m_eSpecialMove == kCrouchToStand ? 1.0f - m_fAnimPrc : 0.0f);
        }
        const bool faceCamera = player->GetTurnTeskerFaceCameraDirection();
        // The sounds are cut whenever these conditions hold, even if the stricter ones below then
        // refuse the stop animation.
        if ((status & 0x80) && !faceCamera && !blocked && now - m_lStopTime > 1024) {
            player->StopAllAnimSounds();
            const uint32_t prevStatus = player->m_aMovementFlagsHistory[14];
            // The stop animation carries him onward by its own ground movement, so it needs clear
            // space in front and on both sides. The walking bit is read from the previous frame,
            // because this frame's may already be gone.
            if (!(tesker & ZTesker3::kStatusCrouchSneak) && g_lTeskerRunStop && (prevStatus & ZPlayer::kStatusWalking) &&
                !player->m_rNearestEnemy && m_aSpecialDefs[kRunStop].m_pHeader && !player->CheckGeometryInFront(false) &&
                !player->CheckGeometryOnSide(true, false) && !player->CheckGeometryOnSide(false, false)) {
                EnterSpecial(kRunStop, 0.0f);
                m_fSpeedValue = 0.0f;
            }
        }
        if (g_lTeskerDisableRunStart == 0 && !player->IsCloseCombatActive() && !blocked && m_eSpecialMove == kNone) {
            if (player->GetMotionlessToMotionStatus() && !player->IsAiming())
                m_lStandStillTime = now;
            const bool running = (status & ZPlayer::kStatusRunning) != 0;
            const int32_t still = now - m_lStandStillTime;
            if (still < kRunStartTicks && player->m_fMovementSpeedPrc > 0.8f) {
                // The turn-around start only in the first 50 ticks; the turns and the straight
                // start as long as the start lasts, only the straight one asks for the run.
                if ((tesker & (TK3MoveStatus::kTurnAroundPositive | TK3MoveStatus::kTurnAroundNegative)) &&
                    still < kRunStartTurnAroundTicks) {
                    // One turn-around animation serves both directions. CalcActiveAnim passes the
                    // mirroring on as variant 0x8000, and Move hands it to the ground movement;
                    // the two must agree or the body would turn against its path.
                    m_bMirror = (tesker & TK3MoveStatus::kTurnAroundNegative) ? 1 : 0;
                    EnterSpecial(kRunStartBackward, 0.0f);
                } else if (tesker & TK3MoveStatus::kSharpTurnPositive) {
                    EnterSpecial(kRunStartLeft, 0.0f);
                } else if (tesker & TK3MoveStatus::kSharpTurnNegative) {
                    EnterSpecial(kRunStartRight, 0.0f);
                } else if ((status & ZPlayer::kStatusWalking) && running) {
                    EnterSpecial(kRunStartForward, 0.0f);
                }
            }
        }
        // After the window the turn requests are stale. With the stamp at 5000 they are dropped
        // from tick 5102 on, so an old sharp turn cannot choose the start of a later run.
        if (now - m_lStandStillTime >= kRunStartTicks) {
            player->m_iStatus &= ~(TK3MoveStatus::kTurnAroundPositive | TK3MoveStatus::kTurnAroundNegative |
                                   TK3MoveStatus::kSharpTurnPositive | TK3MoveStatus::kSharpTurnNegative);
            m_bMirror = 0;
        }
    }
    // End of states.
    const bool moving = !standing;
    // Starts give way when he stands still, while stops, stance changes and turns on the spot give
    // way when he moves. The progress limits stop a brief change of input from cancelling too
    // early: a backward start at 0.05 survives a standing frame, at 0.15 it ends. Leaving here
    // does not set m_bSpecialMoveEnded, so the next animation goes on from the current progress.
    switch (m_eSpecialMove) {
    case kRunStartForward:
    case kRunStartLeft:
    case kRunStartRight:
    case kSneakStartForward:
    case kDragStart:
        if (standing)
            m_eSpecialMove = kNone;
        break;
    case kShuffleForward:
    case kTurnLeft90:
    case kTurnRight90:
    case kTurnLeft180:
        if (moving && m_fAnimPrc > 0.25f)
            m_eSpecialMove = kNone;
        break;
    case kRunStartBackward:
    case kSneakStartBackward:
        if (standing && m_fAnimPrc > 0.1f)
            m_eSpecialMove = kNone;
        break;
    case kCrouchToStand:
        if (moving)
            m_eSpecialMove = kNone;
        break;
    case kStandToCrouch:
    case kRunStop:
        if (moving || blocked)
            m_eSpecialMove = kNone;
        break;
    default:
        break;
    }
    return true;
}

// Advances by real time and reports the end. Progress is held at kHeldEnd instead of running past
// 1, and since FrameStep gives 1 for a missing animation, a special state without one ends at its
// first step instead of holding the player for good.
bool ZTK3MovementPrimaryMove::CalcSetAnimPrcFromDeltaTime(Animation::Header* header)
{
    m_fAnimPrc += FrameStep(header);
    if (m_fAnimPrc >= 1.0f) {
        m_fAnimPrc = kHeldEnd;
        return true;
    }
    return false;
}

// Later tests override earlier ones, so crouching beats dragging and dragging beats sneaking.
Animation::Header* ZTK3MovementPrimaryMove::GetAmbientAnim(float* prc)
{
    ZTesker3* player = Tesker();
    int which = kAmbientNormal;
    if (player && player->IsSneakingMode(false))
        which = kAmbientSneak;
    if (player && !player->IsRunAllowed())
        which = kAmbientDrag;
    if (player && player->IsCrouchingMode(false))
        which = kAmbientCrouch;
    Animation::Header* header = m_aOwnDefs[which].m_pHeader;
    if (prc) {
        // The phase comes from the clock and m_fAnimPrc is left alone, so a walk interrupted by an
        // obstacle can resume where it was. With 101 frames a cycle takes 4 seconds: at 5 seconds
        // 125 / 100 leaves 0.25. A negative remainder is moved up by 1.
        const float seconds = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
        const float span = header && header->m_sFrames > 1 ? float(header->m_sFrames - 1) : 1.0f;
        float f = std::fmod(seconds * 25.0f / span, 1.0f);
        *prc = f < 0.0f ? f + 1.0f : f;
    }
    return header;
}

float ZTK3MovementPrimaryMove::GetActiveAnim(Animation::Header** out, const float* mat, const float* pos,
                                             const float* newMat, const float* newPos, int& variant)
{
    Animation::Header* header = nullptr;
    const float prc = CalcActiveAnim(&header, mat, pos, newMat, newPos, variant);
    if (out)
        *out = header;
    m_pActiveAnimName = nullptr;
    // Recovers the name from the animation chosen, searching own, special and base definitions in
    // that order. It stays null when there is no animation or no slot holds it.
    for (const ZAnimVariationDefs* group : {m_aOwnDefs, m_aSpecialDefs, m_aDefs}) {
        const int n = group == m_aOwnDefs ? int(kOwnDefs) : group == m_aSpecialDefs ? int(kSpecials) : int(kDefs);
        for (int i = 0; header && !m_pActiveAnimName && i < n; ++i)
            if (group[i].m_pHeader == header)
                m_pActiveAnimName = DefName(&group[i]);
    }
    return prc;
}

// Tries four sources in order: the ambient pose Move asked for when blocked, the special state, a
// standing pose, then the walking blend. The order matters because the first that applies also
// decides whether m_fAnimPrc advances.
float ZTK3MovementPrimaryMove::CalcActiveAnim(Animation::Header** out, const float* mat, const float* pos,
                                              const float* newMat, const float* newPos, int& variant)
{
    ZTesker3* player = Tesker();
    variant = 0;
    if (m_bAmbient) {
        float prc = 0.0f;
        Animation::Header* header = GetAmbientAnim(&prc);
        if (out)
            *out = header;
        return prc;
    }
    if (m_eSpecialMove != kNone) {
        Animation::Header* header = GetSpecialMovementAnim();
        if (out)
            *out = header;
        if (m_bMirror)
            variant = 0x8000;
        // On the last step the state is cleared, but this call still returns the special animation
        // at its held end. The next call moves on to the stance or the walk.
        if (CalcSetAnimPrcFromDeltaTime(header)) {
            m_eSpecialMove = kNone;
            m_bSpecialMoveEnded = 1;
        }
        return m_fAnimPrc;
    }
    const uint32_t status = player ? player->m_lStatus : 0;
    if ((status & 0x100) || ((status & 0x60) && !(status & kMoveBits))) {
        Animation::Header* header = GetActiveAnimStand(variant);
        if (out)
            *out = header;
        return m_fAnimPrc;
    }
    // The list is the one CalcNewSpeed picked. Without a list or blend no animation is given and
    // the progress stays as it is.
    ZAnimMoveBlend* blend = m_pActiveList ? m_pActiveList->GetMove(player) : nullptr;
    if (!blend) {
        if (out)
            *out = nullptr;
        return m_fAnimPrc;
    }
    const bool fast = (player && player->IsSneakingMode(false)) || (status & ZPlayer::kStatusRunning);
    const int index = fast ? 1 : 0;
    Animation::Header* header = blend->CalcAnims(index);
    if (out)
        *out = header;
    float cycle[3];
    blend->GetCycleDirFromAnim(cycle, index);
    // After a special state that ran to its end the progress is near 1, which means nothing in a
    // walk cycle, so the cycle begins again at 0. The flag is cleared to do this once.
    if (m_bSpecialMoveEnded) {
        m_fAnimPrc = 0.0f;
        m_bSpecialMoveEnded = 0;
    }
    // The slow gait's cycle vector is stretched with the speed fraction: at 0.5 it is 1.5 times as
    // long. The fast gait keeps its own length.
    if (!fast)
        vscalar(cycle, m_fSnapSpeedPrc + 1.0f);
    return CalcMovementAnimPrc(header, cycle, mat, pos, newMat, newPos);
}

// Turns the status bits into a velocity, a turn about the vertical and a blend list. The list is
// overwritten as the tests proceed, so their order is the priority: turning, then walking forward
// or back, sideways, stairs, and standing last.
void ZTK3MovementPrimaryMove::CalcNewSpeed(const float* mat, const float*, float* move, float* rotation)
{
    ZTesker3* player = Tesker();
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    if (!player)
        return;
    // During a run stop the input of the moment before is kept, so letting go of the stick does
    // not change the direction or pace of the stop. The rest of the method must read these copies,
    // not the player's live status.
    if (m_eSpecialMove != kRunStop) {
        m_lSnapStatus = player->m_lStatus;
        m_lSnapTeskerStatus = player->m_iStatus;
        std::memcpy(m_vSnapMoveVector, player->m_vMoveVector, sizeof m_vSnapMoveVector);
        m_fSnapSpeedPrc = player->GetMovementSpeedPrc();
    }
    const uint32_t status = m_lSnapStatus;
    const bool firstPerson = player->IsFirstPersonCamera();
    m_pActiveList = nullptr;
    // The turn speed is in degrees and the rotation in radians: 90 becomes about 1.57. The sign
    // comes from the status bits, hence the absolute value.
    const float turn = std::fabs(player->GetTurnSpeed()) * kDegToRad;
    if (status & ZPlayer::kStatusTurnNegative) {
        rotation[1] = -turn;
        m_pActiveList = &m_aLists[firstPerson ? kForward : kTurnLeft];
    }
    if (status & ZPlayer::kStatusTurnPositive) {
        rotation[1] = turn;
        m_pActiveList = &m_aLists[firstPerson ? kForward : kTurnRight];
    }
    // Rows are stored z, y, x, and the player faces along negative z. Forward is therefore minus
    // the first row, and left plus the third.
    const float* zRow = mat;
    const float* xRow = mat + 6;
    float direction[3] = {};
    if (status & ZPlayer::kStatusLeft) {
        m_pActiveList = &m_aLists[kLeft];
        vaddscalar(direction, xRow, 1.0f);
    } else if (status & ZPlayer::kStatusRight) {
        m_pActiveList = &m_aLists[kRight];
        vaddscalar(direction, xRow, -1.0f);
    }
    const bool strafing = (status & (ZPlayer::kStatusLeft | ZPlayer::kStatusRight)) != 0;
    if ((status & ZPlayer::kStatusWalking) && !(status & ZPlayer::kStatusBackwards)) {
        vaddscalar(direction, zRow, -1.0f);
        if (!strafing)
            m_pActiveList = &m_aLists[kForward];
    } else if ((status & 0x5) == 0x5) {
        vaddscalar(direction, zRow, 1.0f);
        if (!strafing)
            m_pActiveList = &m_aLists[kBackward];
    }
    // Stairs take one pure pace, not a mixture: a fraction of 0.85 becomes 1, while 0.8 becomes 0.
    // This changes the snapshot, so the later speed and cycle calculations follow it.
    if (status & (ZPlayer::kStatusRising | ZPlayer::kStatusFalling)) {
        m_pActiveList = &m_aLists[(status & ZPlayer::kStatusRising) ? kStairsUp : kStairsDown];
        m_fSnapSpeedPrc = m_fSnapSpeedPrc > 0.8f ? 1.0f : 0.0f;
    }
    if (!(status & (kMoveBits | 0x60)))
        m_pActiveList = &m_aLists[kStand];
    // Outside first person the direction gathered from the rows is replaced by the input's own
    // vector; the tests above then matter just for the choice of list.
    if (!firstPerson) {
        direction[0] = m_vSnapMoveVector[0];
        direction[1] = m_vSnapMoveVector[1];
        direction[2] = m_vSnapMoveVector[2];
    }
    // Turning on the spot has a list and a rotation but must not shift the player.
    if (!(status & kMoveBits))
        direction[0] = direction[1] = direction[2] = 0.0f;
    ZAnimMoveBlend* blend = m_pActiveList ? m_pActiveList->GetMove(player) : nullptr;
    const float speed = blend ? blend->GetSpeed(m_fSnapSpeedPrc) : 1.0f;
    vnorm(direction);
    vscalar(move, direction, speed);
    // Leaning into run turns.
    const bool lean = !firstPerson && !player->IsCrouchSneakingMode(false) && !player->IsAiming() &&
                      player->IsRunAllowed();
    if (lean) {
        const bool runTurn = (status & 0x60) && (status & ZPlayer::kStatusRunning);
        // At speed 400 and a turn of 1.57 the target is 400 / 500 x 1.57, about 1.26. Without a
        // running turn it is 0, so the same easing straightens him up again.
        const float target = runTurn ? speed / 500.0f * rotation[1] : 0.0f;
        // Closes the gap at a rate of 0.8 per second: a frame of 0.05 seconds covers 4 percent of
        // it. The cap at 1 keeps a long frame from overshooting the target.
        const float pull = std::min(FrameSeconds() * 0.8f, 1.0f);
        m_fBank += (target - m_fBank) * pull;
        ApplyLean(mat, move);
    }
}

// Writes the lean and the look-ahead point straight into the player's animation model.
// CalcNewSpeed calls it in the frames where leaning is allowed.
void ZTK3MovementPrimaryMove::ApplyLean(const float* mat, const float* move)
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    Animation::Model& model = player->m_AnimModel;
    // The body leans across its way: the speed's perpendicular, bank x -25 long, times the
    // hero's bank.
    float across[3] = {-move[2], 0.0f, move[0]};
    vnorm(across);
    // With the default g_HeroBank of 7, a bank of 0.1 gives a turn vector 0.1 x 25 x 7 = 17.5
    // long.
    model.m_vTurn[0] = across[0] * m_fBank * -25.0f * g_HeroBank;
    model.m_vTurn[2] = across[2] * m_fBank * -25.0f * g_HeroBank;
    // The look weight is cleared only if this method had raised it, so a look target set elsewhere
    // is not wiped out while he goes straight.
    if (std::fabs(m_fBank) <= 0.01f) {
        // Out of the turn the head gives up the point it looked at.
        if (m_fLookAheadWeight > 0.0f)
            model.m_fLookWeight = 0.0f;
        m_fLookAheadWeight = 0.0f;
        return;
    }
    // The head looks 500 ahead, the point turned sideways by bank x 500.
    float mat9[9], root[3];
    player->GetRootMatPos(mat9, root);
    const float* zRow = mat ? mat : mat9;
    const float* xRow = zRow + 6;
    for (int k = 0; k < 3; ++k)
        model.m_vLookAt[k] = root[k] - zRow[k] * 500.0f + xRow[k] * m_fBank * 500.0f;
    // The height is replaced by that of the body's centre, so a tilted matrix does not make him
    // look up or down.
    model.m_vLookAt[1] = root[1] + player->GetCenterHeight();
    // The look fades in over a tenth of a second, and its final weight stops at 0.7.
    m_fLookAheadWeight = std::min(1.0f, m_fLookAheadWeight + FrameSeconds() * 10.0f);
    model.m_fLookWeight = m_fLookAheadWeight * 0.7f;
    model.m_fLookSpeed = g_HeroLookAtSpeed;
}

bool ZTK3MovementPrimaryMove::ChangeDimensions(float* newPos, float* halfExtents, const float* pos,
                                               const float* halfExtentsIn)
{
    return m_Dimensions.ChangeDimensions(Tesker(), m_pCollisionBox, newPos, halfExtents, pos, halfExtentsIn);
}

// Slows the player and pushes him sideways around people in his path, changing x and z of newPos.
// Move calls it before CheckCollision, so that the world's geometry is tested against the pushed
// position.
void ZTK3MovementPrimaryMove::ActorCollision(const float* pos, float* newPos)
{
    ZTesker3* player = Tesker();
    const float dt = FrameSeconds();
    if (!player || dt == 0.0f || player->CollisionDisabled())
        return;
    float wanted[3] = {newPos[0] - pos[0], 0.0f, newPos[2] - pos[2]};
    const float length = vlen(wanted);
    if (length == 0.0f)
        return;
    float d[3];
    vnorm(d, wanted);
    // The movers near the player: the boids' owners, and a rider of the player's elevator.
    struct SMover {
        float m_vPos[3];
        const ZLNKWHANDS* m_pOwner;
    };
    SMover movers[kMaxMovers];
    int count = 0;
    ZBoidSystem* boids = g_pGameData ? g_pGameData->m_pBoidSystem : nullptr;
    for (int i = 0; boids && i < boids->Count() && count < kMaxMovers; ++i) {
        ZBoid* boid = boids->At(i);
        // His own boid lies at his position and would otherwise slow him at every step.
        if (!boid || boid == static_cast<ZBoid*>(player->m_pBoid))
            continue;
        if (boid->m_eState == ZBoid::BOID_DEAD || boid->m_eState == ZBoid::BOID_INACTIVE ||
            boid->m_eState == ZBoid::BOID_UNPUSHABLE)
            continue;
        const float offset[3] = {boid->m_kPosition[0] - newPos[0], 0.0f, boid->m_kPosition[2] - newPos[2]};
        if (vlen(offset) > kMoverRadius)
            continue;
        movers[count++] = {{boid->m_kPosition[0], boid->m_kPosition[1], boid->m_kPosition[2]}, boid->m_pOwner};
    }
    ZGEOM* elevator = player->IsInElevator() ? ZGEOM::RefToPtr(player->m_rElevator) : nullptr;
    int examined = 0;
    ForEachElevatorRider(elevator, [&](ZTK3Actor* rider) {
        if (examined >= kMaxRidersExamined || count >= kMaxMovers)
            return false;
        // Riders passed over count too, so the walk through the elevator is bounded even if none
        // of them becomes a mover.
        ++examined;
        if (rider->GetActorState() != ZActor::ACTORSTATE_AWAKE)
            return true;
        // A rider may already be listed as the owner of a boid; a second entry would double the
        // push.
        for (int k = 0; k < count; ++k)
            if (movers[k].m_pOwner == rider)
                return true;
        float matrix[9];
        SMover& m = movers[count++];
        rider->GetRootTM(matrix, m.m_vPos);
        m.m_pOwner = rider;
        return true;
    });
    ZSysInput* input = SysInput::instance;
    ZInputDevice* pad = input ? input->GetNthDevicePtr(SysInput::eGameController, 0) : nullptr;
    float slow = 1.0f;
    float push[3] = {};
    for (int i = 0; i < count; ++i) {
        float offset[3] = {movers[i].m_vPos[0] - newPos[0], 0.0f, movers[i].m_vPos[2] - newPos[2]};
        const float k = vlen(offset);
        // People behind the direction of travel neither slow nor push him, so he can walk away
        // from someone who is very close.
        if (offset[0] * d[0] + offset[2] * d[2] < 0.0f)
            continue;
        // Across the move: the push direction.
        const float along = offset[0] * d[0] + offset[2] * d[2];
        // Removing the part of the offset along the move leaves the sideways part, which points
        // from the path to the person. The push below uses its negative.
        float n[3] = {offset[0] - d[0] * along, 0.0f, offset[2] - d[2] * along};
        vnorm(n);
        // Closeness falls from 1 at no distance to 0 at 50. At a distance of 20 it is 0.6 and the
        // slowing factor is 20 / 50 = 0.4; the controller is felt below 35.
        const float m = std::max(0.0f, (50.0f - k) / 50.0f);
        slow = std::min({slow, k / 50.0f, 1.0f});
        // A close one is felt in the controller.
        if (m > 0.3f && pad)
            pad->StartHaptic(9, 0.0f, 1.0f, false);
        push[0] += n[0] * m * -50.0f;
        push[2] += n[2] * m * -50.0f;
    }
    if (slow < 1.0f) {
        // However close someone is, at least 0.4 of the step remains, so a person alone cannot
        // hold him fast.
        const float f = std::max(slow, 0.4f);
        newPos[0] = pos[0] + f * (newPos[0] - pos[0]);
        newPos[2] = pos[2] + f * (newPos[2] - pos[2]);
    }
    // The sideways push is measured against the step before it was slowed. For a step of 4, one
    // person 20 away adds a push of 30, giving 30 / 50 x 4 = 2.4 sideways in total; the clamp
    // limits each axis to one full step however many people push.
    const float scale = length / dt * dt;
    newPos[0] += std::clamp(push[0], -50.0f, 50.0f) / 50.0f * scale;
    newPos[2] += std::clamp(push[2], -50.0f, 50.0f) / 50.0f * scale;
}

// Judges the horizontal distance alone: with 5 wanted, 0.9 reached is blocked and 1.1 is not. A
// wanted distance of zero counts as blocked, so the caller first checks that movement was asked
// for.
bool ZTK3MovementPrimaryMove::IsMoveBlocked(const float* pos, const float* wanted, const float* newPos) const
{
    const float want = vdist2d(pos, wanted);
    const float moved = vdist2d(pos, newPos);
    return want == 0.0f || moved < 0.2f * want;
}

// Works out the new place, turns the body, lets people and then geometry correct it, and finally
// decides whether he got anywhere. The range tests on the state depend on the order of the special
// states.
bool ZTK3MovementPrimaryMove::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    m_pActiveDefs = nullptr;
    ZTesker3* player = Tesker();
    const float ticks = DeltaTime() * 60.0f;
    const int state = m_eSpecialMove;
    // These states travel by their animation's ground movement. The stance changes and the drag
    // start lie outside the range and use the calculated speed like ordinary walking.
    if (state >= kRunStop && state <= kTurnLeft180) {
        GetGroundMovement(GetSpecialMovementAnim(), mat, pos, newMat, newPos, nullptr, m_bMirror != 0);
        // The animation supplies the travel, so the speed keeps gravity alone. Speed is measured
        // per sixtieth of a second, hence the multiplication by ticks.
        speed[0] = speed[1] = speed[2] = 0.0f;
        AddGravityToSpeed(speed, ticks);
        for (int i = 0; i < 3; ++i)
            newPos[i] += speed[i] * ticks;
    } else {
        CalcNewPosAndSpeed(mat, pos, newMat, newPos, speed);
    }
    if (state >= kShuffleForward && state <= kTurnLeft180)
        MoveAlign(newMat);
    else if (state >= kRunStartForward && state <= kSneakStartBackward)
        AddCameraAngleRotation(pos, newPos, newMat);
    // Taken before people and geometry correct the position, so being held up by either counts
    // towards the blocked test.
    const float wanted[3] = {newPos[0], newPos[1], newPos[2]};
    ActorCollision(pos, newPos);
    const bool hit = CheckCollision(mat, pos, newMat, newPos, speed);
    const bool moving = player && (player->m_lStatus & kMoveBits);
    // Shuffles and turns are left out because they cover little ground and would look blocked.
    // Otherwise x and z go back to the start and the ambient pose replaces a walk on the spot. The
    // height and the new facing are kept, so he can still drop or turn against a wall.
    if (!(state >= kShuffleForward && state <= kTurnLeft180) && moving && !m_Dimensions.m_bBlocked &&
        IsMoveBlocked(pos, wanted, newPos)) {
        newPos[0] = pos[0];
        newPos[2] = pos[2];
        m_bAmbient = 1;
        m_eSpecialMove = kNone;
    } else {
        m_bAmbient = 0;
    }
    return hit;
}

namespace {

// Turns the matrix's three rows by `angle` about the vertical axis, each row kept of unit length.
void TurnAboutVertical(float* mat, float angle)
{
    const float c = std::cos(angle), sn = std::sin(angle);
    for (int row = 0; row < 3; ++row) {
        float* r = mat + row * 3;
        const float x = r[0], z = r[2];
        r[0] = x * c + z * sn;
        r[2] = -x * sn + z * c;
        vnorm(r);
    }
}

}  // namespace

// Turns the body gradually towards the way it really moved during a start. A step shorter than
// 0.25 is ignored, since its direction says too little.
void ZTK3MovementPrimaryMove::AddCameraAngleRotation(const float* pos, const float* newPos, float* newMat)
{
    float moved[3] = {newPos[0] - pos[0], 0.0f, newPos[2] - pos[2]};
    if (std::sqrt(moved[0] * moved[0] + moved[2] * moved[2]) < 0.25f)
        return;
    vnorm(moved);
    // The player faces along its negative z row.
    float facing[3] = {-newMat[0], 0.0f, -newMat[2]};
    if (vnorm(facing) <= 0.0f)
        return;
    // Rounding can push the product of two unit vectors slightly past 1, where acos is not a
    // number. Above 0.99996, about half a degree, he counts as aligned.
    const float dot = std::clamp(facing[0] * moved[0] + facing[2] * moved[2], -1.0f, 1.0f);
    if (dot > 0.99996f)
        return;
    float angle = std::min(std::acos(dot), 5.0f);
    // A frame of 0.02 seconds turns him by a fifth of the remaining angle; from 0.1 seconds on the
    // whole angle is taken, so he does not swing past.
    const float rate = DeltaTime() * 10.0f;
    if (rate < 1.0f)
        angle *= rate;
    // A positive turn moves the facing towards (z, -x) of itself.
    const float side = facing[2] * moved[0] - facing[0] * moved[2];
    TurnAboutVertical(newMat, side >= 0.0f ? angle : -angle);
}

// Turns the body at a steady m_fAlignRotation radians per second until the animation's progress
// reaches m_fAlignEnd; it does not measure whether the goal has been met.
void ZTK3MovementPrimaryMove::MoveAlign(float* newMat)
{
    if (m_fAnimPrc >= m_fAlignEnd || m_fAlignRotation == 0.0f)
        return;
    TurnAboutVertical(newMat, m_fAlignRotation * DeltaTime());
}

// These are the conditions for entering the shooting pose, firing included. Staying in it is
// decided by GetActiveAnimStand, which does not ask for firing again.
bool ZTK3MovementPrimaryMove::CheckShootPoseConditions()
{
    ZTesker3* player = Tesker();
    if (!player || player->IsFirstPersonCamera() || player->IsCrouchSneakingMode(false))
        return false;
    if (!player->IsAiming() || player->IsInScopeMode() || !player->IsFiringWeapon())
        return false;
    ZItemWeapon* weapon = player->GetRHandWeapon();
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    return weaponTemplate && weaponTemplate->CanFireProjectiles();
}

// Returns the shooting pose while it lasts, otherwise the stand of the current stance, and updates
// m_fAnimPrc for whichever it returns.
Animation::Header* ZTK3MovementPrimaryMove::GetActiveAnimStand(int& variant)
{
    ZTesker3* player = Tesker();
    const int32_t now = Ticks();
    ZAnimVariationDefs* pose = &m_aOwnDefs[kShootPoseGun];
    if (player && pose->m_pHeader) {
        if (!m_bShootPose && CheckShootPoseConditions()) {
            m_bShootPose = 1;
            m_fAnimPrc = 0.0f;
        }
        if (m_bShootPose) {
            const int action = player->CurrentLnkActionId();
            // The end is pushed back on each frame of aiming. Entering the pose requires aiming,
            // so an old end time is renewed here before it is compared below.
            if (player->IsAiming() || action == 12 || action == 13)
                m_lShootPoseEnd = now + kShootPoseTicks;
            if (now <= m_lShootPoseEnd) {
                m_fAnimPrc += FrameStep(pose->m_pHeader);
                // The pose loops: 1.02 wraps to 0.02, where a special state would have been held
                // at its end.
                m_fAnimPrc -= std::floor(m_fAnimPrc);
                ZItemWeapon* weapon = player->GetRHandWeapon();
                ZItemTemplate* weaponTemplate = weapon ? weapon->GetItemTemplate() : nullptr;
                if (weaponTemplate && weaponTemplate->m_eItemHands == IH_TWOHANDED)
                    variant = 0x8000;
                return pose->m_pHeader;
            }
            m_bShootPose = 0;
        }
    }
    // The stand of the stance.
    int which = kAmbientNormal;
    if (player) {
        const bool dialog = player->GetDialog();
        const bool dragging = !player->IsRunAllowed();
        const bool sneaking = (player->m_lStatus & ZPlayer::kStatusSneaking) != 0;
        // First person uses the normal stand, with one exception: sneaking while dragging outside
        // a dialog falls through to the drag stand. A dialog suppresses the sneak and crouch
        // stands but not the drag one.
        if (player->IsFirstPersonCamera() && !(dragging && sneaking && !dialog))
            which = kAmbientNormal;
        else if (player->IsCrouchSneakingMode(false) && !dialog && !dragging)
            which = sneaking ? kAmbientSneak : kAmbientCrouch;
        else if (dragging)
            which = kAmbientDrag;
        else if (sneaking && !dialog)
            which = kAmbientSneak;
    }
    ZAnimVariationDefs* defs = &m_aOwnDefs[which];
    // Continues from the present progress when the stance has an animation. Without one the
    // progress is reset and null is returned, so the caller gets no animation.
    m_fAnimPrc = defs->m_pHeader ? defs->GetFramePrc(m_fAnimPrc) : 0.0f;
    return defs->m_pHeader;
}
