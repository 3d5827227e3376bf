// M09_M09_Civilian, the wedding guest every other character of the level derives from: on top of
// the library's armed civilian it takes or declines the drink waiter's drinks, waits for him,
// hands back its empty glass, drinks, walks to the toilet when told, chats with the bride, greets
// the player in the priest's suit, warns a player who comes too close, looks at noises, and
// during the wedding walks to its spot, claps, cheers and watches the fireworks.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"

#include <cstring>
#include <iterator>

namespace M09 {

namespace {

// The three animation paths are resolved to ids by GuPlayGestureAnimationsFn and cached in the
// shared statics; the states play the ids and never these strings.
constexpr const char* kAnimPointDirection = "/AI/Point_Direction";
constexpr const char* kAnimClap = "/_Special/Clap";
constexpr const char* kAnimDrink = "/Eat_Drink/UB_Drink_Drink";
// Row 0 is taken for a male guest and row 1 for a female one, the column by GuLineOfThree. The
// decline lines below are indexed the same way, so both tables need two rows of three.
constexpr const char* kAcceptLines[2][3] = {
    {"/M09/Oneliners/GuestsAcceptDrinks/M09_GAD_01CRGM", "/M09/Oneliners/GuestsAcceptDrinks/M09_GAD_02CRGM",
     "/M09/Oneliners/GuestsAcceptDrinks/M09_GAD_03CRGM"},
    {"/M09/Oneliners/GuestsAcceptDrinks/M09_GAD_01CRGF", "/M09/Oneliners/GuestsAcceptDrinks/M09_GAD_02CRGF",
     "/M09/Oneliners/GuestsAcceptDrinks/M09_GAD_03CRGF"}};
constexpr const char* kDeclineLines[2][3] = {
    {"/M09/Oneliners/GuestsAcceptDrinks/M09_GDD_01CRGM", "/M09/Oneliners/GuestsAcceptDrinks/M09_GDD_02CRGM",
     "/M09/Oneliners/GuestsAcceptDrinks/M09_GDD_03CRGM"},
    {"/M09/Oneliners/GuestsAcceptDrinks/M09_GDD_01CRGF", "/M09/Oneliners/GuestsAcceptDrinks/M09_GDD_02CRGF",
     "/M09/Oneliners/GuestsAcceptDrinks/M09_GDD_03CRGF"}};
// Indexed by the couple number from the bride's message. GuCoupleChatRun lets just 0 to 2 through
// to this table and to kChatThird, so a fourth couple needs an entry in both and a wider check
// there.
constexpr const char* kChatFirst[3] = {"/M09/Dialogue/BlackWidowGuestCoupleChat1/M09_BWGCC1_01CRGM",
                                       "/M09/Dialogue/BlackWidowGuestCoupleChat2/M09_BWGCC2_01CRGF",
                                       "/M09/Dialogue/BlackWidowGuestCoupleChat3/M09_BWGCC3_01CRGM"};
constexpr const char* kChatThird[3] = {"/M09/Dialogue/BlackWidowGuestCoupleChat1/M09_BWGCC1_03CRGF",
                                       "/M09/Dialogue/BlackWidowGuestCoupleChat2/M09_BWGCC2_03CRGF",
                                       "/M09/Dialogue/BlackWidowGuestCoupleChat3/M09_BWGCC3_03CRGM"};
constexpr const char* kChatFourth = "/M09/Dialogue/BlackWidowGuestCoupleChat3/M09_BWGCC3_04CRGF";
constexpr const char* kGreetMale = "/M09/Dialogue/PriestGuestChat1/M09_PGC1_01CRGM";
constexpr const char* kGreetFemale = "/M09/Dialogue/PriestGuestChat2/M09_PGC2_01CRGF";
constexpr const char* kWarnFirst[2] = {"/M09/Oneliners/RedNeckWarningLevel3/M09_RNWS3_02WGM",
                                       "/M09/Oneliners/RedNeckWarningLevel3/M09_RNWS3_03WGM"};
constexpr const char* kWarnSecond = "/M09/Oneliners/RedNeckWarningLevel2/M09_RNWS2_02WGM";
constexpr const char* kWarnThird = "/M09/Oneliners/RedNeckWarningLevel3/M09_RNWS3_01WGM";

// One record shared by all guests: cached animation ids, the level's references, and the times of
// the last warning and greeting. A write by one guest is seen by the others, unlike the members
// reached through GuVars.
SGuestStatics& S()
{
    return g_Civilian.m_Statics;
}

// Any non-zero gender counts as female. The result doubles as the row index into the accept and
// decline tables.
bool GuFemale(_ScriptState* ctx)
{
    return GuVars(ctx)->m_Armed.m_Civilian.m_lGender != 0;
}

// The stored perception level gates most of the guests' messages: up to 2 the guest still reacts
// to the wedding and the waiter, above that he is too alarmed for it.
uint32_t GuLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

// The line of three by a draw: r >= 0.6 the third, r < 0.3 the first, else the second.
int GuLineOfThree(float r)
{
    // The bounds belong to the upper line: a draw of 0.3 gives the second and 0.6 the third. With
    // an even draw in [0, 1) the shares are 0.3, 0.3 and 0.4.
    return r >= 0.6f ? 2 : (r < 0.3f ? 0 : 1);
}

// 2 + 3r sips, truncated: 2, 3 or 4 (a draw outside [0, 1), which the native never gives, held
// inside it).
int32_t GuSips(float r)
{
    // Written as a negated test so that a NaN also ends here with 2, before it could reach the
    // cast to an integer, which is undefined for it.
    if (!(r > 0.0f))
        return 2;
    // For example 0.2 gives 0.6, cut to 0, so 2 sips; 0.5 gives 1.5, cut to 1, so 3; 0.9 gives
    // 2.7, cut to 2, so 4.
    return r < 1.0f ? 2 + static_cast<int32_t>(3.0f * r) : 4;
}

// Changes the one flag and keeps the rest of the perception flags. States that aim the eyes
// themselves switch it off so that perceived things don't pull the look away. Switching on sets
// the flag outright and does not bring back an earlier value, so each state that turns it off
// needs a destroy that turns it on.
void GuAutoLookAt(_ScriptState* ctx, bool on)
{
    if (on)
        PcVars(ctx)->m_lPerceptionFlags |= kPcLookAtPerceived;
    else
        PcVars(ctx)->m_lPerceptionFlags &= ~kPcLookAtPerceived;
}

// A target of 0 ends the look; the destroy functions and the m09_stoplookat message use it that
// way.
void GuLook(_ScriptState* ctx, uint32_t target)
{
    BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), target);
}

// The guest's own geom goes along as the sender.
void GuSend(_ScriptState* ctx, uint32_t to, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(to, id, payload, BfOwnGeom(ctx));
}

void GuTellBride(_ScriptState* ctx, int32_t line)
{
    SChatCoupleMsg m{line, 0};
    GuSend(ctx, S().savedBlackWidow, kScriptMsg_m09_chatcouple, &m);
}

// The level controller's instance through the guests' static; null when it cannot be had.
SLevelcontrolVars* GuLevelControl()
{
    // The found script must have its instance variables and be of the level controller's very
    // class before LcVars may read it. Callers that need the controller change to the terminate
    // state on null rather than go on without it.
    _ScriptState* lc = S().savedLevelControl ? ScriptSF::GetAlienScriptState(S().savedLevelControl) : nullptr;
    return lc && lc->m_pInstanceVars && lc->m_pClass == &g_Levelcontrol.m_Class ? LcVars(lc) : nullptr;
}

