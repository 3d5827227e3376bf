// The class message handler and its on_ twins: animation ends, path outcomes, one-way path ends,
// the damage and push messages (into the states the damage part fills), deafness, dropped items,
// disarming and the resumed script.
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// Reads the first four bytes of a payload, where the animation messages carry their handle. A null
// payload gives 0, and the copy by memcpy puts no alignment demand on the pointer.
uint32_t FirstWord(const void* payload)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, payload, 4);
    return w;
}

// A null state leaves the character in the state it is in, so handlers can pass on whatever
// BfPlace or a stored pointer gives without testing it first.
void ChangeTo(_ScriptState* ctx, _STATECONTROLLER* state)
{
    if (state)
        KvHandlerChangeState(ctx, state);
}

// Records how a path ended: 1 for an error, 2 for finished, 3 for canceled. The movement functions
// poll this value, where 0 means no outcome has come in yet. The running flag goes down with any
// of the three, since the run is over however it ended.
void SetPathStatus(_ScriptState* ctx, uint32_t status)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    v->m_lPathStatus = status;
    v->m_lPerceptionFlags &= ~kPcRunning;
}

// Gives 0 when the converter's records are not in use, so the lookup itself never reads through a
// missing record.
uint32_t Player()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

// The push messages store a threatening push by the player unless a stronger perception is held.
void StorePushIfWeaker(_ScriptState* ctx)
{
    // A held level of 3 or less gives way to the push; from 4 upwards the held perception stays.
    if (PcVars(ctx)->m_StoredPerception.m_lLevel <= 3)
        Alllevels_Perceptionconverter_StorePerception(ctx, Player(), 0, 4, 2);
}

}  // namespace

// Only raises a flag for the code that waits on the animation; both handles keep their values. If
// the two handles are equal, the idle animation takes the message and the waited one is not
// flagged.
void Alllevels_Basefunc_on_lnkanimend(_ScriptState* ctx, uint32_t handle)
{
    SBasefuncVars* v = BfVars(ctx);
    if (handle == v->m_hIdleAnim)
        v->m_lBaseFlags |= kBfIdleAnimEnded;
    else if (handle == v->m_hWaitedAnim)
        v->m_lBaseFlags |= kBfWaitedAnimEnded;
}

// Unlike the full-body twin, this forgets the handle before raising the flag, so a repeated end
// message for the same animation no longer matches it.
void Alllevels_Basefunc_on_scriptlnkubanimend(_ScriptState* ctx, uint32_t handle)
{
    SBasefuncVars* v = BfVars(ctx);
    if (handle == v->m_hUbAnim) {
        v->m_hUbAnim = 0;
        v->m_lBaseFlags |= kBfUbAnimEnded;
    } else if (handle == v->m_hWaitedUbAnim) {
        v->m_hWaitedUbAnim = 0;
        v->m_lBaseFlags |= kBfWaitedUbAnimEnded;
    }
}

// Only stops the walk: the path status is not written here and the state does not change.
void Alllevels_Basefunc_on_teskerisdead(_ScriptState* ctx)
{
    BF_NATIVE(Zactor__Stoppath)(BfOwnGeom(ctx));
}

void Alllevels_Basefunc_on_patherror(_ScriptState* ctx)
{
    SetPathStatus(ctx, 1);
}

void Alllevels_Basefunc_on_pathfinished(_ScriptState* ctx)
{
    SetPathStatus(ctx, 2);
}

void Alllevels_Basefunc_on_pathcanceled(_ScriptState* ctx)
{
    SetPathStatus(ctx, 3);
}

// These four have nothing to do for the class. ProcessMessage takes their ids without calling
// them, so code added to a body here would not run from that switch.
void Alllevels_Basefunc_on_pathrequest(_ScriptState*) {}
void Alllevels_Basefunc_on_pathchanged(_ScriptState*) {}
void Alllevels_Basefunc_on_pathnotify(_ScriptState*) {}
void Alllevels_Basefunc_on_pathopendoor(_ScriptState*) {}

// Ends the walk that FollowExternalWaypoints began. The stored return state doubles as the mark
// that such a walk is on: when it is null, the path type is left alone and nothing changes state.
void Alllevels_Basefunc_on_pathonewaypathended(_ScriptState* ctx)
{
    SBasefuncVars* v = BfVars(ctx);
    if (!v->m_pOneWayPathReturnState)
        return;
    const uint32_t follower = BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower");
    BF_NATIVE(Pathfollower__Setpathtype)(follower, v->m_iSavedPathType);
    // The pointer is cleared before the state change, so a second end message finds null and can
    // neither restore the path type nor change state again.
    _STATECONTROLLER* state = v->m_pOneWayPathReturnState;
    v->m_pOneWayPathReturnState = nullptr;
    ChangeTo(ctx, state);
}

void Alllevels_Basefunc_on_dizzybyinfection(_ScriptState* ctx)
{
    // The body position is stored before the change, so it is already there when the damage
    // reaction state starts.
    BfVars(ctx)->m_nDizzyBodyPosition = static_cast<uint8_t>(BF_NATIVE(Ztk3Actor__Getbodyposition)(BfOwnGeom(ctx)));
    if (BasefuncInUse())
        ChangeTo(ctx, &BasefuncInUse()->m_DamageReaction.m_State);
}


void Alllevels_Basefunc_on_actordead(_ScriptState* ctx)
{
    ChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
}


// Turns the alert to the player and leaves the state as it is, unlike the dead and pushed
// handlers.
void Alllevels_Basefunc_on_actorunconscious(_ScriptState* ctx)
{
    Alllevels_Basefunc_SetAlertTarget(ctx, Player());
}

