// The alligator: its records, Imports and root, the class handler that takes the announced
// person, and its states: swimming about, the meal (to the person, the strike, the drag to the
// lair, the body removed and the level control told), eating what is thrown in, and death.
#include "scripts/library/animals/alligator.h"

#include "script/scriptmsgids.h"

#include <cstring>

namespace {

// One set of records serves all alligators; what belongs to a single animal is reached through its
// script context. AlligatorUse sets the pointer, and the state functions follow it without a
// check, so it has to stay set while they run.
SAlligatorRecords* s_pAlligator = nullptr;

struct SAlStateRow {
    int m_iParent;
    const char* m_pName;
};
// A row's position is its state number: AlligatorState, AlligatorStateName and the function table
// in AlFillStates all index by it, so the orders must match. A parent of -1 means the root.
constexpr SAlStateRow kAlRows[kAlStates] = {
    {-1, "DinnerServedState"}, {-1, "DeathState"},          {-1, "EatChickenState"},
    {-1, "SwimAroundState"},   {kAl_DinnerServedState, "SwimToDinnerState"},
    {kAl_DinnerServedState, "SwimBackToLairState"},
};

_FUNCTIONCONTROLLER AlDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

SAlligatorVars* Al(_ScriptState* ctx)
{
    return AlligatorVars(ctx);
}

void AlPrimary(_ScriptState* ctx, int16_t anim)
{
    Alllevels_Baseboid_PlayPrimaryAnimationSegment(ctx, anim, 5, 0.0f, -1.0f, 1.0f);
}

// The lower limits are fixed at 10 for speed and 0 for force, so callers choose the upper ones:
// 300 and 300 on the way to the person, 200 and 300 with the body in tow.
void AlSpeed(_ScriptState* ctx, float maxSpeed, float maxForce)
{
    BB_NATIVE(Ztk3Boid__Setminmaxspeed)(ctx->m_rGeom, 10.0f, maxSpeed);
    BB_NATIVE(Ztk3Boid__Setminmaxforce)(ctx->m_rGeom, 0.0f, maxForce);
}

// Writes the clip straight into the frame of the function about to be called, so it has to come
// right before the KVN_CALL that plays it.
void AlClip(ScriptFrame* frame, int16_t anim)
{
    reinterpret_cast<KvFrame<SBbClipArgs>*>(frame->m_pCallee)->m_Locals = {anim};
}

// The word has two uses. The eating state keeps 0 or 1 in it, while the drag states set and clear
// the kAlHoldingBody bit. Its meaning therefore depends on the state, which is why DeathEnter asks
// AlDragging before it reads the bit.
uint32_t& AlStateWord(_ScriptState* ctx)
{
    return reinterpret_cast<SAlligatorStateVars*>(ctx->m_pStateVars)->m_lChickenEaten;
}

// The test for null comes first because AlligatorState itself gives null when no records are set,
// and two nulls would compare equal.
bool AlDragging(const _STATECONTROLLER* state)
{
    return state && (state == AlligatorState(kAl_SwimToDinnerState) || state == AlligatorState(kAl_SwimBackToLairState));
}

// The person's script is a character's (its class chain holds the base functions).
bool AlHasCharacterScript(uint32_t person)
{
    const uint32_t script = ScriptSF::FindScriptStateByRef(person, "alllevels.basefunc");
    return script != 0 && ScriptSF::GetAlienScriptState(script) != nullptr;
}

float AlEmpty(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float SwimAroundRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SAlligatorVars* v = Al(ctx);
        const uint32_t g = ctx->m_rGeom;
        // Clears the steering left by the state before, such as a seek towards the person or the
        // lair, so that it does not mix with the wandering set up here.
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 10.0f, 100.0f);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, 30.0f);
        // The area wins over the path when both are given. With neither, only the limits and the
        // swim animation are set and no steering is switched on.
        if (v->m_rSwimArea != 0) {
            BB_NATIVE(Ztk3Boid__Enablestayinbox)(g, v->m_rSwimArea, 1);
            BB_NATIVE(Ztk3Boid__Enablewander2D)(g, 0.1f, 50.0f, 20.0f, 40.0f, 1);
        } else if (v->m_rSwimPath != 0) {
            BB_NATIVE(Ztk3Boid__Enablefollowwaypoints)(g, v->m_rSwimPath, 200.0f, 1, 1);
        }
        AlPrimary(ctx, v->m_nAnimSwimForward);
    }
    for (;;) {
        KVN_SLEEP(60.0f);
    }
    KVN_END_RUN();
}

float DinnerServedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(AlligatorState(kAl_SwimToDinnerState));
    KVN_END_RUN();
}

// To the person, the strike, then the drag. A person without a character script is left where
// they are: the alligator swims on and keeps them as its dinner, so it does not go again.
float SwimToDinnerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBbCallee);
    {
        const uint32_t g = ctx->m_rGeom;
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Enableseekref)(g, Al(ctx)->m_rDinner, 1);
        AlSpeed(ctx, 300.0f, 300.0f);
        AlPrimary(ctx, Al(ctx)->m_nAnimSwimForward);
    }
    // Looks again every 0.1 s until the person is within 270 units. The REF is read from the
    // instance variables on each turn and not held in a local over the sleep.
    while (BB_NATIVE(Zgeom__Getdistancetoobject)(ctx->m_rGeom, Al(ctx)->m_rDinner) > 270.0f) {
        KVN_SLEEP(0.1f);
    }
    if (!AlHasCharacterScript(Al(ctx)->m_rDinner)) {
        BB_NATIVE(Ztk3Boid__Enableseekref)(ctx->m_rGeom, Al(ctx)->m_rDinner, 0);
        KVN_CHANGE_STATE(AlligatorState(kAl_SwimAroundState));
    }
    // When the ragdoll cannot be started the dinner is forgotten, unlike in the case above, so a
    // new announcement of the same person is accepted and the alligator tries again.
    if (BB_NATIVE(Ztk3Actor__Activateragdoll)(Al(ctx)->m_rDinner) == 0) {
        Al(ctx)->m_rDinner = 0;
        KVN_CHANGE_STATE(AlligatorState(kAl_SwimAroundState));
    }
    BB_NATIVE(Ztk3Boid__Enableseekref)(ctx->m_rGeom, Al(ctx)->m_rDinner, 0);
    // Someone already dead is dragged off without being counted or killed a second time.
    if (!BB_NATIVE(Zactor__Isdead)(Al(ctx)->m_rDinner)) {
        BB_NATIVE(Silevelcontrol__Incaccidentkill)(Al(ctx)->m_rDinner);
        BB_NATIVE(Ztk3Actor__Die)(Al(ctx)->m_rDinner);
    }
    // The attack clip is played in two parts, 0 to 11 here and 12 to 27 below, so that the body
    // can be attached in the middle of the bite.
    BB_ARGS(SBbSegmentArgs) = {Al(ctx)->m_nAnimAttack, 1, 0.0f, 11.0f, 1.0f};
    KVN_CALL(s_pAlligator->m_Anims.m_SegmentUntilDone);
    {
        const uint32_t g = ctx->m_rGeom;
        float offset[3] = {0.0f, 0.0f, -20.0f};
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Resetspeed)(g);
        BB_NATIVE(Ztk3Boid__Setdragtarget)(g, Al(ctx)->m_rDinner, 6, offset);
        // Set directly after the body is attached. A death before this point finds the bit clear
        // and releases nothing; one after it lets the body go.
        AlStateWord(ctx) |= kAlHoldingBody;
    }
    BB_ARGS(SBbSegmentArgs) = {Al(ctx)->m_nAnimAttack, 1, 12.0f, 27.0f, 1.0f};
    KVN_CALL(s_pAlligator->m_Anims.m_SegmentUntilDone);
    AlClip(&self->m_Header, Al(ctx)->m_nAnimShakeVictim);
    KVN_CALL(s_pAlligator->m_Anims.m_ClipUntilDone);
    KVN_CHANGE_STATE(AlligatorState(kAl_SwimBackToLairState));
    KVN_END_RUN();
}

float SwimBackToLairRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    AlPrimary(ctx, Al(ctx)->m_nAnimSwimForward);
    BB_NATIVE(Ztk3Boid__Disableallbehaviors)(ctx->m_rGeom);
    BB_NATIVE(Ztk3Boid__Enableseekref)(ctx->m_rGeom, Al(ctx)->m_rLair, 1);
    AlSpeed(ctx, 200.0f, 300.0f);
    while (BB_NATIVE(Zgeom__Getdistancetoobject)(ctx->m_rGeom, Al(ctx)->m_rLair) > 270.0f) {
        KVN_SLEEP(0.1f);
    }
    {
        const uint32_t g = ctx->m_rGeom;
        // A local copy, because the command to the level control takes the address of the REF.
        // m_rDinner keeps its value, so a repeated announcement of this person is not taken up
        // again.
        uint32_t person = Al(ctx)->m_rDinner;
        BB_NATIVE(Ztk3Boid__Releasedragtarget)(g, 1);
        AlStateWord(ctx) &= ~kAlHoldingBody;
        BB_NATIVE(Zgeom__Hide)(person, 1);
        BB_NATIVE(Ztk3Actor__Removefrommap)(person);
        BB_NATIVE(Ztk3Boid__Enableseekref)(g, Al(ctx)->m_rLair, 0);
        // Sent last, when the body has been released, hidden and taken off the map, so the level
        // control hears of it after the removal.
        ScriptSF::SendCommand(BB_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_removefromwaterbox, &person, g);
    }
    KVN_CHANGE_STATE(AlligatorState(kAl_SwimAroundState));
    KVN_END_RUN();
}

float EatChickenEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Here 1 means there is nothing to eat. The message handler writes 0 when something enters,
    // and the run loop plays the clip and writes 1 again. An entry reported during the clip is
    // covered by that clip, since the 1 written at its end replaces the 0.
    reinterpret_cast<SAlligatorStateVars*>(ctx->m_pStateVars)->m_lChickenEaten = 1;
    KVN_RETURN();
    KVN_END();
}

float EatChickenRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    BB_NATIVE(Ztk3Boid__Disableallbehaviors)(ctx->m_rGeom);
    for (;;) {
        while (reinterpret_cast<SAlligatorStateVars*>(ctx->m_pStateVars)->m_lChickenEaten) {
            KVN_SLEEP(0.1f);
        }
        AlClip(&self->m_Header, Al(ctx)->m_nAnimEatChicken);
        KVN_CALL(s_pAlligator->m_Anims.m_ClipUntilDone);
        reinterpret_cast<SAlligatorStateVars*>(ctx->m_pStateVars)->m_lChickenEaten = 1;
    }
    KVN_END_RUN();
}

// A body held in the drag is let go on entering death (not one still to be seized).
float DeathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (AlDragging(KvPreviousState(ctx)) && (AlStateWord(ctx) & kAlHoldingBody)) {
        AlStateWord(ctx) &= ~kAlHoldingBody;
        BB_NATIVE(Ztk3Boid__Releasedragtarget)(ctx->m_rGeom, 1);
    }
    KVN_RETURN();
    KVN_END();
}

float DeathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    BB_NATIVE(Ztk3Boid__Disableallbehaviors)(ctx->m_rGeom);
    AlClip(&self->m_Header, Al(ctx)->m_nAnimDeathCramps);
    KVN_CALL(s_pAlligator->m_Anims.m_ClipUntilDone);
    for (;;) {
        // The cast through uint16_t stops a negative index from being sign-extended: -1 is passed
        // as 65535 and not as 4294967295.
        BB_NATIVE(Zlink__Playanimsegment)(ctx->m_rGeom, static_cast<uint32_t>(static_cast<uint16_t>(Al(ctx)->m_nAnimDead)),
                                          5u, 0.0f, -1.0f, 1.0f);
        KVN_SLEEP(100000.0f);
    }
    KVN_END_RUN();
}

void DinnerServedMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // A second person announced during the meal is dropped. Other messages go on to the class
    // handler, so a hit still kills the alligator in the middle of a drag.
    if (id != kScriptMsg_dinnerisserved)
        KvPassToClass(ctx, id, payload);
}

void EatChickenMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_checkinsideenter) {
        reinterpret_cast<SAlligatorStateVars*>(ctx->m_pStateVars)->m_lChickenEaten = 0;
        return;
    }
    KvPassToClass(ctx, id, payload);
}

// The dead alligator takes only the end of its death clip (so the dead loop follows).
void DeathMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Damage is dropped here too, so a further hit does not start the death state again.
    if (id == kScriptMsg_lnkanimend)
        Alllevels_Baseboid_ProcessMessage(ctx, id, payload);
}

