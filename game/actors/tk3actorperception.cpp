// What a game actor notices: the flag words it writes into the visibility messages before they
// reach its script, the timed checks on a player in view, its vision settings, and the heard
// sounds it turns into "perception" messages.
#include "game/actors/tk3actor.h"

#include "engine/actors/pathfinder.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/script/scriptc.h"
#include "engine/sound/eventcontroller.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Flag words of the visibility record.
constexpr uint32_t kSeenLockPicking = 0x1;
// The kSeen bits are added to the player's own visibility word and so share its bit space. The
// four from kLostPlayer on mark records whose word is written without the player's bits.
constexpr uint32_t kSeenNear = 0x10;
constexpr uint32_t kSeenRunning = 0x200;
constexpr uint32_t kSeenSneaking = 0x400;
constexpr uint32_t kSeenArmed = 0x800;
constexpr uint32_t kSeenFriskIntrusion = 0x200000;
constexpr uint32_t kLostPlayer = 0x10000000;
constexpr uint32_t kBody = 0x20000000;
constexpr uint32_t kWeaponItem = 0x40000000;
constexpr uint32_t kOtherItem = 0x80000000;
// The player's words that make the actor a witness, and that make it see the player at once.
constexpr uint32_t kWitnessBits = 0x800 | 0x80000 | 0x100000 | 0x1000000 | 0x4000000;
// Any of these bits lets VerifyPlayerVisible answer yes without measuring the distance.
constexpr uint32_t kAlwaysVisibleBits = 0x20000 | 0x80000 | 0x1000000 | 0x4000000;

constexpr float kNearDistance = 300.0f;
// Flanking places: at most this far from the target, this far off the line, at least this near.
constexpr float kFlankRange = 1500.0f;
// 20 degrees in radians.
constexpr float kFlankAngle = 0.3490658f;
constexpr float kFlankNear = 200.0f;
// In ticks of GameTicks(), 1024 to the second: 6 s, 1.5 s and 3 s.
constexpr int32_t kRunningFar = 6144, kRunningNear = 1536, kSneaking = 3072;

// Perception kinds of sound kinds 1-21; 0: none.
constexpr uint8_t kPerceptionOfSound[22] = {0,  19, 25, 25, 20, 23, 24, 26, 29, 0,  27,
                                            21, 0,  0,  22, 31, 32, 30, 28, 33, 34, 25};

ZTK3GameData* GameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZTK3LevelControl* LevelControl()
{
    const ZTK3GameData* data = GameData();
    return data ? data->GetLevelControl() : nullptr;
}

// Despite the field's name the value counts 1024ths of a second, which is why OnSound divides by
// 1024. It is 0 without a system interface, and the sighting times use 0 for "not running".
int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

ZOSD* Osd()
{
    return ZOSD::Instance();
}

// Gives a placeholder rather than null, so the result can go straight into a string comparison.
const char* TemplateName(ZItem* item)
{
    ZGEOM* templ = item ? item->GetItemTemplate() : nullptr;
    return templ ? templ->m_pBaseGeom->DisplayName() : "<NONAME>";
}

}  // namespace

uint32_t ZTK3Actor::PerceptionKindOfSound(int soundKind)
{
    return soundKind >= 1 && soundKind <= 21 ? kPerceptionOfSound[soundKind] : 0;
}

