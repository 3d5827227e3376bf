// The CIA agent on the civilian bench: the library's walks, stands, speech, dialogue, sit-down
// and hand functions as notes on the M11 module's own records (the shared notes of the civilian
// bench), items held by the hand functions' notes (an item's owner, a hand's item), poses kept
// per geom, lists from a table, and the agent made from his 23 refs after the armed zeros.
#pragma once

#include "scripts/library/human/humaneveryday.h"
#include "scripts/missions/m11/m11module.h"

#include "script/scriptmsgids.h"
#include "tests/support/missioncharacterbench.h"
#include "tests/support/scripthandlerqueue.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace kvntest {

// The items held by the bench's hand notes: owner by item.
inline std::map<uint32_t, uint32_t> g_M11Held;

class M11AgentBench : public MissionCharacterBench {
protected:
    M11AgentBench() { m_pLevel = "M11.ps2"; }
    void SetUp() override
    {
        MissionCharacterBench::SetUp();
        if (HasFatalFailure())
            return;
        g_M11Held.clear();
        ScriptEngine::AttachSceneScripts(m_pLevel);
        SLibraryRecords& l = M11::Library();
        SHumanRecords& h = l.m_Human;
        SBasefuncRecords& b = l.m_Basefunc;
        for (int i = 0; i < kCvStates; ++i)
            NameIt(&l.m_Civilian.m_aStates[i].m_State, CvStateName(i));
        for (int i = 0; i < kHmStates; ++i)
            NameIt(&h.m_aStates[i].m_State, HmStateRows()[i].m_pName);
        for (int i = 0; i < kArStates; ++i)
            NameIt(&l.m_Armed.m_aStates[i].m_State, ArStateName(i));
        for (int i = 0; i < M11::kAcStates; ++i)
            NameIt(M11::AgentciaState(static_cast<M11::EAgentciaState>(i)), M11::AgentciaStateName(i));
        Note(&b.m_WalkToWaypoint, "walkwaypoint", 1.0f, 2);
        Note(&b.m_RunToWaypoint, "runwaypoint", 1.0f, 2);
        Note(&b.m_WaitForMovementToFinish, "waitmove", 0.0f);
        Note(&b.m_StartEventCamera, "camera", 0.0f, 5);
        Note(&b.m_SendPerception, "perceive", 0.0f, 4);
        Note(&h.m_PlayStandAnimationByTension, "stand", 0.0f);
        Note(&h.m_TurnToFaceObject, "turnto", 0.0f, 3);
        Note(&h.m_DrawWeapon, "draw", 0.0f);
        Replace(&h.m_PlaySpeechLine, &SpeechNote);
        Note(&l.m_HumanEveryday.m_SitDownWithAnimations, "sitwithanims", 0.0f, 2);
        Replace(h.m_apFunctions[HmAttachItemToLeftHand::kIndex], &HandNote<true>);
        Replace(h.m_apFunctions[HmDetachItemFromLeftHand::kIndex], &HandNote<false>);
        for (auto [slot, name, words] : std::vector<std::tuple<uint32_t, const char*, int>>{
                 {HmStartDialogue::kIndex, "dialogue", 4},
                 {HmCopyActorToReference::kIndex, "copyactor", 3},
                 {HmHolsterWeapon::kIndex, "holster", 1},
                 {HmMakeActorVisible::kIndex, "visible", 1}})
            Note(h.m_apFunctions[slot], name, 0.0f, words);
        for (auto [slot, name, words] : std::vector<std::tuple<uint32_t, const char*, int>>{
                 {BfWalkToWaypointAndUseObject::kIndex, "walkuse", 1},
                 {BfWalkToPositionAndFace::kIndex, "walkface", 6},
                 {BfWalkToPosition::kIndex, "walkpos", 3},
                 {BfStartEventCameraWithPosition::kIndex, "camerapos", 5}})
            Note(b.m_apFunctions[slot], name, slot == BfWalkToWaypointAndUseObject::kIndex ? 1.0f : 0.0f, words);
        Replace(b.m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayIdleAnimationSegment::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &RangeNote);
        Replace(b.m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &CvNoteUb);
        for (const char* row : {"Zactor__Lockmovement", "Zactor__Unlockmovement", "Zactor__Setmovepoolweight",
                                "Zactor__Ignorereservations", "Zactor__Usereservations", "Zactor__Setstopdistance",
                                "Ztk3Actor__Lockubanim", "Ztk3Actor__Initializehitpoints", "Item__Showitem",
                                "Item__Playanimsegment", "Zlink__Stopallanims", "Ztk3Actor__Playlocaleresourceasspeech"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
        // The meta keys the agent asks for at frames of their own (any other at 12).
        m_pWorld->Function("Zlink__Getmetakeyframenr", [](ScriptCall* c) {
            const int64_t key = static_cast<int64_t>(c->m_aWords[2]);
            c->m_lWordResult = key == 0 ? 25u : key == 1 ? 70u : key == 18 ? 40u : 12u;
        });
        m_pWorld->Word("Item__Getanim", 77);
        m_pWorld->Float("Ztk3Actor__Gethitpoints", 100.0f);
        m_pWorld->m_bTraceSenders = false;
        m_pWorld->Function("Item__Getowner", [](ScriptCall* c) {
            auto it = g_M11Held.find(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_lWordResult = it == g_M11Held.end() ? 0 : it->second;
        });
        m_pWorld->Function("Item__Getlhanditem", [](ScriptCall* c) {
            c->m_lWordResult = 0;
            for (const auto& [item, owner] : g_M11Held)
                if (owner == static_cast<uint32_t>(c->m_aWords[0]))
                    c->m_lWordResult = item;
        });
        m_pWorld->Function("Item__Sliplefthanditem", [](ScriptCall* c) {
            for (auto it = g_M11Held.begin(); it != g_M11Held.end();)
                it = it->second == static_cast<uint32_t>(c->m_aWords[0]) ? g_M11Held.erase(it) : std::next(it);
        });
        m_pWorld->Function("Zgeom__Getposdir", [this](ScriptCall* c) {
            const auto& pose = m_Poses[static_cast<uint32_t>(c->m_aWords[0])];
            std::memcpy(reinterpret_cast<float*>(c->m_aWords[1]), pose.data(), 12);
            std::memcpy(reinterpret_cast<float*>(c->m_aWords[2]), pose.data() + 3, 12);
        });
        m_pWorld->Function("Zgeom__Setposdir", [this](ScriptCall* c) {
            auto& pose = m_Poses[static_cast<uint32_t>(c->m_aWords[0])];
            std::memcpy(pose.data(), reinterpret_cast<const float*>(c->m_aWords[1]), 12);
            std::memcpy(pose.data() + 3, reinterpret_cast<const float*>(c->m_aWords[2]), 12);
        });
        m_pWorld->Function("Zgeom__Copyobjectposdir", [this](ScriptCall* c) {
            m_Poses[static_cast<uint32_t>(c->m_aWords[0])] = m_Poses[static_cast<uint32_t>(c->m_aWords[1])];
        });
        m_pWorld->Function("Scene__Getdistancebetweenobjects",
                           [this](ScriptCall* c) { c->m_fFloatResult = m_fSuitcaseDistance; });
        m_pWorld->Function("Zgeom__Getdistancetoobject",
                           [this](ScriptCall* c) { c->m_fFloatResult = m_fArrangerDistance; });
        m_pWorld->Function("Zlist__Getcount", [this](ScriptCall* c) {
            c->m_lWordResult = static_cast<uint32_t>(m_Lists[static_cast<uint32_t>(c->m_aWords[0])].size());
        });
        m_pWorld->Function("Zlist__Getref", [this](ScriptCall* c) {
            const std::vector<uint32_t>& l = m_Lists[static_cast<uint32_t>(c->m_aWords[0])];
            const size_t i = static_cast<size_t>(c->m_aWords[1]);
            c->m_lWordResult = i < l.size() ? l[i] : 0;
        });
        m_pWorld->Function("Silevelcontrol__Getcurrentteskersuit", [this](ScriptCall* c) { c->m_lWordResult = m_rSuit; });
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
    }
    void TearDown() override
    {
        g_M11Held.clear();
        MissionCharacterBench::TearDown();
    }
    // The left hand's attach (the item held by the actor) and detach (held by nobody), noted.
    template <bool kAttach>
    static float HandNote(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmItemArgs, 0);
        if (kAttach)
            g_M11Held[self->m_Locals.m_rItem] = self->m_Locals.m_rActor;
        else
            g_M11Held.erase(self->m_Locals.m_rItem);
        if (g_CvNotes.m_pWorld)
            g_CvNotes.m_pWorld->Note(std::string(kAttach ? "attachleft " : "detachleft ") +
                                     std::to_string(self->m_Locals.m_rItem));
        KVN_RETURN();
        KVN_END();
    }
    // A range of an animation, noted with its frames; it takes a frame.
    static float RangeNote(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfAnimRangeArgs, 0);
        if (g_CvNotes.m_pWorld)
            g_CvNotes.m_pWorld->Note("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                                     std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + " " +
                                     std::to_string(static_cast<int>(self->m_Locals.m_fLast)));
        if (g_CvNotes.m_pNow)
            *g_CvNotes.m_pNow += 1.0f;
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
        KVN_END();
    }
    // The agent's 23 refs by name, in import order.
    static const std::vector<std::string>& RefNames()
    {
        static const std::vector<std::string> k = {
            "Suitcase", "ExchangeItem", "SuitcaseDummy", "Toilet", "Sink", "ProjectorSpot", "ExchangeSpot", "Seat",
            "SeatMarker", "Arranger", "GuestCamera", "ElevatorCamera", "ElevatorSpot", "GuestApproach", "Arrival",
            "Bargirl", "ReturnSpot", "Lookout", "WatchedZone", "AlertSpot", "WanderSpots", "Responders", "Suits"};
        return k;
    }
    // The agent on the scheduler, run to the end of his root enter; `zero` names refs given as 0.
    ZScriptC* NewAgent(const std::vector<std::string>& zero = {}, const char* geomName = "Agent")
    {
        std::vector<uint32_t> refs;
        for (const std::string& name : RefNames()) {
            bool none = false;
            for (const std::string& z : zero)
                none = none || z == name;
            refs.push_back(none ? 0u : Ref(name));
        }
        ZScriptC* s = NewLevelCharacter(geomName, "m11_m11_agentcia", &M11::g_Agentcia.m_Class, refs, -1);
        // To the end of root enter (the suitcase taken), before his first state.
        for (int i = 0; i < 30 && AVars(s)->m_rCurrentSuitcase == 0; ++i)
            Step(0.0f);
        return s;
    }
    // A change of state asked from outside, as a handler asks it; it goes through on the next run.
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        ScriptChangeStateAsHandler(Root(s), state);
        Step(0.0f);
    }
    static void SendRef(ZScriptC* s, unsigned short id, uint32_t ref)
    {
        uint64_t payload[2] = {ref, 0};
        s->Command(id, payload);
    }
    // An agent a case is done with: his thread ended, so the next case's trace is its own.
    void End(ZScriptC* s)
    {
        ChangeTo(s, ScriptRuntimeRecordsInUse()->m_pTerminate);
        Step(0.0f);
        g_M11Held.clear();
    }
    static M11::SAgentciaVars* AVars(ZScriptC* s) { return reinterpret_cast<M11::SAgentciaVars*>(Root(s)->m_pInstanceVars); }
    static _STATECONTROLLER* St(M11::EAgentciaState s) { return M11::AgentciaState(s); }
    // Runs until the agent is in `state`; true when he got there within `frames`.
    bool Until(ZScriptC* s, M11::EAgentciaState state, int frames = 400)
    {
        for (int i = 0; i < frames && Current(s) != St(state); ++i)
            Step();
        return Current(s) == St(state);
    }
    std::string R(const std::string& name) { return std::to_string(Ref(name)); }

    std::map<uint32_t, std::array<float, 6>> m_Poses;
    std::map<uint32_t, std::vector<uint32_t>> m_Lists;
    float m_fSuitcaseDistance = 50.0f;
    float m_fArrangerDistance = 100.0f;
    uint32_t m_rSuit = 0;
};

}  // namespace kvntest