// For message handlers, which are not script threads; the run functions use KVN_CHANGE_STATE or
// the idle call instead.
void GuChangeTo(_ScriptState* ctx, EGuestState state)
{
    KvHandlerChangeState(ctx, GuState(state));
}

// Queues the idle function, since a handler cannot wait for a call as a run function does with
// KVN_GU_IDLE_. It is looked up in the running script's own table, so a derived character's
// replacement is used. Where the guest ends up depends on m_pIdleState, so handlers set that
// first.
void GuGoIdle(_ScriptState* ctx)
{
    KvHandlerArgs<> call(KvFunctionOf<KvNoLocals>{BfSlot<ArEnterIdle>(ctx)});
    call.Queue(ctx);
}

// ---------------------------------------------------------------------------------------------
// Messages.

void GuOnPerception(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The hear count, hear time and warn step are this guest's own, but the last warning's time
    // and the saved player perception are the statics: one guest's warning holds back the others
    // too. The look function comes from the running script's table and so may be replaced by a
    // derived class, while the warn and look states are the guest base's.
    SGuestVars* v = GuVars(ctx);
    const SGuFilterSetup setup = {&kGuNoiseWindows,       &v->m_iHearCount,
                                  &v->m_fLastHearTime,    &S().savedStatic7,
                                  &v->m_iWarnStep,        &S().savedTeskerPerception,
                                  &GuLevelControl,        g_Civilian.m_apPlaces[kGuPlaceWarnTesker],
                                  GuState(kGu_LookAtTeskerState), BfSlot<GuLookAtTargetUnlessFighting>(ctx)};
    GuFilterPerception(ctx, id, payload, setup);
}

// Reached for what a state's own handler passes on and for states without one. A case that returns
// has consumed the message, even when the level kept it from acting; the default hands everything
// else to the base class.
void GuProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cases below read the instance variables and the level, so without them the message goes
    // straight to the base.
    if (!ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SGuestVars* v = GuVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    // Read once before the switch, so every case judges by the level at which the message arrived.
    const uint32_t level = GuLevel(ctx);
    switch (id) {
    case kScriptMsg_m09_weddingbell:
        // A second bell is swallowed, so a guest already on his way is not started again.
        // GuRootEnter clears the flag.
        if (v->m_lGuestFlags & kGuWentToWeddingSpot)
            return;
        if (v->m_rWeddingSpot) {
            v->m_lGuestFlags |= kGuWentToWeddingSpot;
            // The idle state is set at any level, the move made at once only up to 2. An alarmed
            // guest thus keeps his present state and goes to the spot when he next returns to
            // idle.
            PcVars(ctx)->m_pIdleState = GuState(kGu_ReturnGlassAndWalkToSpotState);
            if (level <= 2)
                GuGoIdle(ctx);
        } else if (v->m_rCheerTarget && level <= 2) {
            // Guests with no wedding spot but something to cheer at applaud from where they are;
            // those with neither ignore the bell.
            GuChangeTo(ctx, kGu_WatchCheerState);
        }
        return;
    case kScriptMsg_m09_weddingover:
        // Concerns guests with a use object. It becomes their idle state first, then calm ones
        // clap; the clapping has no end of its own, and when the fireworks' end sends them idle
        // they go to the object.
        if (v->m_rUseObject) {
            PcVars(ctx)->m_pIdleState = GuState(kGu_UseObjectState);
            if (level <= 2)
                GuChangeTo(ctx, kGu_ClapState);
        }
        return;
    case kScriptMsg_m09_stoplookat:
        // Ends the look begun by GuLookAtUnlessFighting. The handle must be zeroed too: while it
        // is non-zero no new stop is forked, and a later look would never be ended.
        GuLook(ctx, 0);
        v->m_hStopLookAt = 0;
        return;
    case kScriptMsg_perception: GuOnPerception(ctx, id, payload); return;
    case kScriptMsg_consumeobjectthreadinterrupted: {
        // Drinking was broken off, so the waiter is called to fetch the glass. The payload is the
        // guest himself, whereas GuReturnGlassRun sends the same message with the glass.
        uint32_t self_geom = BfOwnGeom(ctx);
        GuSend(ctx, v->m_rWaiter, kScriptMsg_m09_comegetemptyglass, &self_geom);
        return;
    }
    case kScriptMsg_m09_waitforme:
        if (level <= 2) {
            // A missing payload is stored as 0 and not as a stale reference to an earlier waiter.
            v->m_rWaitFor = words ? words[0] : 0u;
            GuChangeTo(ctx, kGu_WaitForWaiterState);
        }
        return;
    case kScriptMsg_m09_drinkoffer:
        if (level <= 2) {
            // The first word is the waiter, the second the drink. Both are stored before the
            // choice, because the accept and the decline state each need the waiter to answer. A
            // guest above level 2 gives no answer at all.
            v->m_rWaiter = words ? words[0] : 0u;
            v->m_rDrink = words ? words[1] : 0u;
            // No draw while drinks are not accepted: the test stops at the flag.
            const bool accept = (v->m_lGuestFlags & kGuAcceptsDrinks) &&
                                BF_NATIVE(Engine__Random)() < v->m_fDrinkAcceptChance;
            // The decline state is taken from the running class's place table, so a derived
            // character can put its own there; the accept state is fixed to the guest base's.
            if (accept)
                GuChangeTo(ctx, kGu_AcceptDrinkState);
            else
                KvHandlerChangeState(ctx, ctx->m_pClass->m_ppStates[kGuPlaceDeclineDrink]);
        }
        return;
    case kScriptMsg_m09_heretopickupemptyglass:
        if (level <= 2)
            GuChangeTo(ctx, kGu_HandOverEmptyGlassState);
        return;
    // Not gated by the level: whatever the guest is doing, he is sent to his idle state.
    case kScriptMsg_m09_fireworksend: GuGoIdle(ctx); return;
    case kScriptMsg_m09_youshouldtakeapiss:
        // Stricter than the other cases: at level 2, which GuLookAtTeskerEnter sets for a guest
        // looking at the player, he does not set off.
        if (level <= 1)
            GuChangeTo(ctx, kGu_WalkToToiletState);
        return;
    case kScriptMsg_m09_chatcouple: {
        if (level > 2) {
            // A guest too alarmed to chat tells the bride so, which keeps her from waiting for a
            // line that will not come.
            GuSend(ctx, S().savedBlackWidow, kScriptMsg_goneutral);
            return;
        }
        const auto* bytes = static_cast<const uint8_t*>(payload);
        // Line and couple are the signed bytes at offsets 0 and 4 of the message. Without a
        // payload both become -1, for which the chat run has nothing to say.
        v->m_iChatLine = bytes ? static_cast<int8_t>(bytes[0]) : int8_t{-1};
        v->m_iChatCouple = bytes ? static_cast<int8_t>(bytes[4]) : int8_t{-1};
        KvHandlerChangeState(ctx, ctx->m_pClass->m_ppStates[kGuPlaceCoupleChat]);
        return;
    }
    case kScriptMsg_m09_abortwedding:
        if (v->m_rUseObject) {
            // As after the wedding, but without the applause: calm guests go straight to their use
            // object, alarmed ones once they return to idle.
            PcVars(ctx)->m_pIdleState = GuState(kGu_UseObjectState);
            if (level <= 2)
                GuGoIdle(ctx);
        }
        return;
    default: KvPassToClass(ctx, id, payload); return;
    }
}