// Fills in the record's flag words before the script sees them. For the player it merges what he
// shows now with what the timed checks (CheckRunningTesker and the others) have latched in the
// track bits; those checks in turn send an update that brings control back here.
void ZTK3Actor::OnObjectVisible(unsigned short id, SVisibilityRecord* record)
{
    if (!record || !IsSeeing())
        return;
    ZGEOM* object = ZGEOM::RefToPtr(record->m_rObject);
    if (!object)
        return;
    ZTesker3* player = TK3Player();
    if (object != player) {
        bool body = false;
        if (object->IsA<ZActor>()) {
            auto* actor = static_cast<ZActor*>(object);
            const bool beingKilled =
                object->IsA<ZTK3Actor>() && (static_cast<ZTK3Actor*>(object)->m_lMFlagsLoadSaveMask & kFlagBeingKilled);
            // A victim still in the middle of being killed already counts as a body.
            body = actor->IsDead() || actor->IsUnconscious() || beingKilled;
        }
        if (body)
            record->m_lFlags = GetDeadBodyFlags(object) | kBody;
        else if (object->IsA<ZItemWeapon>())
            record->m_lFlags = kWeaponItem;
        else if (object->IsA<ZItem>())
            record->m_lFlags = kOtherItem;
        // A living actor other than the player falls through the tests above, and its record keeps
        // the flags it came with.
        return;
    }

    // 1-3.
    SetFlag(kFlagPlayerInView, true);
    if (ZOSD* osd = Osd())
        osd->RaiseSuspicion(100.0f);
    // Only the first sighting opens an inspection; the updates sent by ForceObjectVisibleUpdate
    // carry another id. OnObjectNotVisible closes it under the same disguise flag, so the two
    // conditions must stay in step.
    if (id == kMsgObjectVisible && !(m_lMFlagsLoadSaveMask & kFlagIgnoreDisguise))
        player->OnStartInspection(GetRef());
    ZTK3LevelControl* level = LevelControl();
    if (IsGuardLike(m_eCharacterType) && level)
        level->m_stats.ghost_failed = 1;
    // 4.
    uint32_t flags = player->m_lVisibility[0];
    // Whatever flags the record came with are replaced for the player, which is why the timed
    // checks can send zeros.
    record->m_lFlags2 = player->m_lVisibility[1];
    const int32_t now = GameTicks();
    m_tPlayerSeen = TIMETYPE(now);
    // 5. Running.
    if (flags & ZTesker3::kVisRunning) {
        // The time is set only when it is 0, so it marks the start of the running and not the
        // latest sighting. Setting it each time would keep CheckRunningTesker from ever reaching
        // its limit.
        if (m_tPlayerRunningSeen.secs == 0)
            m_tPlayerRunningSeen = TIMETYPE(now);
        if (m_lLoadSaveMask & kTrackRunningFired)
            flags |= kSeenRunning;
    } else {
        SetTrack(kTrackRunningFired, false);
        m_tPlayerRunningSeen = TIMETYPE();
    }
    // 6. Lock picking.
    if (flags & ZTesker3::kVisPickingLock)
        SetTrack(kTrackLockPicking, true);
    else
        SetTrack(kTrackLockPicking | kTrackLockPickingFired, false);
    // The pending bit asks for a check and the fired bit holds its result. Once fired, the pending
    // bit is taken back on each pass, and both go when the player stops picking. The weapon bits
    // below work the same way.
    if (m_lLoadSaveMask & kTrackLockPickingFired) {
        flags |= kSeenLockPicking;
        SetTrack(kTrackLockPicking, false);
    }
    // 7. A weapon where the disguise forbids one.
    if (flags & ZTesker3::kVisWeaponsForbidden)
        SetTrack(kTrackArmed, true);
    else
        SetTrack(kTrackArmed | kTrackArmedFired, false);
    if (m_lLoadSaveMask & kTrackArmedFired) {
        flags |= kSeenArmed;
        SetTrack(kTrackArmed, false);
    }
    // 8. Sneaking.
    if ((flags & ZTesker3::kVisSneaking) && m_tPlayerSneakingSeen.secs == 0) {
        // Sneaking starts the timer. Moving carefully does not start it but keeps a running one
        // alive; only when the player does neither are the timer and the fired bit cleared.
        m_tPlayerSneakingSeen = TIMETYPE(now);
    } else if (!(flags & (ZTesker3::kVisSneaking | ZTesker3::kVisMovingCarefully))) {
        m_tPlayerSneakingSeen = TIMETYPE();
        SetTrack(kTrackSneakingFired, false);
    } else if (m_lLoadSaveMask & kTrackSneakingFired) {
        flags |= kSeenSneaking;
    }
    // 9, 10.
    if (m_lLoadSaveMask & kTrackNear)
        flags |= kSeenNear;
    if (m_lLoadSaveMask & kTrackFriskIntrusion)
        flags |= kSeenFriskIntrusion;
    record->m_lFlags = flags;
    // Tests the finished word, so a weapon noticed by CheckArmedTesker counts too: kSeenArmed is
    // 0x800, one of the witness bits.
    if ((flags & kWitnessBits) && level)
        level->AddWitness(GetRef());
}

