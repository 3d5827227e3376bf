// The game's move-set tables.
#include "game/actors/tk3actormovesets.h"
#include "game/actors/tk3actorlocomotion.h"

#include "engine/scene/animvariation.h"

#include <initializer_list>

namespace {

using Locomotion::ZEntry;
using Locomotion::ZSet;
using Locomotion::ZTransition;

// Entry uses this limit unless the caller passes another; only set 3 does, with 10000 for each of
// its three entries.
constexpr float kLimit = 100000.0f;
constexpr float kForward[2] = {0.0f, 1.0f};
constexpr float kLeft[2] = {-1.0f, 0.0f};
constexpr float kRight[2] = {1.0f, 0.0f};
// The tiny x puts the two backward directions on opposite sides, so that a turn to the back can
// have a left and a right transition. With x at 0 the two would be one and the same direction.
constexpr float kBackLeft[2] = {-0.0001f, -1.0f};
constexpr float kBackRight[2] = {0.0001f, -1.0f};

// One object of each program serves the whole process. The engine's table holds plain pointers to
// them, and the destructor recognises its own slots by these addresses.
Locomotion::ZUseDoor s_UseDoor;
Locomotion::ZEnterElevator s_EnterElevator;
Locomotion::ZExitElevator s_ExitElevator;
Locomotion::ZTravelInElevator s_TravelInElevator;
// Slots 6 to 9: using a door, entering, leaving and travelling in an elevator.
Locomotion::ZState* const s_aPrograms[ZTK3ActorMovesets::kPrograms] = {&s_UseDoor, &s_EnterElevator,
                                                                        &s_ExitElevator, &s_TravelInElevator};
// Path actions 6 to 9 run these programs.
constexpr int kActionPrograms[ZTK3ActorMovesets::kPrograms] = {9, 6, 7, 8};

// The counts are taken as given: Entry and Transition write to the index they are told and neither
// check nor raise them. Adding an entry or a transition to a set means raising its count as well.
void Header(ZSet& set, int entries, int transitions, float value, int defaultEntry)
{
    set.m_iEntryCount = entries;
    set.m_iTransitionCount = transitions;
    set.m_fTurnRate = value;
    set.m_iDefaultEntry = defaultEntry;
}

// The index is also the number by which transitions, companions and the default entry refer to
// this entry, so moving an entry means changing those too.
void Entry(const ZAnimTemplatesNames& names, ZSet& set, int index, const char* name, float limit = kLimit)
{
    set.m_Entries[index].Init(names, 1.0f, 0.0f, 0.0f, limit, name);
}

// A stairs entry: up (1) or down (2), standing in for the walk (1) or run (2) entry.
void Stairs(const ZAnimTemplatesNames& names, ZSet& set, int index, const char* name, int kind, int companion)
{
    Entry(names, set, index, name);
    set.m_Entries[index].SetFlags(kind);
    set.m_Entries[index].SetCompanionEntryTo(companion);
}

// Returns the record inside the set, so that a caller can chain a single blend or mirror setting
// onto it, or keep the reference when there are two to make.
ZTransition& Transition(const ZAnimTemplatesNames& names, ZSet& set, int index, int from, int to, const char* name,
                        const float* dir = kForward)
{
    ZTransition& t = set.m_Transitions[index];
    t.Init(names, from, to, name, dir);
    return t;
}

// Sets 3, 4, 5 and 9 to 14 do not come through here and get no door animations from this table.
void DoorAnims(const ZAnimTemplatesNames& names, ZSet& set)
{
    set.SetOpenDoorAnim(names, "/UpperBody/Open_Door");
    set.SetOpenDoubleDoorAnim(names, "/UpperBody/UB_Open_2_Door");
    set.SetRunOpenDoorAnim(names, "/UpperBody/UB_Open_Door_Run");
    set.SetRunOpenDoubleDoorAnim(names, "/UpperBody/UB_Open_2_Door_Run");
}

// The seven entries of the normal set, with the walk and run animations given.
void WalkEntries(const ZAnimTemplatesNames& names, ZSet& set, const char* walk, const char* run)
{
    // The transitions of sets 0, 6, 7 and 8 count on this order: 0 stands, 1 walks, 2 runs. The
    // stairs entries 3 and 4 name entry 1 as their companion, 5 and 6 name entry 2.
    Entry(names, set, 0, "/Movement/Ambient/Stand_Relaxed");
    Entry(names, set, 1, walk);
    Entry(names, set, 2, run);
    Stairs(names, set, 3, "/Movement/Walk/Stairs_Up", 1, 1);
    Stairs(names, set, 4, "/Movement/Walk/Stairs_Down", 2, 1);
    Stairs(names, set, 5, "/Movement/Run/Stairs_Up", 1, 2);
    Stairs(names, set, 6, "/Movement/Run/Stairs_Down", 2, 2);
}

// Set 0, the normal walk; the tourist guide's set 8 is made the same way.
void NormalSet(const ZAnimTemplatesNames& names, ZSet& s)
{
    // The 18 transitions fill indices 0 to 17 without a gap. Entry 1, the walk, is the default.
    Header(s, 7, 18, 8.0f, 1);
    WalkEntries(names, s, "/Movement/Walk/Forward", "/Movement/Run/Forward");
    Transition(names, s, 0, 0, 1, "/Movement/Walk/Start").SetManualAnimStart(0.41666663f);
    // One stop animation serves both feet: this transition plays it mirrored and blends in at 0.5,
    // the next one plays it as it is.
    ZTransition& t1 = Transition(names, s, 1, 1, 0, "/Movement/Walk/Stop_Right");
    t1.SetBlendIn(0.5f);
    t1.SetMirrored(true);
    Transition(names, s, 2, 1, 0, "/Movement/Walk/Stop_Right");
    // From entry 1 back to entry 1: the actor turns round and goes on walking. The walk turn is
    // mirrored for the right side, while the run turn further down is mirrored for the left.
    Transition(names, s, 3, 1, 1, "/Movement/Walk/WalkTurn180", kBackLeft);
    ZTransition& t4 = Transition(names, s, 4, 1, 1, "/Movement/Walk/WalkTurn180", kBackRight);
    t4.SetBlendOut(1.0f, 0.5f);
    t4.SetMirrored(true);
    // Standing to running has a start for each direction: forward, left, right, and one backward
    // animation used twice, mirrored for the right.
    Transition(names, s, 5, 0, 2, "/Movement/Run/Start").SetBlendOut(0.32f, 0.0f);
    Transition(names, s, 6, 0, 2, "/Movement/Run/Start_Left", kLeft).SetBlendOut(0.5652174f, 0.5f);
    Transition(names, s, 7, 0, 2, "/Movement/Run/Start_Right", kRight);
    Transition(names, s, 8, 0, 2, "/Movement/Run/Start_Backward", kBackLeft).SetBlendOut(0.6538461f, 0.5f);
    ZTransition& t9 = Transition(names, s, 9, 0, 2, "/Movement/Run/Start_Backward", kBackRight);
    t9.SetBlendOut(0.6538461f, 0.0f);
    t9.SetMirrored(true);
    Transition(names, s, 10, 2, 0, "/Movement/Run/Stop");
    Transition(names, s, 11, 2, 0, "/Movement/Run/Stop").SetMirrored(true);
    ZTransition& t12 = Transition(names, s, 12, 2, 0, "/Movement/Run/Stop_Right");
    t12.SetBlendIn(0.5f);
    t12.SetMirrored(true);
    Transition(names, s, 13, 2, 0, "/Movement/Run/Stop_Right");
    ZTransition& t14 = Transition(names, s, 14, 2, 2, "/Movement/Run/Turn_180", kBackLeft);
    t14.SetBlendOut(1.0f, 0.5f);
    t14.SetMirrored(true);
    Transition(names, s, 15, 2, 2, "/Movement/Run/Turn_180", kBackRight);
    // A walker that turns back into a run borrows the run's half turn, with the same mirroring and
    // blend as transitions 14 and 15.
    ZTransition& t16 = Transition(names, s, 16, 1, 2, "/Movement/Run/Turn_180", kBackLeft);
    t16.SetBlendOut(1.0f, 0.5f);
    t16.SetMirrored(true);
    Transition(names, s, 17, 1, 2, "/Movement/Run/Turn_180", kBackRight);
    DoorAnims(names, s);
}

// Sets 10 to 14: standing, and one moving entry.
void StandAndMove(const ZAnimTemplatesNames& names, ZSet& s, float value, const char* move)
{
    // Header writes a transition count of 0, so a caller that wants transitions has to set the
    // count after this function returns, as sets 10 and 11 do.
    Header(s, 2, 0, value, 1);
    Entry(names, s, 0, "/Movement/Ambient/Stand_Relaxed");
    Entry(names, s, 1, move);
}

}  // namespace