// The states' own handlers.
void GuAcceptMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The waiter has called it off; without this the guest would stand through the rest of his
    // wait.
    if (id == kScriptMsg_m09_nevermind) {
        GuGoIdle(ctx);
        return;
    }
    if (id == kScriptMsg_m09_takethedrink) {
        // The glass is queued into the left hand before the change to the drink state, whose run
        // takes its sips from the same m_rDrink.
        KvHandlerArgs<SHmItemArgs> attach(KvFunctionOf<SHmItemArgs>{BfSlot<HmAttachItemToLeftHand>(ctx)});
        attach->m_rActor = BfOwnGeom(ctx);
        attach->m_rItem = GuVars(ctx)->m_rDrink;
        attach.Queue(ctx);
        KvHandlerChangeState(ctx, ctx->m_pClass->m_ppStates[kGuPlaceDrink]);
        return;
    }
    // The state named here must be the one this handler is installed on in CivilianUse, since the
    // message is passed on from there. The same holds for the handlers below.
    KvPassOn(ctx, GuState(kGu_AcceptDrinkState), id, payload);
}

void GuWaitMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // One of two ways out of the wait; the other is GuWaitForWaiterRun giving up after its five
    // stand animations.
    if (id == kScriptMsg_m09_nevermind) {
        GuGoIdle(ctx);
        return;
    }
    KvPassOn(ctx, GuState(kGu_WaitForWaiterState), id, payload);
}

void GuChatMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Taken here and not passed on: GuProcessMessage would enter the chat state anew, and its
    // destroy would stop the speech. The new line is just stored, and the running loop picks it up
    // at its next look.
    if (id == kScriptMsg_m09_chatcouple) {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        GuVars(ctx)->m_iChatLine = bytes ? static_cast<int8_t>(bytes[0]) : int8_t{-1};
        GuVars(ctx)->m_iChatCouple = bytes ? static_cast<int8_t>(bytes[4]) : int8_t{-1};
        if (GuVars(ctx)->m_iChatLine == 99)
            GuGoIdle(ctx);
        return;
    }
    KvPassOn(ctx, GuState(kGu_CoupleChatState), id, payload);
}

void GuToiletMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // A repeated request is dropped while he is on his way; passed on, it would start the walk
    // over.
    if (id != kScriptMsg_m09_youshouldtakeapiss)
        KvPassOn(ctx, GuState(kGu_WalkToToiletState), id, payload);
}

void GuSpotMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // He is already at the spot or walking to it, so the bell has nothing to add.
    if (id != kScriptMsg_m09_weddingbell)
        KvPassOn(ctx, GuState(kGu_WaitAtWeddingSpotState), id, payload);
}

void GuReturnGlassMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The interrupted message is dropped because GuReturnGlassRun breaks off the drinking itself
    // and then calls the waiter; passed on, GuProcessMessage would call him a second time.
    if (id != kScriptMsg_m09_weddingbell && id != kScriptMsg_consumeobjectthreadinterrupted)
        KvPassOn(ctx, GuState(kGu_ReturnGlassAndWalkToSpotState), id, payload);
}

void GuClapMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The way out of the endless clapping into the fireworks; other messages, the fireworks' end
    // among them, go on to the class.
    if (id == kScriptMsg_m09_fireworksbegin) {
        GuChangeTo(ctx, kGu_WatchShootingTargetState);
        return;
    }
    KvPassOn(ctx, GuState(kGu_ClapState), id, payload);
}

void GuWarnMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Shots, silenced shots and death cries are ignored until the warning is over, since through
    // GuFilterPerception they could change the state in the middle of it. Other perceptions,
    // bullet impacts included, are passed on. The kind is the first word of the record.
    if (id == kScriptMsg_perception && payload) {
        uint32_t kind = 0;
        std::memcpy(&kind, payload, 4);
        if (kind == HeardShot || kind == HeardDeathCry || kind == HeardSilencedShot)
            return;
    }
    KvPassOn(ctx, GuState(kGu_WarnTeskerState), id, payload);
}

// ---------------------------------------------------------------------------------------------
// The table's functions.

#define KVN_GU_TURN_(target, turn)                                         \
    BF_ARGS(SBfCopyArgs) = {(turn), 10.0f, (target), 0};                   \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)
// Like the turn and the upper body macro, this is several statements, so under an if it needs
// braces even when it stands alone. It waits until the line is over, unlike the native that plays
// a resource as speech.
#define KVN_GU_SPEAK_(line)                       \
    BF_ARGS(SHmLineArgs) = {(line), 0};            \
    KVN_CALL(HumanInUse()->m_PlaySpeechLine)
// One stand animation, also used as a measure of time: states repeat it to give the other side a
// while to answer. It goes through the table, so a derived character may stand in its own way.
#define KVN_GU_STAND_() KVN_CALL(*BfSlot<GuPlayStandAnimation>(ctx))
#define KVN_GU_IDLE_() KVN_CALL(*BfSlot<ArEnterIdle>(ctx))
#define KVN_GU_UB_(anim)                            \
    BF_ARGS(SBfUbArgs) = {(anim), 0};               \
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx))

// Looks up the three animations and keeps the ids in the shared statics. The cached id goes in
// with each path, and the result is copied out before the same argument record is filled for the
// next. GuRootEnter calls it through the table, so a derived guest can load others.
float GuPlayGestureAnimationsFn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfResolveArgs) = {kAnimPointDirection, S().savedAnim_AI_Point_Direction, 0};
    KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
    S().savedAnim_AI_Point_Direction = BF_ARGS(SBfResolveArgs).m_nResult;
    BF_ARGS(SBfResolveArgs) = {kAnimClap, S().savedAnim__Special_Clap, 0};
    KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
    S().savedAnim__Special_Clap = BF_ARGS(SBfResolveArgs).m_nResult;
    BF_ARGS(SBfResolveArgs) = {kAnimDrink, S().savedAnim_Eat_Drink_UB_Drink_Drink, 0};
    KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
    S().savedAnim_Eat_Drink_UB_Drink_Drink = BF_ARGS(SBfResolveArgs).m_nResult;
    KVN_RETURN();
    KVN_END();
}

// Leaves the choice of the animation to the human base, which goes by the character's tension.
float GuPlayStandAnimationSlot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    KVN_RETURN();
    KVN_END();
}

