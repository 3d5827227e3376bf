/*
 * Keeps a list of attackers and weighs their summed strength against their target's to choose an
 * attack style. Actors enter through Register and leave through SignOff; BalanceCombatStrength
 * does the weighing, on each accepted attack call and again on each TimeUpdate. When the strength
 * falls short, RequestAssistance wakes attackers on standby first and then turns to the radio
 * relay. The records fill the first m_nAttackers slots without gaps, so an index may not outlast a
 * SignOff. Init2 looks up the relay that ZActorCommunication registers in its Init, so that Init
 * has to come first.
 */
#include "game/actors/fightcontroller.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgeomref.h"
#include "engine/script/scriptc.h"
#include "game/actors/actorcommunication.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

const ZRoutineRegistration<ZFightController> s_FightRegistration("ZBoxPrimitive_FightController", "FightController",
                                                                 "ZBoxPrimitive", ZEventBase::kTimeUpdate);

using RTP::kMember;
using FC = ZFightController;

// The chain starts at s_FcNext and each entry points to one defined above it. The attacker count
// has to be part of it, as PostLoad takes the number of records from there.
const RTP::ZPropertyBase s_FcLast = {nullptr, nullptr, RTP::kSaveStream, kMember<&FC::m_fLastAssistanceRequest>};
const RTP::ZPropertyBase s_FcCount = {&s_FcLast, nullptr, RTP::kSaveStream, kMember<&FC::m_nAttackers>};
const RTP::ZPropertyBase s_FcRelay = {&s_FcCount, nullptr, RTP::kSaveStream, kMember<&FC::m_pRelay>};
const RTP::ZPropertyBase s_FcNext = {&s_FcRelay, nullptr, RTP::kSaveStream, kMember<&FC::m_fNextDisguiseCheck>};

bool FightSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

bool FightStreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// Serves both directions. The reference passes through a temporary ZGEOMREF, and on loading the
// caller's value is replaced by what was read.
void FightRef(ISerializerStream& stream, const char* name, uint64_t& ref)
{
    ZGEOMREF value(static_cast<unsigned long>(ref));
    if (stream.IsSaving())
        RTP::Exchanger<ZGEOMREF>::Save(stream, name, value);
    else
        RTP::Exchanger<ZGEOMREF>::Load(stream, name, value);
    ref = static_cast<unsigned long>(value);
}