ZTK3ActorMovesets::~ZTK3ActorMovesets()
{
    // The published pointer leads into this object's own array and must not outlive it. The
    // comparison leaves the engine's sets alone if they are not the ones of this object, which is
    // also the case when Initialize gave up early.
    if (ZMoveSets::m_pSets == m_Sets)
        ZMoveSets::StaticReset();
    // A slot is emptied only while it still holds this table's program; a program that someone
    // else has put there stays.
    for (int i = 0; i < kPrograms; ++i) {
        if (Locomotion::ZStates::m_States[kFirstProgram + i] == s_aPrograms[i])
            Locomotion::ZStates::m_States[kFirstProgram + i] = nullptr;
    }
}

// Runs from the constructor. If the names cannot be set up it leaves before anything is published,
// and IsBuilt() stays false.
void ZTK3ActorMovesets::Initialize()
{
    ZAnimTemplatesNames names;
    if (!names.Init())
        return;
    ZSet* s = m_Sets;
    // The engine gets the address of the array, not a copy, so the sets filled in below are seen
    // through this pointer.
    ZMoveSets::m_pSets = m_Sets;
    ZMoveSets::m_iSize = kSets;

    NormalSet(names, s[0]);

    Header(s[1], 4, 2, 8.0f, 1);
    Entry(names, s[1], 0, "/Movement/Ambient/Stand_Relaxed");
    Entry(names, s[1], 1, "/Movement/Walk/Escort_Patient");
    Stairs(names, s[1], 2, "/Movement/Walk/Stairs_Up", 1, 1);
    Stairs(names, s[1], 3, "/Movement/Walk/Stairs_Down", 2, 1);
    Transition(names, s[1], 0, 0, 1, "/Movement/Walk/Escort_Start");
    Transition(names, s[1], 1, 1, 0, "/Movement/Walk/Escort_Stop");
    DoorAnims(names, s[1]);

    Header(s[2], 2, 1, 8.0f, 1);
    Entry(names, s[2], 0, "/Drunk/Stand");
    Entry(names, s[2], 1, "/Drunk/Walk");
    Transition(names, s[2], 0, 0, 1, "/Drunk/Start");
    DoorAnims(names, s[2]);

    Header(s[3], 3, 0, 12.0f, 2);
    s[3].m_fAccelerationFactor = s[3].m_fDecelerationFactor = 3.0f;
    Entry(names, s[3], 0, "/Movement/Stand", 10000.0f);
    Entry(names, s[3], 1, "/Movement/Walk", 10000.0f);
    Entry(names, s[3], 2, "/Movement/Run", 10000.0f);

    Header(s[4], 3, 0, 20.0f, 2);
    s[4].m_fAccelerationFactor = 1.0f;
    s[4].m_fDecelerationFactor = 2.0f;
    Entry(names, s[4], 0, "/Movement/Stand_Relaxed");
    Entry(names, s[4], 1, "/Movement/Walk_Forward");
    Entry(names, s[4], 2, "/Movement/Run_Forward");

    Header(s[5], 2, 0, 8.0f, 1);
    Entry(names, s[5], 0, "/Drag/Ambient");
    Entry(names, s[5], 1, "/Drag/Forward");

    // Sets 6 and 7 keep the seven-entry layout: set 6 replaces only the run animation, set 7 both
    // the walk and the run.
    Header(s[6], 7, 3, 12.0f, 1);
    WalkEntries(names, s[6], "/Movement/Walk/Forward", "/_Special_Walk_Run/Run_Forward");
    Transition(names, s[6], 0, 0, 1, "/_Special_Walk_Run/Run_Start");
    ZTransition& r1 = Transition(names, s[6], 1, 2, 0, "/_Special_Walk_Run/Run_Stop_Right");
    r1.SetBlendIn(0.5f);
    r1.SetMirrored(true);
    Transition(names, s[6], 2, 2, 0, "/_Special_Walk_Run/Run_Stop_Right");
    DoorAnims(names, s[6]);

    Header(s[7], 7, 3, 12.0f, 1);
    WalkEntries(names, s[7], "/_Special_Walk_Run/Walk_Forward", "/_Special_Walk_Run/Run_Forward");
    Transition(names, s[7], 0, 0, 1, "/_Special_Walk_Run/Walk_Start");
    Transition(names, s[7], 1, 1, 0, "/_Special_Walk_Run/Walk_Stop");
    Transition(names, s[7], 2, 1, 0, "/_Special_Walk_Run/Walk_Stop").SetMirrored(true);
    DoorAnims(names, s[7]);

    // The tourist guide walks as the normal set but starts with an animation of its own. Each
    // set's transitions hold their own animation records, so set 8 is built like set 0 rather
    // than copied from it.
    NormalSet(names, s[8]);
    // Initialises transition 0 a second time, over the walk start that NormalSet has just put
    // there. It must come after that call, and the count of 18 still holds.
    Transition(names, s[8], 0, 0, 1, "/_Special/TouristGuideWalk");

    Header(s[9], 2, 0, 8.0f, 1);
    Entry(names, s[9], 0, "/Sneak/Ambient");
    Entry(names, s[9], 1, "/Sneak/Forward");

    StandAndMove(names, s[10], 12.0f, "/_Special/Barrell_WalkForward");
    s[10].m_iTransitionCount = 2;
    Transition(names, s[10], 0, 0, 1, "/_Special/Barrell_Start");
    Transition(names, s[10], 1, 1, 0, "/_Special/Barrell_Stop");
    StandAndMove(names, s[11], 8.0f, "/_Special_Walk_Run/Walk_Forward");
    s[11].m_iTransitionCount = 1;
    Transition(names, s[11], 0, 0, 1, "/_Special_Walk_Run/Walk_Start");
    StandAndMove(names, s[12], 8.0f, "/_Special/Cart_Wheel_Left");
    StandAndMove(names, s[13], 8.0f, "/_Special/Cart_Wheel_Right");
    // Only the moving entry of the two cart wheels is made to seek whole move cycles, with a
    // correction speed of 0.5; their standing entry is left as it is.
    for (int i : {12, 13}) {
        s[i].m_Entries[1].SeekFullMoveCycles(true);
        s[i].m_Entries[1].SetCycleCorrectionSpeed(0.5f);
    }
    StandAndMove(names, s[14], 8.0f, "/_Special/Run_Forward_Fast");

    for (int i = 0; i < kPrograms; ++i) {
        Locomotion::ZStates::m_States[kFirstProgram + i] = s_aPrograms[i];
        // The two tables are indexed differently: m_States by slot, this one by path action, and
        // its values are slot numbers. Path action 6 therefore runs slot 9 (travelling), 7 runs
        // slot 6 (the door), 8 runs slot 7 (entering) and 9 runs slot 8 (leaving).
        Locomotion::ZStates::m_PathAction2Program[kFirstProgram + i] = kActionPrograms[i];
    }
    m_bBuilt = true;
}