// Losing sight of anything but the player is ignored. For the player the timers and latched bits
// are dropped, so that a new sighting starts counting afresh.
void ZTK3Actor::OnObjectNotVisible(unsigned short, SVisibilityRecord* record)
{
    ZTesker3* player = TK3Player();
    if (!record || !player || ZGEOM::RefToPtr(record->m_rObject) != player)
        return;
    SetFlag(kFlagPlayerInView, false);
    if (!(m_lMFlagsLoadSaveMask & kFlagIgnoreDisguise))
        player->OnEndInspection(GetRef());
    record->m_lFlags = kLostPlayer;
    ResetTeskerTracking();
}

void ZTK3Actor::ResetTeskerTracking()
{
    // The frisk intrusion bit is not in the list below and survives a loss of sight.
    m_tPlayerSeen = m_tPlayerRunningSeen = m_tPlayerSneakingSeen = TIMETYPE();
    SetTrack(kTrackArmed | kTrackArmedFired | kTrackRunningFired | kTrackSneakingFired | kTrackNear |
                 kTrackLockPicking | kTrackLockPickingFired,
             false);
}

void ZTK3Actor::ForceObjectVisibleUpdate(uint32_t ref, uint32_t flags, uint32_t flags2)
{
    // The record lives on this stack frame, so a receiver must not keep the pointer.
    SVisibilityRecord record = {ref, flags, flags2};
    SendCommand(static_cast<ZGEOM*>(this), kMsgObjectVisibleUpdate, &record);
}

void ZTK3Actor::CheckTeskerVicinity(float d)
{
    const bool was = (m_lLoadSaveMask & kTrackNear) != 0;
    const bool near = d <= kNearDistance;
    SetTrack(kTrackNear, near);
    // An update goes out only when the player crosses the limit: from 310 to 290 sends one, from
    // 290 to 250 none. Exactly 300 counts as near.
    if (ZTesker3* player = TK3Player(); player && was != near)
        ForceObjectVisibleUpdate(uint32_t(player->GetRef()), 0, 0);
}

// Needs a running timer: a start time of 0 would be read as running since tick 0. For a start at
// tick 1000 the check fires after tick 7144 at a distance of 400, but after tick 2536 at 200.
void ZTK3Actor::CheckRunningTesker(float d)
{
    const int32_t limit = d > kNearDistance ? kRunningFar : kRunningNear;
    if (GameTicks() - m_tPlayerRunningSeen.secs > limit) {
        SetTrack(kTrackRunningFired, true);
        if (ZTesker3* player = TK3Player())
            ForceObjectVisibleUpdate(uint32_t(player->GetRef()), 0, 0);
    }
}

// Distance plays no part here. As with running, the start time must be set before this is called.
void ZTK3Actor::CheckStealthyTesker(float)
{
    if (GameTicks() - m_tPlayerSneakingSeen.secs > kSneaking) {
        SetTrack(kTrackSneakingFired, true);
        if (ZTesker3* player = TK3Player())
            ForceObjectVisibleUpdate(uint32_t(player->GetRef()), 0, 0);
    }
}