ZGEOM* FightGeom(uint64_t ref)
{
    return ref && !(ref >> 32) ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// Null also for an object that is no ZLNKWHANDS. Callers use this to tell whether a target can be
// fought at all.
ZLNKWHANDS* HandsOf(uint64_t ref)
{
    ZGEOM* geom = FightGeom(ref);
    return geom ? dynamic_cast<ZLNKWHANDS*>(geom) : nullptr;
}

// Counted in ticks, 1024 to one unit of the float times kept in this class. Without a system
// interface the clock stands at 0.
int32_t FightTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

ZTK3GameData* FightGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZTesker3* FightPlayer()
{
    ZTK3GameData* game = FightGame();
    return game ? game->m_pTesker : nullptr;
}

// Gives 0 without a player or an outfit, and two such zeros compare as the same dress.
uint64_t PlayerDress()
{
    ZTesker3* player = FightPlayer();
    return player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetRef() : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZFightController::Info = {&s_FcNext, &ZBaseConRout::Info, "ZFightController"};

// ---- position manager ----------------------------------------------------------------------

void ZFightController::AttackerPosManager::Reset()
{
    for (int32_t& n : m_aiSlices)
        n = 0;
}

// A null target puts the centre at the origin.
void ZFightController::AttackerPosManager::SetTarget(ZGEOM* target)
{
    m_vTarget[0] = m_vTarget[1] = m_vTarget[2] = 0.0f;
    if (target)
        target->GetRootPoint(m_vTarget);
}

// Uses the direction from the target in x and z and ignores height, so SetTarget must have run.
// The clamp keeps a quotient that reaches kSlices, as a full turn would, inside the table.
int ZFightController::AttackerPosManager::GetSliceIndex(ZGEOM* geom) const
{
    float at[3] = {};
    if (geom)
        geom->GetRootPoint(at);
    const float angle = GetAngle(at[0] - m_vTarget[0], at[2] - m_vTarget[2]);
    const int slice = int(angle / m_fSliceAngle);
    return slice < 0 ? 0 : slice >= kSlices ? kSlices - 1 : slice;
}

void ZFightController::AttackerPosManager::AddAttacker(ZGEOM* attacker)
{
    ++m_aiSlices[GetSliceIndex(attacker)];
}

// Looks for a slice with fewer attackers than slice h, first one step away, then two. The emptier
// side wins and a tie goes to the positive side. With 3 at h, 2 at +1 and 1 at -1, the first test
// fails because 1 is less than 2, and the second returns -1.
int ZFightController::AttackerPosManager::GetBetterSlice(int h) const
{
    // The double modulo wraps negative indices: from slice 0, k = -1 gives kSlices - 1, where a
    // single % would give -1.
    auto at = [&](int k) { return m_aiSlices[((h + k) % kSlices + kSlices) % kSlices]; };
    const int c = at(0), r1 = at(1), l1 = at(-1), r2 = at(2), l2 = at(-2);
    if (r1 < c && l1 >= r1)
        return 1;
    if (l1 < c && r1 >= l1)
        return -1;
    if (r2 < c && l2 >= r2)
        return 2;
    if (l2 < c && r2 >= l2)
        return -2;
    return kNoBetterSlice;
}

// Writes out only when it returns true. The attacker must not be null here, though GetSliceIndex
// accepts null.
bool ZFightController::AttackerPosManager::GetBetterAttackPos(ZGEOM* attacker, float* out) const
{
    const int offset = GetBetterSlice(GetSliceIndex(attacker));
    if (offset == kNoBetterSlice)
        return false;
    float at[3] = {};
    attacker->GetRootPoint(at);
    float d[3] = {at[0] - m_vTarget[0], at[1] - m_vTarget[1], at[2] - m_vTarget[2]};
    // Turns the line from target to attacker by whole slices. Its length stays the same, so the
    // attacker changes sides without changing its distance.
    const float angles[3] = {0.0f, -float(offset) * m_fSliceAngle, 0.0f};
    vrot(d, angles);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    PF4::ZInterface* nav = tracker ? tracker->m_pInterface : nullptr;
    PF4::ZLocation location;
    // The length test also guards the division by length below. If the probe cannot be made, the
    // turned point is returned as it is.
    if (nav && length > 0.0f && nav->MapLocation(m_vTarget, location)) {
        // The probe takes the point it runs to as x and z.
        const float to[2] = {m_vTarget[0] + d[0], m_vTarget[2] + d[2]};
        float wall[2][3];
        bool hit = false;
        const float free = nav->FindWallIntersection(location, to, length, wall, nullptr, hit, nullptr, false, false);
        if (hit) {
            // A wall within 300 units of the target refuses the move. One farther away pulls the
            // point in to it: a length of 1000 with 600 free scales the offset by 0.6.
            if (!(free > 300.0f))
                return false;
            for (float& k : d)
                k *= free / length;
        }
    }
    for (int k = 0; k < 3; ++k)
        out[k] = m_vTarget[k] + d[k];
    return true;
}

// ---- controller ----------------------------------------------------------------------------

ZFightController* ZFightController::Level()
{
    ZTK3GameData* game = FightGame();
    ZEventBase* event = game && game->m_rFightController && ZEventBuffer::m_Instance
                            ? ZEventBuffer::m_Instance->ConvEventRefToPtr(game->m_rFightController)
                            : nullptr;
    return dynamic_cast<ZFightController*>(event);
}

// A body that does not resolve or is no ZLNKWHANDS adds nothing to the sums.
float ZFightController::StrengthOf(uint64_t ref)
{
    ZLNKWHANDS* body = HandsOf(ref);
    return body ? body->GetCombatStrength() : 0.0f;
}

void ZFightController::Init()
{
    if (ZTK3GameData* game = FightGame())
        game->m_rFightController = m_rEvent;
}

// The relay may be null. RequestAssistance then has only the attackers on standby to call.
void ZFightController::Init2()
{
    m_pRelay = ZActorCommunication::Level();
}

void ZFightController::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    if (!FightSaveGame(stream))
        return;
    // The style comes first, then six values for each attacker. PostLoad reads the same names in
    // the same order, so a change here needs its match there.
    unsigned char style = static_cast<unsigned char>(m_eCurrentAttackStyle);
    stream.Exchange("m_eCurrentAttackStyle", style);
    const int n = m_nAttackers < 0 ? 0 : m_nAttackers > kMaxAttackers ? kMaxAttackers : m_nAttackers;
    for (int i = 0; i < n; ++i) {
        SAttacker& a = m_aAttackers[i];
        FightRef(stream, "rActor", a.m_rActor);
        // The channel's sign survives the unsigned byte: -1 is written as 255, and PostLoad casts
        // it back to -1.
        unsigned char channel = static_cast<unsigned char>(a.m_iChannel);
        unsigned char status = static_cast<unsigned char>(a.m_eStatus);
        unsigned char own = static_cast<unsigned char>(a.m_eStyle);
        stream.Exchange("iChannel", channel);
        stream.Exchange("status", status);
        stream.Exchange("style", own);
        FightRef(stream, "rTarget", a.m_rTarget);
        FightRef(stream, "rTargetDress", a.m_rTargetDress);
    }
}

bool ZFightController::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    if (m_nAttackers < 0 || m_nAttackers > kMaxAttackers) {
        SDL_Log("fight controller: saved attacker count %d cut to %d", int(m_nAttackers),
                m_nAttackers < 0 ? 0 : kMaxAttackers);
        m_nAttackers = m_nAttackers < 0 ? 0 : kMaxAttackers;
    }
    // An infinite time would keep the disguise check from ever coming due, and neither infinity
    // nor NaN can be rounded back to ticks. Zero lets both timers start afresh.
    for (float* time : {&m_fNextDisguiseCheck, &m_fLastAssistanceRequest})
        if (!std::isfinite(*time))
            *time = 0.0f;
    if (!FightSaveGame(stream))
        return ok;
    unsigned char style = eStyleNoFight;
    stream.Exchange("m_eCurrentAttackStyle", style);
    m_eCurrentAttackStyle = style <= eStyleNoFight ? _eAttackStyle(style) : eStyleNoFight;
    int i = 0;
    bool mended = false;
    for (; i < m_nAttackers; ++i) {
        // Each record is read into a local and copied into the list only after the failure test,
        // so a half-read attacker never gets in.
        SAttacker a;
        unsigned char channel = 0, status = 0, own = 0;
        FightRef(stream, "rActor", a.m_rActor);
        stream.Exchange("iChannel", channel);
        stream.Exchange("status", status);
        stream.Exchange("style", own);
        FightRef(stream, "rTarget", a.m_rTarget);
        FightRef(stream, "rTargetDress", a.m_rTargetDress);
        if (FightStreamFailed(stream))
            break;
        a.m_iChannel = int8_t(channel);
        // A status or style no controller writes stands by with the even style.
        mended |= status > eStandby || own > eStyleStrong;
        a.m_eStatus = status <= eStandby ? eStatus(status) : eStandby;
        a.m_eStyle = own <= eStyleStrong ? _eAttackStyle(own) : eStyleStrong;
        m_aAttackers[i] = a;
    }
    if (mended)
        SDL_Log("fight controller: saved attacker status or style out of range, set to standby");
    m_nAttackers = i;
    for (; i < kMaxAttackers; ++i)
        m_aAttackers[i] = SAttacker();
    // Register starts the updates only when the first attacker enters, so a list filled from a
    // save has to start them itself.
    if (m_nAttackers > 0)
        ActivateTimeUpdate(0.0f);
    return ok;
}