void Alllevels_Basefunc_on_actorpushed(_ScriptState* ctx)
{
    // The perception is stored first, so the push state already finds it when it begins.
    StorePushIfWeaker(ctx);
    ChangeTo(ctx, BfPlace(ctx, kBfPlacePush));
}

void Alllevels_Basefunc_on_actorpushedfalling(_ScriptState* ctx)
{
    StorePushIfWeaker(ctx);
    if (BasefuncInUse())
        ChangeTo(ctx, &BasefuncInUse()->m_Falling.m_State);
}

// This state, like the strangle and falling ones, comes straight from the class records, while
// dead and push ask BfPlace for theirs.
void Alllevels_Basefunc_on_enterhumanshieldstate(_ScriptState* ctx)
{
    if (BasefuncInUse())
        ChangeTo(ctx, &BasefuncInUse()->m_HeldAsHumanShield.m_State);
}

void Alllevels_Basefunc_on_enterstranglestate(_ScriptState* ctx)
{
    if (BasefuncInUse())
        ChangeTo(ctx, &BasefuncInUse()->m_BeingStrangled.m_State);
}

void Alllevels_Basefunc_on_makedeaf(_ScriptState* ctx)
{
    PcVars(ctx)->m_lPerceptionFlags |= kPcDeaf;
}

void Alllevels_Basefunc_on_unmakedeaf(_ScriptState* ctx)
{
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcDeaf;
}

void Alllevels_Basefunc_on_actordropitemsinhands(_ScriptState* ctx)
{
    BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
}

// Drops only the mark that weapon settings are held; the settings themselves are not touched here.
void Alllevels_Basefunc_on_disarm(_ScriptState* ctx)
{
    BfVars(ctx)->m_lBaseFlags &= ~kBfHasWeaponSettings;
}

void Alllevels_Basefunc_on_resumescript(_ScriptState* ctx)
{
    // Stored without the level test the push handlers make, so it replaces even a stronger
    // perception. The dispatch below is handed that same stored record, so the store has to come
    // first.
    Alllevels_Perceptionconverter_StorePerception(ctx, Player(), 0, 4, 2);
    SPcRecordArgs args{&PcVars(ctx)->m_StoredPerception};
    PcCallSlot<PcDispatchPerceptionToHandler>(ctx, args);
}

void Alllevels_Basefunc_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The handlers read the records and the instance's variables without further checks, so
    // nothing may get past here without them. In that case the message is dropped, not passed on.
    if (!BasefuncInUse() || !PerceptionconverterInUse() || !ctx || !ctx->m_pInstanceVars)
        return;
    switch (id) {
    case kScriptMsg_lnkanimend: Alllevels_Basefunc_on_lnkanimend(ctx, FirstWord(payload)); return;
    case kScriptMsg_scriptlnkubanimend: Alllevels_Basefunc_on_scriptlnkubanimend(ctx, FirstWord(payload)); return;
    case kScriptMsg_teskerisdead: Alllevels_Basefunc_on_teskerisdead(ctx); return;
    case kScriptMsg_patherror: Alllevels_Basefunc_on_patherror(ctx); return;
    case kScriptMsg_pathfinished: Alllevels_Basefunc_on_pathfinished(ctx); return;
    case kScriptMsg_pathcanceled: Alllevels_Basefunc_on_pathcanceled(ctx); return;
    case kScriptMsg_pathrequest:
    case kScriptMsg_pathchanged:
    case kScriptMsg_pathnotify:
    case kScriptMsg_pathopendoor: return;  // taken, not passed on
    case kScriptMsg_pathonewaypathended: Alllevels_Basefunc_on_pathonewaypathended(ctx); return;
    case kScriptMsg_dizzybyinfection: Alllevels_Basefunc_on_dizzybyinfection(ctx); return;
    // The damage handler gets the whole payload, while the animation ends need only its first
    // word.
    case kScriptMsg_actordamage: Alllevels_Basefunc_on_actordamage(ctx, payload); return;
    case kScriptMsg_actordead: Alllevels_Basefunc_on_actordead(ctx); return;
    case kScriptMsg_actorunconscious: Alllevels_Basefunc_on_actorunconscious(ctx); return;
    case kScriptMsg_actorpushed: Alllevels_Basefunc_on_actorpushed(ctx); return;
    case kScriptMsg_actorpushedfalling: Alllevels_Basefunc_on_actorpushedfalling(ctx); return;
    case kScriptMsg_enterhumanshieldstate: Alllevels_Basefunc_on_enterhumanshieldstate(ctx); return;
    case kScriptMsg_enterstranglestate: Alllevels_Basefunc_on_enterstranglestate(ctx); return;
    case kScriptMsg_makedeaf: Alllevels_Basefunc_on_makedeaf(ctx); return;
    case kScriptMsg_unmakedeaf: Alllevels_Basefunc_on_unmakedeaf(ctx); return;
    case kScriptMsg_actordropitemsinhands: Alllevels_Basefunc_on_actordropitemsinhands(ctx); return;
    case kScriptMsg_disarm: Alllevels_Basefunc_on_disarm(ctx); return;
    case kScriptMsg_resumescript: Alllevels_Basefunc_on_resumescript(ctx); return;
    // Only ids without a case reach this call. A case that returns keeps its message from it, so
    // adding one here also takes that message away from whatever KvPassToClass would have done.
    default: KvPassToClass(ctx, id, payload); return;
    }
}