void ZTK3Actor::CheckArmedTesker(float d)
{
    ZTesker3* player = TK3Player();
    if (!player)
        return;
    const ZTK3GameData* data = GameData();
    const SDifficultySettings settings = data ? data->GetDifficultySettings() : SDifficultySettings();
    const float m = IsGuardLike(m_eCharacterType) ? settings.SmallWeaponVisibleMultiplierGuard
                                                   : settings.SmallWeaponVisibleMultiplierCivilian;
    // With a multiplier of 1.5, r is 750: a one-handed weapon shows within 750, a hideable one in
    // the right hand only within 500. With 0.6 both show within 300.
    const float r = m * 500.0f;
    ZItemWeapon* hands[2] = {player->GetRHandWeapon(), player->GetLHandWeapon()};
    for (int hand = 0; hand < 2; ++hand) {
        ZItemWeapon* weapon = hands[hand];
        bool armed = false;
        if (weapon) {
            // A fibre wire that is not pulled tight ends the check at once, leaving the fired bit
            // as it was.
            if (SDL_strcasecmp(TemplateName(weapon), "CC_FiberWire_01") == 0 && !player->IsFiberwireTightened())
                return;
            if (player->IsHideableWeapon(weapon)) {
                // The multiplier can shorten the range for the right hand but not extend it; the
                // left hand has 500 flat.
                armed = d < (hand == 0 ? std::fmin(r, 500.0f) : 500.0f);
            } else {
                ZItemTemplate* templ = weapon->GetItemTemplate();
                const bool oneHanded = templ && templ->GetItemHands() == IH_ONEHANDED;
                // A weapon without a template is treated like a two-handed one and shows within
                // 3000.
                armed = d < (oneHanded ? r : 3000.0f);
            }
        }
        // Written for each hand in turn, an empty one clearing it. The return below keeps the left
        // hand from clearing what the right hand has just set.
        SetTrack(kTrackArmedFired, armed);
        if (armed) {
            ForceObjectVisibleUpdate(uint32_t(player->GetRef()), 0, 0);
            return;
        }
    }
}

void ZTK3Actor::CheckLockpickingTesker(float d)
{
    // Beyond this range nothing is changed, so a bit that has already fired stays set.
    const float hearing = IsGuardLike(m_eCharacterType) ? 3000.0f : 800.0f;
    if (d < hearing) {
        SetTrack(kTrackLockPickingFired, true);
        if (ZTesker3* player = TK3Player())
            ForceObjectVisibleUpdate(uint32_t(player->GetRef()), 0, 0);
    }
}

bool ZTK3Actor::VerifyPlayerVisible()
{
    ZTesker3* player = TK3Player();
    // The comparison is strict: tension level 2 sets exactly 30 and still has to pass the distance
    // test, level 3 with 60 does not. Without a player the answer is also yes.
    if ((m_lMFlagsLoadSaveMask & kFlagPlayerInView) || m_fTension > 30.0f || !player ||
        (player->m_lVisibility[0] & kAlwaysVisibleBits))
        return true;
    float m[9], at[3] = {0.0f, 0.0f, 0.0f}, own[3];
    player->m_pBaseGeom->GetRootPoint(at);
    GetRootTM(m, own);
    const float dx = at[0] - own[0], dy = at[1] - own[1], dz = at[2] - own[2];
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The share of the relaxed range that the distance leaves. With a multiplier of 1 and a range
    // of 1000, a player at 2000 gives 0.5: suspicion rises by the value 50 and he is not seen; at
    // 1000 or nearer he is. The floor of 1 avoids dividing by zero.
    const float v = player->m_fVisionRangeMultiplier * m_fRelaxedVisionRange / std::fmax(1.0f, distance);
    if (v < 1.0f) {
        if (ZOSD* osd = Osd())
            osd->RaiseSuspicion(v * 100.0f);
        return false;
    }
    return true;
}

void ZTK3Actor::GetVisionPos(float* pos)
{
    if (OnScreen() || IsAwake()) {
        ZCTRLIKLNKOBJ::GetVisionPos(pos);
        return;
    }
    // GetRootPoint turns the point it is handed from local to root space, so the point must start
    // as the local origin.
    pos[0] = pos[1] = pos[2] = 0.0f;
    m_pBaseGeom->GetRootPoint(pos);
    pos[1] += 20.0f;
}

void ZTK3Actor::SetVisionRangeAndFOV(float range, float fov)
{
    // Passes the values to the visibility service without storing them in the actor; without a
    // service nothing happens.
    if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible) {
        service->SetFOV(this, fov);
        service->SetVisionRange(this, range);
    }
}