int ZFightController::IsActorInList(unsigned long actor) const
{
    for (int i = 0; i < m_nAttackers; ++i)
        if (m_aAttackers[i].m_rActor == actor)
            return i;
    return -1;
}

// For an actor already listed only the status changes. Channel, target and style stay as they
// were, so a change of target has to go through UpdateTargetInfo.
bool ZFightController::Register(unsigned long actor, int channel, unsigned long target, eStatus status, int* index)
{
    if (m_nAttackers >= kMaxAttackers)
        return false;
    int i = IsActorInList(actor);
    if (i >= 0) {
        m_aAttackers[i].m_eStatus = status;
    } else {
        i = m_nAttackers++;
        SAttacker& a = m_aAttackers[i];
        a = SAttacker();
        a.m_rActor = actor;
        a.m_iChannel = int8_t(channel);
        a.m_rTarget = target;
        a.m_eStatus = status;
        a.m_eStyle = eStyleStrong;
        // Updates run while there are attackers; TimeUpdate turns them off itself once it finds
        // the list empty.
        if (m_nAttackers == 1)
            ActivateTimeUpdate(0.0f);
    }
    if (index)
        *index = i;
    return true;
}

// The new attacker is registered before the balance, so its own strength already counts towards
// the style it is given. The two early returns give a style without registering anyone.
_eAttackStyle ZFightController::AttackingTarget(unsigned long actor, int channel, unsigned long target)
{
    if (m_nAttackers >= kMaxAttackers)
        return eStyleNoFight;
    if (!HandsOf(target))
        return eStyleStrong;
    int i = -1;
    // The capacity test above ensures that Register succeeds, so i is a valid index from here on.
    Register(actor, channel, target, eAttacking, &i);
    // Remembers what the player wears at this moment. TimeUpdate compares it with the current
    // outfit to notice a change of clothes.
    m_aAttackers[i].m_rTargetDress = PlayerDress();
    const _eAttackStyle style = BalanceCombatStrength(actor, channel, target);
    // Needed even when the overall style is unchanged: UpdateAttackStyle does not run then, and a
    // new record would keep the strong style it was created with.
    m_aAttackers[i].m_eStyle = style;
    return style;
}