// Replaces the base's slot. The level comes from GuFinalLevel, which also says whether this
// perception calls for a greeting; the caller finds it in m_lResult however the function ends, as
// it is stored before the greeting is looked at.
float GuAdjustFinalPerceptionLevelSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, kBfCallee);
    {
        bool greet = false;
        // Without a record the kind is taken as 0 and the distance as 1e9, so nothing seems near.
        const PerceptionRecord* p = self->m_Locals.m_pRecord;
        self->m_Locals.m_lResult = GuFinalLevel(self->m_Locals.m_lFlags, self->m_Locals.m_lFlags2, GuLevel(ctx),
                                                self->m_Locals.m_lLevel, p ? p->m_lKind : 0u,
                                                p ? p->m_fDistance : 1e9f, &greet);
        if (!greet) {
            KVN_RETURN();
        }
    }
    // The priest greeting: in the watched suit, at most once in 20 s across the guests.
    if (!GuLevelControl()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    {
        const SLevelcontrolVars* lc = GuLevelControl();
        const float now = BF_NATIVE(Engine__Gettime)();
        // The controller must flag the watched suit and the spacing must have passed. With 20 s, a
        // greeting at 100 blocks one at 115 (15 is not above 20) and allows one at 121. The test
        // is strict, so exactly 20 s still blocks.
        if (!(lc->m_iFlags & kLcWatchedSuit) || !(now - S().savedStatic8 > kGuGreetSpacing)) {
            KVN_RETURN();
        }
        // Stamped before the look and the speech, which take time: another guest perceiving the
        // player meanwhile already finds the greeting taken.
        S().savedStatic8 = now;
    }
    // The look goes through the table's function, so it is skipped during a fight and ends by its
    // delayed stop; the greeting is spoken either way.
    BF_ARGS(SGuLookAtArgs) = {BF_NATIVE(Silevelcontrol__Gettesker)()};
    KVN_CALL(*BfSlot<GuLookAtTargetUnlessFighting>(ctx));
    KVN_GU_SPEAK_(GuFemale(ctx) ? kGreetFemale : kGreetMale);
    KVN_RETURN();
    KVN_END();
}

// The warning by the warn step, then the step counted.
float GuWarnTesker(_ScriptState* ctx)
{
    // Three stages by m_iWarnStep: 0 a line, 1 a sharper line with the weapon drawn, 2 and above a
    // last line and a perception sent about the player. Women turn to him but say nothing and draw
    // nothing, yet their step counts up all the same.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_GU_TURN_(BF_NATIVE(Silevelcontrol__Gettesker)(), 1);
    if (GuVars(ctx)->m_iWarnStep == 0) {
        if (!GuFemale(ctx)) {
            KVN_GU_SPEAK_(kWarnFirst[BF_NATIVE(Engine__Random)() < 0.5f ? 0 : 1]);
        }
    } else if (GuVars(ctx)->m_iWarnStep == 1) {
        if (!GuFemale(ctx)) {
            // Not waited for, so a guest who has a weapon draws it while the line is still
            // playing.
            BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kWarnSecond);
            if (BF_NATIVE(Ztk3Actor__Getweapon)(BfOwnGeom(ctx)) != 0) {
                BF_ARGS(SHmWaitArgs) = {1};
                KVN_CALL(HumanInUse()->m_DrawWeapon);
            }
        }
    } else {
        if (!GuFemale(ctx))
            BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kWarnThird);
        // Outside the gender test: at this stage men and women alike send the perception.
        Alllevels_Basefunc_SendPerceptionNow(ctx, BF_NATIVE(Silevelcontrol__Gettesker)(), 0, 4, 2);
    }
    // Counted last, so a warning broken off during the turn or the first line leaves the step as
    // it was. GuFilterPerception puts it back to 0 when the noise decision asks for that.
    GuVars(ctx)->m_iWarnStep = static_cast<uint8_t>(GuVars(ctx)->m_iWarnStep + 1);
    KVN_RETURN();
    KVN_END();
}

// ---------------------------------------------------------------------------------------------
// States.

float GuRootEnter(_ScriptState* ctx)
{
    // Sets the guest up in layers: the armed base first, then his own members, the animations, the
    // level controller and what is read from it.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    // Tested again because the base's enter is a call that may take time, and the members are
    // written next.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SGuestVars* v = GuVars(ctx);
        // Drinks are welcome and the bell counts as not yet heard; the other guest flags are kept.
        v->m_lGuestFlags = (v->m_lGuestFlags | kGuAcceptsDrinks) & ~kGuWentToWeddingSpot;
        v->m_rWaiter = 0;
        v->m_iWarnStep = 0;
        v->m_hStopLookAt = 0;
        // -1 means no line pending; 0 would be a real line, and the chat run would start to speak
        // it.
        v->m_iChatCouple = -1;
        v->m_iChatLine = -1;
        v->m_rWaitFor = 0;
        v->m_rDrink = 0;
        v->m_fLastHearTime = 0.0f;
        v->m_fDrinkAcceptChance = kGuDrinkAcceptChance;
        v->m_iHearCount = 0;
    }
    KVN_CALL(*BfSlot<GuPlayGestureAnimations>(ctx));
    // The search is made by the first guest to get here; later ones find the reference in the
    // statics until GuInitialize clears them.
    if (S().savedLevelControl == 0)
        FindLevelControl(&S().savedLevelControl);
    if (!GuLevelControl()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    {
        const SLevelcontrolVars* lc = GuLevelControl();
        // The controller's target and bride are copied to the statics, where each guest finds the
        // bride to talk to without asking the controller.
        S().savedFirstTarget = lc->m_rFirstTarget;
        S().savedBlackWidow = lc->m_rBride;
        if (GuVars(ctx)->m_rUseObject)
            PcVars(ctx)->m_pIdleState = GuState(kGu_UseObjectState);
        // The table starts at HeardShot, so a kind is turned into an index by subtracting it.
        // Level 3 lies above the limit of 2 in GuProcessMessage: these noises end a guest's
        // interest in drinks and wedding. Written after the base's enter, so nothing set there
        // replaces them.
        uint32_t* levels = PcVars(ctx)->m_alSoundLevels;
        levels[HeardShot - HeardShot] = 3;
        levels[HeardThroatCut - HeardShot] = 3;
        levels[HeardSilencedShot - HeardShot] = 3;
    }
    KVN_RETURN();
    KVN_END();
}

// Passed to CvSubclassRootRun as a template argument, which lets the shared root run find this
// class's enter record.
_FUNCTIONCONTROLLER* GuRootEnterOf()
{
    return &g_Civilian.m_RootEnter;
}

float GuRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&GuRootEnterOf>(ctx);
}

// The guest says yes and then waits three stand animations for the waiter's m09_takethedrink,
// which GuAcceptMessages turns into the drink state. If it doesn't come, the run reaches its end,
// tells the waiter never mind and goes idle.
float GuAcceptDrinkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Either is 0 when the offer came without a payload; then there is nobody to answer or nothing
    // to take.
    if (!GuVars(ctx)->m_rWaiter || !GuVars(ctx)->m_rDrink) {
        KVN_GU_IDLE_();
    }
    GuLook(ctx, GuVars(ctx)->m_rWaiter);
    // Undone by GuStopSpeechDestroy, also when the state is left early for the drink.
    GuAutoLookAt(ctx, false);
    KVN_GU_TURN_(GuVars(ctx)->m_rWaiter, 0);
    // Played as speech, not waited for: the waiter hears the yes at once.
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(
        BfOwnGeom(ctx), kAcceptLines[GuFemale(ctx) ? 1 : 0][GuLineOfThree(BF_NATIVE(Engine__Random)())]);
    GuSend(ctx, GuVars(ctx)->m_rWaiter, kScriptMsg_m09_yesplease);
    KVN_GU_STAND_();
    KVN_GU_STAND_();
    KVN_GU_STAND_();
    ScriptSF::SendScriptCommand(GuVars(ctx)->m_rWaiter, kScriptMsg_m09_nevermind, nullptr, BfOwnGeom(ctx));
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