void ZTK3Actor::SetVisionRangesAndFOVs(float relaxedRange, float relaxedFov, float alertRange, float alertFov)
{
    m_fRelaxedVisionRange = relaxedRange;
    m_fRelaxedFOV = relaxedFov;
    m_fAlertVisionRange = alertRange;
    m_fAlertFOV = alertFov;
    // The relaxed pair takes effect at once; the alert pair waits until SetTension raises a
    // tension below 30.
    SetVisionRangeAndFOV(relaxedRange, relaxedFov);
}

void ZTK3Actor::OnSound(REFTAB* heard)
{
    if (!heard)
        return;
    // Taken before the loop, because the actor may be gone by the time it is needed.
    const unsigned long self = GetRef();
    const int n = heard->Count();
    for (int i = 0; i < n; ++i) {
        const REF* entry = heard->GetRefPtrNr(i);
        if (!entry)
            continue;
        // Each table entry is the head of a larger record, so the table must have been filled with
        // SHeardEvent entries.
        const auto* sound = reinterpret_cast<const SHeardEvent*>(entry);
        const uint32_t kind = PerceptionKindOfSound(int(sound->m_lKind));
        if (kind == 0)
            continue;
        SPerception perception = {};
        perception.m_lKind = kind;
        perception.m_fDistance = sound->m_fDistance;
        for (int k = 0; k < 3; ++k)
            perception.m_vPos[k] = sound->m_vPosition[k];
        perception.m_rSource = uint32_t(sound->m_lFirstRef);
        perception.m_fGameTime = float(GameTicks()) / 1024.0f;
        ScriptSendCommand(this, kMsgPerception, &perception);
        // The script may have destroyed this actor in answer to the message. The reference is
        // looked up again, and if it no longer leads here, no member may be touched.
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
}

// Takes the line from the target to the actor, caps it, swings it sideways about the vertical and
// cuts it at the first wall. A null target or output returns false with nothing written.
bool ZTK3Actor::GetFlankingPos(unsigned long target, int direction, float* out)
{
    ZGEOM* geom = target ? ZGEOM::RefToPtr(target) : nullptr;
    if (!geom || !out)
        return false;
    float own[3], at[3] = {0.0f, 0.0f, 0.0f};
    GetActorWorldPosition(own);
    geom->m_pBaseGeom->GetRootPoint(at);
    float v[3] = {own[0] - at[0], own[1] - at[1], own[2] - at[2]};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > kFlankRange) {
        // An actor 3000 away has its vector halved to 1500; a nearer one keeps its distance.
        for (float& c : v)
            c *= kFlankRange / length;
    }
    const float angles[3] = {0.0f, direction == 1 ? -kFlankAngle : kFlankAngle, 0.0f};
    vrot(v, angles);
    PF4::ZInterface* navigation = GetPathFinder4();
    PF4::ZLocation from;
    const float flat = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    // The probe works on the level, so only x and z count. A flat length of 0 is left out, as it
    // would be the divisor below.
    if (navigation && flat > 0.0f && navigation->MapLocation(at, from)) {
        const float to[2] = {at[0] + v[0], at[2] + v[2]};
        float wall[2][3];
        bool hitWall = false;
        const float hit = navigation->FindWallIntersection(from, to, flat, wall, nullptr, hitWall, nullptr, false, false);
        if (hit >= 0.0f && hit < flat) {
            // A wall at 400 on a flat length of 1000 scales the vector by 0.4, height included,
            // and the place ends at the wall.
            for (float& c : v)
                c *= hit / flat;
        }
    }
    for (int k = 0; k < 3; ++k)
        out[k] = at[k] + v[k];
    // Tests the vector after the cap and the wall. Too near the target, the actor's own position
    // is handed back with false, so the caller still has a usable point.
    if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < kFlankNear) {
        for (int k = 0; k < 3; ++k)
            out[k] = own[k];
        return false;
    }
    return true;
}