void ZFightController::HuntingTarget(unsigned long actor, int channel, unsigned long target)
{
    if (m_nAttackers < kMaxAttackers && HandsOf(target))
        Register(actor, channel, target, eHunting, nullptr);
}

void ZFightController::Standby(unsigned long actor, int channel, unsigned long target)
{
    if (m_nAttackers < kMaxAttackers && HandsOf(target))
        Register(actor, channel, target, eStandby, nullptr);
}

// Takes the target without testing that it can be fought, unlike HuntingTarget and Standby. The
// index returned holds only until the next SignOff.
int ZFightController::AddActor(unsigned long actor, int channel, eStatus status, unsigned long target)
{
    int i = -1;
    if (!Register(actor, channel, target, status, &i)) {
        SDL_Log("fight controller: %d attackers registered, actor %lu left out", kMaxAttackers, actor);
        return -1;
    }
    return i;
}

void ZFightController::UpdateTargetInfo(unsigned long actor, unsigned long target, unsigned long dress)
{
    const int i = IsActorInList(actor);
    if (i < 0)
        return;
    m_aAttackers[i].m_rTarget = target;
    m_aAttackers[i].m_rTargetDress = dress;
}

// Moves the last record into the gap, so the order is not kept: signing off A from A, B, C leaves
// C, B. The record in slot 0, for which TimeUpdate does its balance, can change this way.
void ZFightController::SignOff(unsigned long actor)
{
    const int i = IsActorInList(actor);
    if (i < 0)
        return;
    const int last = m_nAttackers - 1;
    if (i != last)
        m_aAttackers[i] = m_aAttackers[last];
    m_aAttackers[last] = SAttacker();
    --m_nAttackers;
}

// A result of 0 means that no record matched or that the matching one has no target.
unsigned long ZFightController::QueryTarget(unsigned long actor, int channel) const
{
    for (int i = 0; i < m_nAttackers; ++i) {
        const SAttacker& a = m_aAttackers[i];
        if (a.m_rActor == actor && (channel == kAnyChannel || a.m_iChannel == channel))
            return static_cast<unsigned long>(a.m_rTarget);
    }
    return 0;
}

// Counts those attacking now and leaves out hunters, so the style follows the strength actually in
// the fight.
float ZFightController::GetAttackerStrength(unsigned long target) const
{
    float sum = 0.0f;
    for (int i = 0; i < m_nAttackers; ++i)
        if (m_aAttackers[i].m_rTarget == target && m_aAttackers[i].m_eStatus == eAttacking)
            sum += StrengthOf(m_aAttackers[i].m_rActor);
    return sum;
}

// Hunters count here as well. Standby attackers that have been woken therefore lower the next
// request for help at once.
float ZFightController::GetTotalStrength(unsigned long target) const
{
    float sum = 0.0f;
    for (int i = 0; i < m_nAttackers; ++i)
        if (m_aAttackers[i].m_rTarget == target && m_aAttackers[i].m_eStatus != eStandby)
            sum += StrengthOf(m_aAttackers[i].m_rActor);
    return sum;
}

bool ZFightController::QueryShouldAttack(unsigned long, unsigned long target) const
{
    ZLNKWHANDS* body = HandsOf(target);
    if (!body)
        return false;
    // The floor of 5 avoids a division by zero and gives weak targets some weight: a target of
    // strength 2 counts as 5, so the answer stays true until the total reaches 25.
    float d = body->GetCombatStrength();
    if (d < 5.0f)
        d = 5.0f;
    return GetTotalStrength(target) / d < 5.0f;
}