// Shared by the accept and the decline state. Being the destroy, it runs whether the state ended
// by itself or was cut short, so no look or speech outlives it.
float GuStopSpeechDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuLook(ctx, 0);
    GuAutoLookAt(ctx, true);
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Shared by the decline state and the handing over of the glass, each of which has a destroy that
// gives the look back.
float GuLookAtWaiterEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuLook(ctx, GuVars(ctx)->m_rWaiter);
    GuAutoLookAt(ctx, false);
    KVN_RETURN();
    KVN_END();
}

float GuDeclineDrinkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(
        BfOwnGeom(ctx), kDeclineLines[GuFemale(ctx) ? 1 : 0][GuLineOfThree(BF_NATIVE(Engine__Random)())]);
    // The refusal also goes out as a message, the counterpart of m09_yesplease, because the spoken
    // line itself tells the waiter's script nothing.
    GuSend(ctx, GuVars(ctx)->m_rWaiter, kScriptMsg_m09_nothanks);
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuDrinkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Drinking is the human base's eating with another animation, so it has to be set before the
    // bites start. GuSips gives the number of bites, 2 to 4.
    HmVars(ctx)->m_nEatAnimation = S().savedAnim_Eat_Drink_UB_Drink_Drink;
    // The hold spans the whole call and must be released on the way out; a path added between the
    // two needs its own release.
    KvHold(ctx, true);
    BF_ARGS(SHmEatArgs) = {GuSips(BF_NATIVE(Engine__Random)()), 0, GuVars(ctx)->m_rDrink};
    KVN_CALL(*BfSlot<HmStartEatingBites>(ctx));
    KvHold(ctx, false);
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuLookAtWaitForEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuLook(ctx, GuVars(ctx)->m_rWaitFor);
    GuAutoLookAt(ctx, false);
    KVN_RETURN();
    KVN_END();
}

float GuStopLookingDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuLook(ctx, 0);
    GuAutoLookAt(ctx, true);
    KVN_RETURN();
    KVN_END();
}

// Turns to the one who asked him to wait and stands for five animations. If nothing has taken him
// out of the state by then, he tells that one never mind and goes idle.
float GuWaitForWaiterRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_GU_TURN_(GuVars(ctx)->m_rWaitFor, 0);
    KVN_GU_STAND_();
    KVN_GU_STAND_();
    KVN_GU_STAND_();
    KVN_GU_STAND_();
    KVN_GU_STAND_();
    ScriptSF::SendScriptCommand(GuVars(ctx)->m_rWaitFor, kScriptMsg_m09_nevermind, nullptr, BfOwnGeom(ctx));
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuHandOverEmptyGlassRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_GU_TURN_(GuVars(ctx)->m_rWaiter, 0);
    KvHold(ctx, true);
    // The glass has to leave the hand before the waiter is told it is his.
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), GuVars(ctx)->m_rDrink, 0};
    KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
    KvHold(ctx, false);
    {
        // The message is sent before the members are cleared, since it needs both the waiter as
        // its address and the glass as its content. The zeros then mark the guest as having
        // neither.
        uint32_t glass = GuVars(ctx)->m_rDrink;
        GuSend(ctx, GuVars(ctx)->m_rWaiter, kScriptMsg_m09_hereisemptyglass, &glass);
        GuVars(ctx)->m_rDrink = 0;
        GuVars(ctx)->m_rWaiter = 0;
    }
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuCoupleChatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    for (;;) {
        // At the top of the loop, so that each continue below passes through it and the loop
        // cannot spin without yielding.
        KVN_SLEEP(0.2f);
        {
            const int line = GuVars(ctx)->m_iChatLine;
            const int couple = GuVars(ctx)->m_iChatCouple;
            if (line != 0 && line != 2 && line != 4)
                continue;
            // A couple outside 0 to 2 has no entry in the tables. The line is skipped, but the
            // bride still gets its successor, so the dialogue goes on and doesn't hang on this
            // guest.
            if ((line == 0 || line == 2) && (couple < 0 || couple > 2)) {
                GuTellBride(ctx, line + 1);
                GuVars(ctx)->m_iChatLine = -1;
                continue;
            }
        }
        if (GuVars(ctx)->m_iChatLine == 0) {
            KVN_GU_SPEAK_(kChatFirst[GuVars(ctx)->m_iChatCouple]);
            GuTellBride(ctx, 1);
        } else if (GuVars(ctx)->m_iChatLine == 2) {
            KVN_GU_SPEAK_(kChatThird[GuVars(ctx)->m_iChatCouple]);
            GuTellBride(ctx, 3);
        } else {
            KVN_GU_SPEAK_(kChatFourth);
            GuTellBride(ctx, 5);
        }
        // Marks the line as spoken; left in place, it would be said again after the next sleep.
        GuVars(ctx)->m_iChatLine = -1;
    }
    KVN_END_RUN();
}

float GuCoupleChatDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (GuVars(ctx)->m_iChatLine == -1 && GuFemale(ctx))
        GuTellBride(ctx, 3);
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float GuToiletEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // One flag for all guests, held for as long as the state lasts; the destroy clears it also
    // when the walk is broken off.
    S().savedWalkingToToilet = 1;
    KVN_RETURN();
    KVN_END();
}

float GuToiletDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    S().savedWalkingToToilet = 0;
    KVN_RETURN();
    KVN_END();
}

float GuWalkToToiletRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuLevelControl()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    // No distance is kept, so that he goes all the way to the waypoint and can use what is there.
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), 0.0f);
    BF_ARGS(SBfWaypointArgs) = {GuLevelControl()->m_rToiletWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuLookAtTeskerEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Raised for the length of the look: at 2 he still hears the waiter and the bell but is not
    // sent to the toilet. The destroy puts it to 0, not to the level he had before.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 2;
    KVN_RETURN();
    KVN_END();
}

float GuLookAtTeskerDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

// Looks, turns and stands for one animation, then goes idle. The look is aimed here directly and
// not through GuLookAtUnlessFighting, so the run has to end it itself.
float GuLookAtTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    GuLook(ctx, BF_NATIVE(Silevelcontrol__Gettesker)());
    KVN_GU_TURN_(BF_NATIVE(Silevelcontrol__Gettesker)(), 1);
    KVN_GU_STAND_();
    GuLook(ctx, 0);
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuWarnTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The warning is a function of its own and the state just runs it; GuWarnMessages shields it
    // from further shots for that time.
    KVN_CALL(g_Civilian.m_WarnTesker);
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuAutoLookOffEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuAutoLookAt(ctx, false);
    KVN_RETURN();
    KVN_END();
}

float GuAutoLookOnDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuAutoLookAt(ctx, true);
    KVN_RETURN();
    KVN_END();
}

float GuWatchCheerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_GU_TURN_(GuVars(ctx)->m_rCheerTarget, 0);
    GuLook(ctx, GuVars(ctx)->m_rCheerTarget);
    // A draw above 0.5 points first, any other claps; then three more claps follow, so he claps
    // three or four times.
    if (BF_NATIVE(Engine__Random)() > 0.5f) {
        BF_ARGS(SBfAnimArgs) = {1, S().savedAnim_AI_Point_Direction, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    } else {
        KVN_GU_UB_(S().savedAnim__Special_Clap);
    }
    KVN_GU_UB_(S().savedAnim__Special_Clap);
    KVN_GU_UB_(S().savedAnim__Special_Clap);
    KVN_GU_UB_(S().savedAnim__Special_Clap);
    KVN_GU_IDLE_();
    KVN_END_RUN();
}

float GuUseObjectEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Kept in the state's variables and not in the run's frame: a run started again without a new
    // enter finds it cleared and skips the first walk.
    reinterpret_cast<UGuStateVars*>(ctx->m_pStateVars)->m_UseObject.m_lWalkFirst = 1;
    KVN_RETURN();
    KVN_END();
}

float GuUseObjectRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (reinterpret_cast<UGuStateVars*>(ctx->m_pStateVars)->m_UseObject.m_lWalkFirst) {
        reinterpret_cast<UGuStateVars*>(ctx->m_pStateVars)->m_UseObject.m_lWalkFirst = 0;
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
        BF_ARGS(SBfWaypointArgs) = {GuVars(ctx)->m_rUseObject, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    // Stands once per round, then uses the object if it carries the useable script. The test is
    // repeated each time, so an object without the script leaves him standing beside it.
    for (;;) {
        KVN_GU_STAND_();
        if (ScriptSF::FindScriptStateByRef(GuVars(ctx)->m_rUseObject, "alllevels.useable.useable_object") != 0) {
            BF_ARGS(SBfWaypointArgs) = {GuVars(ctx)->m_rUseObject, 1, nullptr, 0, 0};
            KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        }
    }
    KVN_END_RUN();
}

// The parent of the ceremony states: while it is in force the flag is off, and a drink offer is
// declined without a draw.
float GuWeddingGuestEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuVars(ctx)->m_lGuestFlags &= ~kGuAcceptsDrinks;
    KVN_RETURN();
    KVN_END();
}

float GuWeddingGuestDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuLook(ctx, 0);
    GuVars(ctx)->m_lGuestFlags |= kGuAcceptsDrinks;
    KVN_RETURN();
    KVN_END();
}

float GuSuspendRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The parent has no action of its own; the loop puts it back to sleep should the sleep ever
    // return.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float GuWaitAtSpotEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuAutoLookAt(ctx, false);
    PcVars(ctx)->m_lPerceptionFlags |= 0x10u;
    // From here on, going idle means coming back to this spot. The destroy leaves that in place on
    // purpose of the return, while it undoes the flags and the interest level set here.
    PcVars(ctx)->m_pIdleState = GuState(kGu_WaitAtWeddingSpotState);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

float GuWaitAtSpotDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags &= ~0x10u;
    GuAutoLookAt(ctx, true);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float GuWaitAtSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The walk is repeated after every stand animation, so a guest who has been moved from his
    // spot finds his way back.
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {GuVars(ctx)->m_rWeddingSpot, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        KVN_GU_STAND_();
    }
    KVN_END_RUN();
}

struct SGuClapLocals {
    // Kept in the frame because it must survive the wait for the clap; a plain local would not be
    // there afterwards.
    float m_fStart;
};

// Claps for ever; a clap that ends at once (missing on his body) yields a frame.
float GuClapRun(_ScriptState* ctx)
{
    KVN_BEGIN(SGuClapLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fStart = BF_NATIVE(Engine__Gettime)();
        KVN_GU_UB_(S().savedAnim__Special_Clap);
        // No time has passed, so the animation did not wait. Without a frame's sleep the loop
        // would then run on for ever and never give up control.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float GuReturnGlassEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // An interruption on the way brings him back here when he goes idle, until GuWaitAtSpotEnter
    // puts its own state in place.
    PcVars(ctx)->m_pIdleState = GuState(kGu_ReturnGlassAndWalkToSpotState);
    KVN_RETURN();
    KVN_END();
}

float GuReturnGlassRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KvHold(ctx, true);
    // The glass counts only if it is still in his possession; m_rDrink alone may name one that he
    // no longer has.
    if (GuVars(ctx)->m_rDrink && BF_NATIVE(Item__Getowner)(GuVars(ctx)->m_rDrink) == BfOwnGeom(ctx)) {
        // The drinking is stopped before the glass is put down, as it works on the same item.
        Alllevels_Human_InterruptConsumeObjectThread(ctx);
        BF_ARGS(SHmPlaceArgs) = {GuVars(ctx)->m_rDrink, 0, {}};
        KVN_CALL(*BfSlot<HmPlaceLeftHandItem>(ctx));
        {
            uint32_t glass = GuVars(ctx)->m_rDrink;
            GuSend(ctx, GuVars(ctx)->m_rWaiter, kScriptMsg_m09_comegetemptyglass, &glass);
            // Cleared after the message, which needs both. With m_rDrink at 0, a new run of this
            // state skips this block and goes straight to the walk.
            GuVars(ctx)->m_rDrink = 0;
            GuVars(ctx)->m_rWaiter = 0;
        }
        KvHold(ctx, false);
        KVN_SLEEP(-1.0f);
    }
    KvHold(ctx, false);
    BF_ARGS(SBfWaypointArgs) = {GuVars(ctx)->m_rWeddingSpot, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(GuState(kGu_WaitAtWeddingSpotState));
    KVN_END_RUN();
}

float GuWatchShootingEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GuAutoLookAt(ctx, false);
    PcVars(ctx)->m_lPerceptionFlags |= 0x10u;
    // A higher bar than the 2 used at the wedding spot, so less distracts him from the fireworks.
    // The destroy sets it back to 0.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 3);
    GuLook(ctx, GuVars(ctx)->m_rCheerTarget);
    KVN_RETURN();
    KVN_END();
}

float GuWatchShootingDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags &= ~0x10u;
    GuLook(ctx, 0);
    GuAutoLookAt(ctx, true);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float GuWatchShootingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Turns again in every round, so he keeps facing a target that moves.
    for (;;) {
        KVN_GU_TURN_(GuVars(ctx)->m_rCheerTarget, 0);
        KVN_GU_STAND_();
    }
    KVN_END_RUN();
}

void GuInitialize()
{
    // The last player perception is kept over attaches.
    const PerceptionRecord kept = g_Civilian.m_Statics.savedTeskerPerception;
    // Also forgets the level controller and the animation ids, so the next guest's root enter
    // looks them up afresh.
    g_Civilian.m_Statics = {};
    // Far enough back that the first greeting is not held up: at time 0 the difference is 99,
    // above the 20 s spacing. With 0 here, nobody would greet in the first 20 s.
    g_Civilian.m_Statics.savedStatic8 = -99.0f;
    g_Civilian.m_Statics.savedTeskerPerception = kept;
}

void GuImports(_ScriptState* root)
{
    Alllevels_Armed_Imports(root);
    // The three references are read even without a root, so the input is consumed the same in each
    // case. Their order and number must agree with the property entry in CivilianUse: wedding
    // spot, cheer target, use object.
    uint32_t refs[3] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SGuestVars* v = GuVars(root);
    v->m_rWeddingSpot = refs[0];
    v->m_rCheerTarget = refs[1];
    v->m_rUseObject = refs[2];
}

_FUNCTIONCONTROLLER GuDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

float GuLookAtUnlessFighting(_ScriptState* ctx)
{
    KVN_BEGIN(SGuLookAtArgs, kBfCallee);
    // In a fight neither the look nor the delayed stop is started.
    if (BF_NATIVE(Fightcontroller__Iscombathappening)() != 0) {
        KVN_RETURN();
    }
    GuLook(ctx, self->m_Locals.m_rTarget);
    // One stop at a time: a look at 0 s forks a stop for 3 s, and a second look at 2 s changes the
    // target but still ends at 3 s. The handle is what marks the stop as pending.
    if (*GuStopLookAtHandle(ctx) == 0) {
        BF_ARGS(SBasefuncDelayedSend) = {3.0f, BfOwnGeom(ctx), {kScriptMsg_m09_stoplookat, {}, nullptr}, 0, 0};
        KVN_CALL(*BfSlot<BfSendDelayedMessageInFork>(ctx));
        *GuStopLookAtHandle(ctx) = BF_ARGS(SBasefuncDelayedSend).m_lHandle;
    }
    KVN_RETURN();
    KVN_END();
}

