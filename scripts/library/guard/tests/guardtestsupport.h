// The guard bench: the civilian bench with a guard's property bytes and the natives its start
// calls answered.
#pragma once

#include "scripts/library/civilian/tests/civiliantestsupport.h"
#include "scripts/library/guard/guard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvntest {

// The bench's LoadWeaponSettings: noted, and the guard is armed as the real one leaves it.
inline float GdBenchLoadWeaponSettings(_ScriptState* ctx)
{
    // Contexts without instance variables are skipped here but still reach the note below, so the
    // call shows in the trace either way.
    if (ctx && ctx->m_pInstanceVars)
        BfVars(ctx)->m_lBaseFlags |= kBfHasWeaponSettings;
    return CvNoteCall(ctx);
}

// NewGuard writes these fields out in this order, and tests fill them by position, as in {500, 1,
// -1, 0, 0, 0}, so reordering them changes what existing tests mean.
struct SGdProps {
    uint32_t m_rTemplate = 0;
    int32_t m_iProfile = 1;
    int32_t m_iChannel = -1;
    uint32_t m_rQuarters = 0;
    uint8_t m_nUsesQuarters = 0;
    uint8_t m_nAlwaysDrawn = 0;
};

// An animation range: noted as an animation, then by its mode and frames ("range 32769 0 25").
inline float GdBenchNoteRange(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    if (g_CvNotes.m_pWorld) {
        g_CvNotes.m_pWorld->Note("anim " + std::to_string(self->m_Locals.m_nAnim));
        g_CvNotes.m_pWorld->Note("range " + std::to_string(self->m_Locals.m_lMode) + " " +
                                 std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + " " +
                                 std::to_string(static_cast<int>(self->m_Locals.m_fLast)));
    }
    // Animation 0 returns in the same frame and leaves the clock alone. Any other moves the bench
    // clock on by 1.0 before sleeping, so the caller resumes with the time already passed.
    if (self->m_Locals.m_nAnim != 0) {
        if (g_CvNotes.m_pNow)
            *g_CvNotes.m_pNow += 1.0f;
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

// A walk or an animation that does not end while the test runs.
inline float GdBenchGoOn(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    while (true) {
        // The sleep in each pass hands control back to the bench; without it the loop would hang
        // the test.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

class GuardBench : public CivilianBench {
protected:
    void SetUp() override
    {
        CivilianBench::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base set-up has to be
        // caught here before m_pWorld is used.
        if (HasFatalFailure())
            return;
        for (const char* row : {"Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon", "Ztk3Actor__Setignoredisguise",
                                "Guardquartercontroller__Initializeweaponstorage", "Guardquartercontroller__Registeractor",
                                "Guardquartercontroller__Accepttask", "Zlink__Getanim"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        // A fixed draw keeps random lengths predictable: an end frame of 2 + 10 r is 7 in every
        // run.
        m_pWorld->Float("Engine__Random", 0.5f);
        for (int i = 0; i < kGdStates; ++i)
            m_pWorld->NameState(&Gd().m_aStates[i].m_State, GdStateName(i));
        SHumanRecords& h = Hm();
        Note(&h.m_aSlots[HmLoadWeaponSettings::kIndex - kHmFirstOwnSlot], "LoadWeaponSettings", 0.0f, 3);
        // The slot is noted first and its code swapped after, so the call sets the weapon flag and
        // still goes on to CvNoteCall. Own slots are stored from kHmFirstOwnSlot on, hence the
        // subtraction in the index.
        h.m_aSlots[HmLoadWeaponSettings::kIndex - kHmFirstOwnSlot].m_pfnCode = &GdBenchLoadWeaponSettings;
        Note(&h.m_aSlots[HmRegisterRadioChannel::kIndex - kHmFirstOwnSlot], "RegisterRadioChannel", 0.0f, 1);
        Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &GdBenchNoteRange);
    }
    // The quarters of a storage task: controller 600 answering the storage at (100, 0, 200)
    // facing (0.6, 0, 0.8) with reference `storageRef`, the guard's pose (10, 2, -5) facing
    // (0.28, 0, -0.96), and the walks and turns noted.
    void StorageAnswers(uint32_t storageRef = 0)
    {
        m_pWorld->Word("Zgeom__Getcontroller", 600);
        for (const char* row : {"Zactor__Lockmovement", "Zactor__Unlockmovement", "Zactor__Setstopdistance",
                                "Ztk3Actor__Lockubanim", "Ztk3Actor__Makeiteminvisible", "Guardquartercontroller__Taskdone",
                                "Guardquartercontroller__Delegatetask", "Guardquartercontroller__Actornotavailable",
                                "Item__Sliplefthanditemnoevent", "Zgeom__Getobjectrelpos"})
            m_pWorld->Word(row, 0);
        HumanAnswers();
        // The reference is captured by value because the answer is called after this method has
        // returned.
        m_pWorld->Function("Guardquartercontroller__Getstorageposdirref", [storageRef](ScriptCall* c) {
            float* p = reinterpret_cast<float*>(c->m_aWords[1]);
            float* d = reinterpret_cast<float*>(c->m_aWords[2]);
            p[0] = 100.0f, p[1] = 0.0f, p[2] = 200.0f;
            d[0] = 0.6f, d[1] = 0.0f, d[2] = 0.8f;
            // With a reference of 0 nothing is written, so the caller's variable keeps the value
            // it had before the call.
            if (storageRef)
                *reinterpret_cast<uint32_t*>(c->m_aWords[3]) = storageRef;
        });
        m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
            float* p = reinterpret_cast<float*>(c->m_aWords[1]);
            float* d = reinterpret_cast<float*>(c->m_aWords[2]);
            p[0] = 10.0f, p[1] = 2.0f, p[2] = -5.0f;
            d[0] = 0.28f, d[1] = 0.0f, d[2] = -0.96f;
        });
        Note(&Bf().m_WalkToWaypoint, "WalkToWaypoint", 0.0f, 1);
        Note(&Bf().m_WalkToPositionWithFollowUp, "WalkToPositionWithFollowUp", 0.0f, 3);
        Note(&Hm().m_aSlots[HmTurnToFaceDirection::kIndex - kHmFirstOwnSlot], "TurnToFaceDirection", 0.0f, 5);
        Note(&Hm().m_aSlots[HmDetachItemFromLeftHand::kIndex - kHmFirstOwnSlot], "DetachItemFromLeftHand", 0.0f, 2);
    }
    static uint32_t Geom(ZScriptC* g) { return BfOwnGeom(Root(g)); }
    // A state change as a message handler asks for it (the change's frame lives on the stack:
    // asked outside a handler, the thread would keep it).
    static void HandlerChangeState(ZScriptC* g, _STATECONTROLLER* target)
    {
        _ScriptState* ctx = Root(g);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerChangeState(ctx, target);
        // Only the handler bit goes back to its earlier value; other flags changed during the
        // state change are kept. If the bit was already set on entry, it stays set.
        ctx->m_nFlags = static_cast<uint16_t>((ctx->m_nFlags & ~_ScriptState::kHandler) | (flags & _ScriptState::kHandler));
    }
    SGuardRecords& Gd() const { return Module().m_pLibrary->m_Guard; }
    ZScriptC* NewGuard(const char* geomName, const SGdProps& p, int settle = 2)
    {
        // The guard's 18 bytes follow the civilian ones: four words, lowest byte first, then two
        // single bytes. A template of 500 goes in as F4 01 00 00 and a channel of -1 as four FF
        // bytes.
        std::vector<uint8_t> b = PropsBytes(kvntest::SCvProps{});
        const uint32_t words[4] = {p.m_rTemplate, static_cast<uint32_t>(p.m_iProfile),
                                   static_cast<uint32_t>(p.m_iChannel), p.m_rQuarters};
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        b.push_back(p.m_nUsesQuarters);
        b.push_back(p.m_nAlwaysDrawn);
        return NewCharacter("alllevels_guard", &Gd().m_Class, geomName, b, settle);
    }
    static SGuardVars* GVars(ZScriptC* s) { return GdVars(Root(s)); }
};

}  // namespace kvntest