int ZFightController::CountActorsWithTargetAndDress(unsigned long target, unsigned long dress) const
{
    int n = 0;
    for (int i = 0; i < m_nAttackers; ++i)
        n += m_aAttackers[i].m_rTarget == target && m_aAttackers[i].m_rTargetDress == dress;
    return n;
}

// The ratio is attackers over target. A strength of 8 against 10 is even, while 5 against 10 is
// exactly 0.5 and already weak.
_eAttackStyle ZFightController::GetAttackStyle(float ratio)
{
    if (ratio >= 1.0f)
        return eStyleStrong;
    if (ratio > 0.5f)
        return eStyleEven;
    return eStyleWeak;
}

void ZFightController::SendToActor(const SAttacker& record, unsigned short id, void* payload)
{
    if (ZGEOM* geom = FightGeom(record.m_rActor))
        ScriptSendCommand(geom, id, payload);
}

// Makes two separate decisions: whether to call for help, from the total with hunters, and which
// style to use, from the attackers alone.
_eAttackStyle ZFightController::BalanceCombatStrength(unsigned long actor, int channel, unsigned long target)
{
    ZLNKWHANDS* body = HandsOf(target);
    if (!body)
        return eStyleStrong;
    const float s = body->GetCombatStrength();
    // A target without strength is weighed as 1, so the ratios stay finite.
    const float d = s == 0.0f ? 1.0f : s;
    const float a = GetAttackerStrength(target);
    const float b = GetTotalStrength(target);
    const int32_t now = FightTicks();
    // Asks again only after kAssistanceTicks. The stored time is turned back into ticks and added
    // in 64 bits, so the sum cannot overflow. The amount asked for fills the total up to five
    // times the target: strength 10 with a total of 20 asks for 30.
    if (b / d < 5.0f && int64_t(now) >= int64_t(std::lround(double(m_fLastAssistanceRequest) * 1024.0)) + kAssistanceTicks) {
        // Stored before the request goes out, so a handler that leads back into this method does
        // not ask a second time.
        m_fLastAssistanceRequest = float(now) / 1024.0f;
        RequestAssistance(actor, target, channel, 5.0f * d - b);
    }
    const _eAttackStyle style = GetAttackStyle(a / d);
    if (style == m_eCurrentAttackStyle)
        return style;
    // Set before the messages are sent, so a receiver that calls back in finds the new style in
    // place.
    m_eCurrentAttackStyle = style;
    UpdateAttackStyle(style, target);
    return style;
}

void ZFightController::UpdateAttackStyle(_eAttackStyle style, unsigned long target)
{
    for (int i = 0; i < m_nAttackers; ++i) {
        SAttacker& a = m_aAttackers[i];
        // Records already at this style are skipped, so an actor is not told again about the style
        // it has.
        if (a.m_rTarget != target || a.m_eStatus != eAttacking || a.m_eStyle == style)
            continue;
        a.m_eStyle = style;
        // The payload is a local that ends with this pass, so a receiver must not keep the
        // pointer.
        int32_t word = style;
        SendToActor(a, kMsgChangeAttackStyle, &word);
    }
}

void ZFightController::NotifyAttackersBackupRequested()
{
    for (int i = 0; i < m_nAttackers; ++i)
        if (m_aAttackers[i].m_eStatus == eAttacking)
            SendToActor(m_aAttackers[i], kMsgBackupRequested, nullptr);
}