void AlFillStates(SAlligatorRecords* r)
{
    struct SFns {
        ScriptFunction m_pRun;
        ScriptFunction m_pEnter;
        ScriptMessageHandler m_pHandler;
    };
    const SFns fns[kAlStates] = {
        {&DinnerServedRun, nullptr, &DinnerServedMessages}, {&DeathRun, &DeathEnter, &DeathMessages},
        {&EatChickenRun, &EatChickenEnter, &EatChickenMessages}, {&SwimAroundRun, nullptr, nullptr},
        {&SwimToDinnerRun, nullptr, &DinnerServedMessages},     {&SwimBackToLairRun, nullptr, &DinnerServedMessages},
    };
    for (int i = 0; i < kAlStates; ++i) {
        SBoidState& s = r->m_aStates[i];
        s.m_Run = AlDesc(fns[i].m_pRun, KvFrameSize<KvNoLocals>());
        s.m_Enter = AlDesc(fns[i].m_pEnter ? fns[i].m_pEnter : &AlEmpty, KvFrameSize<KvNoLocals>());
        s.m_Exit = AlDesc(&AlEmpty, KvFrameSize<KvNoLocals>());
        // The parent's depth is read below, so a parent must be filled before its children.
        // DinnerServedState at index 0 comes before its children at 4 and 5: with the root at
        // depth 1 it gets 2 and they get 3.
        _STATECONTROLLER* parent = kAlRows[i].m_iParent < 0 ? &r->m_Root : &r->m_aStates[kAlRows[i].m_iParent].m_State;
        s.m_State = {&s.m_Run, fns[i].m_pEnter ? &s.m_Enter : nullptr, nullptr, fns[i].m_pHandler, nullptr,
                     static_cast<uint16_t>(parent->m_nDepth + 1), 2, 0, parent, nullptr};
    }
}

}  // namespace

SAlligatorRecords* AlligatorInUse()
{
    return s_pAlligator;
}

SAlligatorVars* AlligatorVars(_ScriptState* ctx)
{
    return reinterpret_cast<SAlligatorVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* AlligatorState(EAlligatorState state)
{
    return s_pAlligator && state >= 0 && state < kAlStates ? &s_pAlligator->m_aStates[state].m_State : nullptr;
}

const char* AlligatorStateName(int state)
{
    return state >= 0 && state < kAlStates ? kAlRows[state].m_pName : nullptr;
}

void AlligatorUse(SAlligatorRecords* records, SBaseboidRecords* base)
{
    // Set before the states are filled and looked up, because AlligatorState returns null as long
    // as this pointer is null.
    s_pAlligator = records;
    if (!records || !base)
        return;
    AlFillStates(records);
    KvStateTable(records->m_apPlaces, {{kAlPlaceDinnerServed, AlligatorState(kAl_DinnerServedState)},
                                       {kAlPlaceDeath, AlligatorState(kAl_DeathState)}});
}

void Alllevels_Alligator_Imports(_ScriptState* root)
{
    uint32_t values[3] = {};
    // The three inputs are read before the root is checked, so they are consumed even when there
    // is nowhere to store them. Their order is fixed: area, path, lair.
    for (uint32_t& w : values)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SAlligatorVars* v = AlligatorVars(root);
    v->m_rSwimArea = values[0];
    v->m_rSwimPath = values[1];
    v->m_rLair = values[2];
}

// A new person inside the pond is taken; a hit kills.
void Alllevels_Alligator_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!s_pAlligator || !ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    if (id == kScriptMsg_dinnerisserved) {
        uint32_t person = 0;
        if (payload)
            std::memcpy(&person, payload, 4);
        float at[3] = {};
        BB_NATIVE(Zgeom__Getposition)(at, person);
        SAlligatorVars* v = AlligatorVars(ctx);
        // Someone outside the area is not remembered, so a later announcement from inside it still
        // counts.
        if (person != v->m_rDinner && BB_NATIVE(Scene__Isposinsidebox)(v->m_rSwimArea, at)) {
            v->m_rDinner = person;
            KvHandlerChangeState(ctx, AlligatorState(kAl_DinnerServedState));
        }
        return;
    }
    if (id == kScriptMsg_actordamage) {
        KvHandlerChangeState(ctx, AlligatorState(kAl_DeathState));
        return;
    }
    KvPassToClass(ctx, id, payload);
}

float Alllevels_Alligator_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!s_pAlligator || !ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    Alllevels_Baseboid_RootEnter(ctx);
    {
        SAlligatorVars* v = AlligatorVars(ctx);
// Looks up each clip on the alligator's own geom and keeps its index in 16 bits. This has to
// precede the change of state below, as SwimAroundRun plays m_nAnimSwimForward at once.
#define KVN_AL_RESOLVE_(field, path) v->m_nAnim##field = static_cast<int16_t>(BB_NATIVE(Zlink__Getanim)(ctx->m_rGeom, path));
        KVN_ALLIGATOR_ANIMS(KVN_AL_RESOLVE_)
#undef KVN_AL_RESOLVE_
    }
    KVN_CHANGE_STATE(AlligatorState(kAl_SwimAroundState));
    KVN_END_RUN();
}