// The noise filter of the guest and guard bases, with the members and states each gives.
void GuFilterPerception(_ScriptState* ctx, unsigned short id, void* payload, const SGuFilterSetup& s)
{
    // Works on a copy, zeroed when there is no payload, so the fields below can be read in any
    // case.
    PerceptionRecord p{};
    if (payload)
        std::memcpy(&p, payload, sizeof p);
    const uint32_t level = GuLevel(ctx);
    // These are dropped unless the level is already 3 or more.
    if ((p.m_lKind == 1 || p.m_lKind == 2) && p.m_lReason == 11) {
        if (level >= 3)
            KvPassToClass(ctx, id, payload);
        return;
    }
    // The filter is about shots and impacts; every other kind goes to the class untouched.
    if (p.m_lKind != HeardShot && p.m_lKind != HeardSilencedShot && p.m_lKind != HeardBulletImpact) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    const bool fighting = BF_NATIVE(Fightcontroller__Iscombathappening)() != 0;
    if (fighting) {
        // In a fight the class hears the noise before any filtering. An impact ends there, while
        // the two kinds of shot still go through the decision below.
        KvPassToClass(ctx, id, payload);
        if (p.m_lKind == HeardBulletImpact)
            return;
    }
    const uint32_t tesker = BF_NATIVE(Silevelcontrol__Gettesker)();
    SGuNoiseFacts f{};
    f.m_lKind = p.m_lKind;
    f.m_fDistance = p.m_fDistance;
    f.m_bFromTesker = p.m_rSource == tesker;
    // The zone and outdoor facts are gathered just for the player's own noises and for impacts;
    // for others they keep their zeros.
    if (f.m_bFromTesker || p.m_lKind == HeardBulletImpact) {
        float position[3] = {}, direction[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(tesker, position, direction);
        f.m_fTeskerHeight = position[1];
        const SLevelcontrolVars* lc = s.m_pfnLevelControl();
        if (!lc) {
            KvHandlerChangeState(ctx, ScriptRuntimeRecordsInUse()->m_pTerminate);
            return;
        }
        f.m_bOtherZone = (lc->m_iFlags & kLcInOtherZone) != 0;
        f.m_bSelfOutside = BF_NATIVE(Scene__Getisinoutsidelocation)(BfOwnGeom(ctx)) != 0;
        f.m_bTeskerOutside = BF_NATIVE(Silevelcontrol__Isteskerinoutsidelocation)() != 0;
        if (p.m_lKind == HeardBulletImpact) {
            f.m_bSourceOutside = BF_NATIVE(Scene__Getisinoutsidelocation)(p.m_rSource) != 0;
            f.m_bSavedSourceOutside = BF_NATIVE(Scene__Getisinoutsidelocation)(s.m_pSavedTesker->m_rSource) != 0;
        }
    }
    f.m_lLevel = level;
    f.m_fNow = BF_NATIVE(Engine__Gettime)();
    // Taken from the old record, before the new one may replace it below; otherwise the age of the
    // last player perception would come out as nothing.
    f.m_fSavedTeskerTime = s.m_pSavedTesker->m_fTime;
    // The decision is made apart from its effects: it gets the facts, the windows and pointers to
    // the counters, and returns a set of bits, several of which may be acted on below.
    const uint32_t out = GuNoiseDecision(f, *s.m_pWindows, {s.m_pHearCount, s.m_pLastHearTime, s.m_pLastWarning});
    if (out & kGuNoiseSaveRecord)
        *s.m_pSavedTesker = p;
    if (out & kGuNoisePassOn)
        KvPassToClass(ctx, id, payload);
    // Before the warning, so that a reset and a warning from one noise start again at the first
    // step.
    if (out & kGuNoiseResetWarn)
        *s.m_pWarnStep = 0;
    if (out & kGuNoiseWarn)
        KvHandlerChangeState(ctx, s.m_pWarnState);
    if (out & kGuNoiseLookTesker)
        KvHandlerChangeState(ctx, s.m_pLookState);
    if (out & kGuNoiseLookSource) {
        // Queued, so that its delayed stop is forked from the thread.
        KvHandlerArgs<SGuLookAtArgs> call(KvFunctionOf<SGuLookAtArgs>{s.m_pLookAt});
        call->m_rTarget = f.m_bFromTesker && p.m_lKind != HeardBulletImpact ? tesker : p.m_rSource;
        call.Queue(ctx);
    }
}

// Valid for the derived characters too, as their variables begin with the guest's. There is no
// test for null instance variables; callers that may meet them check first.
SGuestVars* GuVars(_ScriptState* ctx)
{
    return reinterpret_cast<SGuestVars*>(ctx->m_pInstanceVars);
}

// Anything outside the enum gives null, as does GuStateName, whose names come from the same list
// as the states and so keep their order.
_STATECONTROLLER* GuState(EGuestState state)
{
    return state >= 0 && state < kGuStates ? &g_Civilian.m_aStates[state].m_State : nullptr;
}

const char* GuStateName(int state)
{
    static const char* const kNames[kGuStates] = {
#define KVN_M09_GU_NAME_(n) "M09_M09_Civilian_" #n,
        KVN_M09_CIVILIAN_STATES(KVN_M09_GU_NAME_)
#undef KVN_M09_GU_NAME_
    };
    return state >= 0 && state < kGuStates ? kNames[state] : nullptr;
}

SGuestStatics& CivilianStatics()
{
    return g_Civilian.m_Statics;
}

// The width in bytes goes into the bits above the low eight: 2 becomes 0x200, 4 becomes 0x400 and
// 40 becomes 0x2800. It must match the field's size.
#define KVN_GU_ROW_(w, field) {(w) << 8, 0, &g_Civilian.m_Statics.field}
// Just the parts known at build time are filled in here. The base class, slots, states, places,
// pointer map and properties stay empty until CivilianUse has run.
KVN_SCRIPT_DATA(M09) SGuestRecords g_Civilian = {
    {g_Civilian.m_szName, sizeof(SGuestVars), sizeof(UGuStateVars), &g_Civilian.m_Root, nullptr, g_Civilian.m_apPlaces,
     &GuProcessMessage, &GuInitialize, g_Civilian.m_aStaticRows, &GuImports, nullptr, nullptr, nullptr,
     g_Civilian.m_aProperties},
    {&g_Civilian.m_RootRun, nullptr, nullptr, nullptr, g_Civilian.m_apFunctions, 1, 6, kGuSlots, nullptr, nullptr},
    {&GuRootRun, KvFrameSize<KvNoLocals>() < kBfCallee ? kBfCallee : KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&GuRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {},
    {},
    {},
    {&GuWarnTesker, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {KVN_GU_ROW_(2u, savedAnim_AI_Point_Direction), KVN_GU_ROW_(2u, savedAnim__Special_Clap),
     KVN_GU_ROW_(2u, savedAnim_Eat_Drink_UB_Drink_Drink), KVN_GU_ROW_(4u, savedFirstTarget),
     KVN_GU_ROW_(4u, savedBlackWidow), KVN_GU_ROW_(1u, savedWalkingToToilet), KVN_GU_ROW_(4u, savedLevelControl),
     KVN_GU_ROW_(4u, savedStatic7), KVN_GU_ROW_(4u, savedStatic8), KVN_GU_ROW_(40u, savedTeskerPerception),
     {5, 0, nullptr}},
    {},
    {},
    "M09_M09_Civilian"};
#undef KVN_GU_ROW_

void CivilianUse(SLibraryRecords& lib)
{
    SGuestRecords& r = g_Civilian;
    SArmedRecords& armed = lib.m_Armed;
    r.m_Class.m_pBase = &armed.m_Class;
    // The base's pointer map, then the pending stop's fork handle (a running state of the script).
    MissionPointerMapAfter(r.m_aPointerMap, std::size(r.m_aPointerMap), armed.m_Root.m_pPointerMap, 2,
                           offsetof(SGuestVars, m_hStopLookAt), offsetof(SGuestVars, m_hStopLookAt) + 8,
                           r.m_Class.m_pName);
    r.m_Root.m_pPointerMap = r.m_aPointerMap;
    // The base's slots come first and the guest's own after them; in the other order the copy
    // would undo a replacement.
    for (uint32_t i = 0; i < kArSlots; ++i)
        r.m_apFunctions[i] = armed.m_apFunctions[i];
    const uint16_t none = KvFrameSize<KvNoLocals>();
    _FUNCTIONCONTROLLER* own = r.m_aSlots;
    own[0] = GuDesc(&GuPlayGestureAnimationsFn, none);
    own[1] = GuDesc(&GuPlayStandAnimationSlot, none);
    own[2] = GuDesc(&GuLookAtUnlessFighting, KvFrameSize<SGuLookAtArgs>());
    own[3] = GuDesc(&GuAdjustFinalPerceptionLevelSlot, KvFrameSize<SPcFinalLevelArgs>());
    for (uint32_t slot = kGuFirstOwnSlot; slot < kGuSlots; ++slot)
        r.m_apFunctions[slot] = &own[slot - kGuFirstOwnSlot];
    // Not a new slot but one of the base's, so the base's own calls reach the guest's version. It
    // is the one own descriptor set apart from the loop above.
    r.m_apFunctions[GuAdjustFinalPerceptionLevel::kIndex] = &own[3];
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kGuSlots;
    // One row per state in the order of EGuestState: run, enter, destroy, frame size. A state
    // added to the enum needs its row at the same position, or the later states get each other's
    // functions.
    const SCvSubclassStateRow rows[kGuStates] = {
        {&GuAcceptDrinkRun, nullptr, &GuStopSpeechDestroy, kBfCallee},
        {&GuDeclineDrinkRun, &GuLookAtWaiterEnter, &GuStopSpeechDestroy, kBfCallee},
        {&GuDrinkRun, nullptr, nullptr, kBfCallee},
        {&GuWaitForWaiterRun, &GuLookAtWaitForEnter, &GuStopLookingDestroy, kBfCallee},
        {&GuHandOverEmptyGlassRun, &GuLookAtWaiterEnter, &GuStopLookingDestroy, kBfCallee},
        {&GuCoupleChatRun, nullptr, &GuCoupleChatDestroy, kBfCallee},
        {&GuWalkToToiletRun, &GuToiletEnter, &GuToiletDestroy, kBfCallee},
        {&GuLookAtTeskerRun, &GuLookAtTeskerEnter, &GuLookAtTeskerDestroy, kBfCallee},
        {&GuWarnTeskerRun, nullptr, nullptr, kBfCallee},
        {&GuWatchCheerRun, &GuAutoLookOffEnter, &GuAutoLookOnDestroy, kBfCallee},
        {&GuUseObjectRun, &GuUseObjectEnter, nullptr, kBfCallee},
        {&GuSuspendRun, &GuWeddingGuestEnter, &GuWeddingGuestDestroy, KvFrameSize<KvNoLocals>()},
        {&GuWaitAtSpotRun, &GuWaitAtSpotEnter, &GuWaitAtSpotDestroy, kBfCallee},
        {&GuClapRun, nullptr, nullptr, KvFrameSize<SGuClapLocals>()},
        {&GuReturnGlassRun, &GuReturnGlassEnter, nullptr, kBfCallee},
        {&GuWatchShootingRun, &GuWatchShootingEnter, &GuWatchShootingDestroy, kBfCallee},
    };
    CvFillStateRows(r.m_aStates, rows, kGuStates, r.m_apFunctions, 6, kGuSlots, &r.m_Root);
    // The ceremony states below the wedding guest's.
    for (EGuestState child : {kGu_WaitAtWeddingSpotState, kGu_ClapState, kGu_ReturnGlassAndWalkToSpotState,
                              kGu_WatchShootingTargetState}) {
        // Done after the fill, which is given the root for all states. The depth has to follow the
        // extra parent.
        r.m_aStates[child].m_State.m_pParent = &r.m_aStates[kGu_WeddingGuestState].m_State;
        r.m_aStates[child].m_State.m_nDepth = 3;
    }
    // States not listed have no handler of their own, and their messages are left to the class.
    const std::pair<EGuestState, ScriptMessageHandler> handlers[] = {
        {kGu_AcceptDrinkState, &GuAcceptMessages},         {kGu_WaitForWaiterState, &GuWaitMessages},
        {kGu_CoupleChatState, &GuChatMessages},            {kGu_WalkToToiletState, &GuToiletMessages},
        {kGu_WaitAtWeddingSpotState, &GuSpotMessages},     {kGu_ReturnGlassAndWalkToSpotState, &GuReturnGlassMessages},
        {kGu_ClapState, &GuClapMessages},                  {kGu_WarnTeskerState, &GuWarnMessages},
    };
    for (const auto& [state, handler] : handlers)
        r.m_aStates[state].m_State.m_pfnHandler = handler;
    // Base places first, then the guest's. States reached through m_ppStates, such as declining,
    // drinking and the couple chat, can be replaced by a derived class in its copy of this table.
    for (uint32_t i = 0; i < kArPlaces; ++i)
        r.m_apPlaces[i] = armed.m_apPlaces[i];
    r.m_apPlaces[kGuPlaceWeddingGuest] = GuState(kGu_WeddingGuestState);
    r.m_apPlaces[kGuPlaceDrink] = GuState(kGu_DrinkState);
    r.m_apPlaces[kGuPlaceDeclineDrink] = GuState(kGu_DeclineDrinkState);
    r.m_apPlaces[kGuPlaceWarnTesker] = GuState(kGu_WarnTeskerState);
    r.m_apPlaces[kGuPlaceCoupleChat] = GuState(kGu_CoupleChatState);
    r.m_apPlaces[kGuPlaceWalkToToilet] = GuState(kGu_WalkToToiletState);
    // Stands for the three references that GuImports reads after the base's, so both must change
    // together.
    const uint16_t props[] = {MissionProp(kMpRef, 3)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           armed.m_Class.m_pProperties, props, 1, r.m_Class.m_pName);
}

}  // namespace M09
#undef KVN_GU_TURN_
#undef KVN_GU_SPEAK_
#undef KVN_GU_STAND_
#undef KVN_GU_IDLE_
#undef KVN_GU_UB_