// Builds one perception of the target and sends it to whoever is called. A target or actor that
// does not resolve leaves its point at the origin, which then enters the distance.
void ZFightController::RequestAssistance(unsigned long actor, unsigned long target, int channel, float need)
{
    ZGEOM* targetGeom = FightGeom(target);
    ZGEOM* actorGeom = FightGeom(actor);
    ZTK3Actor::SPerception perception = {};
    perception.m_lKind = kPerceptionKind;
    float at[3] = {}, from[3] = {};
    if (targetGeom)
        targetGeom->GetRootPoint(at);
    if (actorGeom)
        actorGeom->GetRootPoint(from);
    const float d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
    perception.m_fDistance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k)
        perception.m_vPos[k] = at[k];
    perception.m_rSource = uint32_t(target);
    perception.m_lObjectKind = 4;
    if (targetGeom && targetGeom->IsA<ZTesker3>()) {
        ZGEOM* outfit = static_cast<ZTesker3*>(targetGeom)->m_pCurrentOutfit;
        perception.m_rObject = outfit ? uint32_t(outfit->GetRef()) : 0;
    }
    perception.m_fGameTime = float(FightTicks()) / 1024.0f;
    perception.m_lExtra = 0;

    // Holds the strength still missing. With a need of 30 and standby strengths of 20 and 15, both
    // are woken, left ends at -5 and the relay is not asked.
    float left = need;
    for (int i = 0; i < m_nAttackers && !(left < 0.0f); ++i) {
        SAttacker& a = m_aAttackers[i];
        if (a.m_eStatus != eStandby)
            continue;
        const float strength = StrengthOf(a.m_rActor);
        // Changed before the command goes out, so the receiver's handler finds itself listed as
        // hunting and the next total includes it.
        a.m_eStatus = eHunting;
        if (ZGEOM* geom = FightGeom(a.m_rActor))
            geom->SendCommand(kMsgPerception, &perception, nullptr);
        left -= strength;
    }
    if (left > 0.0f && m_pRelay)
        left -= m_pRelay->SendRadioMessageToNeededForce(actor, channel, left, kMsgPerception, &perception);
    // True only if somebody with strength was called; a request that found no one is not announced
    // to the attackers.
    if (left < need)
        NotifyAttackersBackupRequested();
}

// Goes to the others attacking the same target; hunters and those on standby are left out. One
// local payload serves all receivers and ends with this call.
void ZFightController::RequestCoverFire(unsigned long requester, unsigned long target)
{
    if (!HandsOf(target))
        return;
    struct {
        uint64_t m_rRequester;
        uint64_t m_rTarget;
    } payload = {requester, target};
    for (int i = 0; i < m_nAttackers; ++i) {
        const SAttacker& a = m_aAttackers[i];
        if (a.m_rActor != requester && a.m_eStatus == eAttacking && a.m_rTarget == target)
            SendToActor(a, kMsgRequestCoverFire, &payload);
    }
}

void ZFightController::RequestNewPosition(unsigned long actor)
{
    const int i = IsActorInList(actor);
    ZGEOM* asker = i >= 0 ? FightGeom(actor) : nullptr;
    if (!asker)
        return;
    const uint64_t target = m_aAttackers[i].m_rTarget;
    // The slice counts are shared between requests and rebuilt for each one. The target must be
    // set before attackers are added, since slices are measured from it. Records of any status
    // count, the asker's too, so its own slice holds at least 1 and an empty neighbour is enough
    // to move it.
    m_PosManager.Reset();
    m_PosManager.SetTarget(FightGeom(target));
    for (int k = 0; k < m_nAttackers; ++k)
        if (m_aAttackers[k].m_rTarget == target)
            if (ZGEOM* geom = FightGeom(m_aAttackers[k].m_rActor))
                m_PosManager.AddAttacker(geom);
    float position[3];
    if (m_PosManager.GetBetterAttackPos(asker, position))
        ScriptSendCommand(asker, kMsgChangePosition, position);
}

void ZFightController::TimeUpdate()
{
    ZOSD* osd = ZOSD::Instance();
    if (m_nAttackers <= 0) {
        m_eCurrentAttackStyle = eStyleNoFight;
        DeactivateTimeUpdate();
        if (osd)
            osd->m_bFightCap = false;
        return;
    }
    // A copy, because the balance sends commands: a handler that signs an actor off could put
    // another record into slot 0 in the middle of the call.
    const SAttacker first = m_aAttackers[0];
    BalanceCombatStrength(static_cast<unsigned long>(first.m_rActor), first.m_iChannel,
                          static_cast<unsigned long>(first.m_rTarget));
    const int32_t now = FightTicks();
    if (float(now) / 1024.0f > m_fNextDisguiseCheck) {
        m_fNextDisguiseCheck = float(now + kDisguiseCheckTicks) / 1024.0f;
        ZTesker3* player = FightPlayer();
        // A record matches only if it has the player as target in the outfit worn now. After a
        // change of clothes the stored dress no longer fits, and the flag below goes up at the
        // next check. It goes up without a player too.
        const bool seen = player && CountActorsWithTargetAndDress(player->GetRef(), PlayerDress()) > 0;
        if (osd)
            osd->m_bFightCap = !seen;
    }
}
