// The M01 characters' bench: the civilian bench's notes (walks, stands, animations as one-frame
// or timed notes in the trace) put on the M01 module's own library records, its characters made
// from their property bytes (the base's zeros, then their refs) and their states named.
#pragma once

#include "scripts/library/human/humaneveryday.h"
#include "scripts/missions/m01/m01module.h"
#include "tests/support/missioncharacterbench.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace kvntest {

// Builds a world in which the library's walks, stands and animations are swapped for functions
// that write to a trace, so a test can compare text and state names instead of movement. SetUp
// patches the records in place, and a fixture built on this one calls it first and may then
// replace single functions again, as the cellist's does for the animation range and the sitting.
// Tests then make a character with NewM01, let time pass and read the trace; ChangeTo puts a
// character into a chosen state without the messages that would normally lead there.
class M01Bench : public MissionCharacterBench {
protected:
    // Set in the constructor, so the name is there before any SetUp runs.
    M01Bench() { m_pLevel = "M01.ps2"; }
    void SetUp() override
    {
        MissionCharacterBench::SetUp();
        // A fatal assertion in the base's SetUp ends only that function, so it has to be asked
        // about here before the records are touched.
        if (HasFatalFailure())
            return;
        ScriptEngine::AttachSceneScripts(m_pLevel);
        SLibraryRecords& l = M01::Library();
        SHumanRecords& h = l.m_Human;
        SBasefuncRecords& b = l.m_Basefunc;
        // This is the library's state; the characters' own path states get other names further
        // down, so a failed comparison shows which of them was meant.
        NameIt(&b.m_FollowPath.m_State, "FollowPathState");
        for (int i = 0; i < kCvStates; ++i)
            NameIt(&l.m_Civilian.m_aStates[i].m_State, CvStateName(i));
        for (int i = 0; i < kHmStates; ++i)
            NameIt(&h.m_aStates[i].m_State, HmStateRows()[i].m_pName);
        Note(&b.m_WalkToWaypoint, "walkwaypoint", 1.0f, 3);
        Note(&b.m_RunToWaypoint, "runwaypoint", 1.0f);
        Note(&b.m_WalkToPositionWithFollowUp, "walkto", 1.0f);
        Note(&b.m_RunToPositionWithFollowUp, "runto", 1.0f);
        Note(&b.m_WaitForIdleAnimation, "waitidle", 0.0f);
        Note(&h.m_PlayStandAnimationByTension, "stand", 0.0f);
        Note(&h.m_TurnToFaceObject, "turnto", 0.0f, 3);
        // Uses a function of its own instead of a plain note, as the other Replace calls below do.
        Replace(&h.m_PlaySpeechLine, &SpeechNote);
        Note(&h.m_RunIdleBehaviour, "idlebehaviour", 0.0f);
        Note(&h.m_AttachItemToRightHand, "attachright", 0.0f, 2);
        Note(&l.m_HumanEveryday.m_PickUpItemWithRightHand, "pickupright", 0.0f);
        Note(&l.m_HumanEveryday.m_DetachItemFromRightHand, "detachright", 0.0f, 2);
        // These are called through BfSlot and not through a named member, so the entry in the
        // function table is what has to be swapped.
        for (auto [slot, name, words] : std::vector<std::tuple<uint32_t, const char*, int>>{
                 {HmAttachItemToLeftHand::kIndex, "attachleft", 2},
                 {HmDetachItemFromLeftHand::kIndex, "detachleft", 2},
                 {HmPickUpItemWithLeftHand::kIndex, "pickupleft", 1},
                 {HmSitDown::kIndex, "sitdown", 3},
                 {HmStartDialogue::kIndex, "dialogue", 1},
                 {HmPlayWaitingIdle::kIndex, "waitingidle", 1},
                 {HmCopyActorToReference::kIndex, "copyactor", 3},
                 {HmMakeActorVisible::kIndex, "visible", 1}})
            Note(h.m_apFunctions[slot], name, 0.0f, words);
        // Only walkuse takes a second here. The offset walk has length 0, so the pace of
        // M1AgFollowRun comes mainly from its own 1.5 s sleep.
        for (auto [slot, name, words] : std::vector<std::tuple<uint32_t, const char*, int>>{
                 {BfWalkToWaypointAndUseObject::kIndex, "walkuse", 2},
                 {BfWalkToOffsetFromObject::kIndex, "walkoffset", 4},
                 {BfFollowObjectRunning::kIndex, "followrunning", 3},
                 {BfPlayScriptUbAnimation::kIndex, "ubanim", 1}})
            Note(b.m_apFunctions[slot], name, slot == BfWalkToWaypointAndUseObject::kIndex ? 1.0f : 0.0f, words);
        // Replacing the same slot again later is allowed and the last one counts: the cellist's
        // fixture puts its own range function over the third of these.
        Replace(b.m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &CvNoteAnim);
        Replace(b.m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &CvNoteUb);
        // These calls matter for being made, not for their result, so they answer 0. Tests find
        // them in the trace with their arguments, such as Item__Setforceunpickablebytk with the
        // bow and 1.
        for (const char* row : {"Zactor__Lockmovement", "Zactor__Unlockmovement", "Zactor__Setmovepoolweight",
                                "Zactor__Dontstop", "Math__Vneg", "Zgeom__Getposdir", "Zlink__Getanimendpoint",
                                "Pathfollower__Setexternalwaypointlist", "Item__Sliprighthanditem",
                                "Item__Sliplefthanditem", "Item__Setforceunpickablebytk", "Zgeom__Copyobjectposdir"})
            m_pWorld->Word(row, 0);
        // A number easy to recognise in the trace, where the cellist's test expects a command sent
        // to 4242.
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
        // A fixed value makes random times exact: the agent's first look at his watch is due after
        // 15 s and the following ones after 25 s.
        m_pWorld->Float("Engine__Random", 0.5f);
        m_pWorld->m_bTraceSenders = false;
        // Generic because each character has its own records type. The name tables are static, so
        // the returned text stays valid after the call; each needs one name per state in enum
        // order, as a shorter table would be read past its end.
        auto name = [this](auto& records, int n, auto stateName) {
            for (int i = 0; i < n; ++i)
                NameIt(&records.m_aStates[i].m_State, stateName(i));
        };
        name(M01::g_Moviestar, M01::kM1StStates, [](int i) {
            static const char* const k[] = {"WalkAndWaitState", "AgentLeavingState", "OwnFollowPathState"};
            return k[i];
        });
        name(M01::g_Moviestaragent, M01::kM1AgStates, [](int i) {
            static const char* const k[] = {"state1", "StartWalkToWaitSpotState", "WalkToWaitSpotState",
                                            "AdviseMovieStarDialogueState", "ExcuseSelfState",
                                            "WalkToMeetingPointState", "WaitForDonSonState", "MeetSonAnimationState",
                                            "MeetDonChileanSonDialogueState", "state2", "FollowMovieStarState",
                                            "DoDrugsState"};
            return k[i];
        });
        name(M01::g_Donchilean, M01::kM1DcStates, [](int i) {
            static const char* const k[] = {"DcFollowPathState", "ResumePathState", "SitAtTableState", "SeatedState"};
            return k[i];
        });
        name(M01::g_Donchileanson, M01::kM1DsStates, [](int i) {
            static const char* const k[] = {"StartSniffCokeState", "SniffCokeState", "LookLeftRightState",
                                            "WalkToAgentState", "WalkToWaypointState", "state5",
                                            "ApproachMeetingSpotState", "WaitForAgentState",
                                            "MeetAgentAnimationState", "StandBeforeChatState", "WatchTeskerState",
                                            "AgentChatDialogueState", "WalkAheadOfAgentState",
                                            "ShowOperationDialogueState"};
            return k[i];
        });
    }
    // A character of class `c` (lower-case name `cls`) with its own refs after the base's zeros.
    ZScriptC* NewM01(const char* geomName, const char* cls, const _SCRIPTCREATOR* c, const std::vector<uint32_t>& refs,
                     int settle = 2)
    {
        // The refs must be in the order of the character's properties: the cellist's test gives
        // eight, the path first and the music last.
        return NewLevelCharacter(geomName, cls, c, refs, settle);
    }
    // A change of state asked as a handler asks it; it goes through on the next run.
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        _ScriptState* root = Root(s);
        const uint16_t flags = root->m_nFlags;
        // Marks the request as coming from a message handler for the length of this one call; the
        // saved flags are put back right after it.
        root->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerChangeState(root, state);
        root->m_nFlags = flags;
        // The thread may be in the middle of a long sleep. Setting it to 0 lets the step below
        // carry out the change without moving time on.
        if (root->m_pThread)
            root->m_pThread->Sleep(0.0f);
        Step(0.0f);
    }
};

}  // namespace kvntest
