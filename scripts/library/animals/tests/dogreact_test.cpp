// A dog's reactions over their time: following a sound until a closed door blocks the way and a
// heard door opens it again, running home and lying there on a threat, barking and howling over
// a body until help is accepted, barking for help at a closed door in the chase, and dying.
#include "scripts/library/animals/tests/dogtestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::DogBench;

class DogReact : public DogBench {
protected:
    void React(ZScriptC* dog, uint32_t kind, uint32_t level, uint32_t source)
    {
        PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
        r = {};
        r.m_lKind = kind;
        r.m_rSource = source;
        r.m_lLevel = level;
        SPcRecordArgs args{&r};
        if (level >= Threatening)
            PcCallSlot<PcReactToThreateningPerception>(Root(dog), args);
        else
            PcCallSlot<PcReactToInterestingPerception>(Root(dog), args);
    }
};

TEST_F(DogReact, ASoundIsFollowedUntilAClosedDoorBlocksAndAHeardDoorOpensTheWay)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 400.0f);
    m_pWorld->Word("Ztk3Actor__Isitemedible", 0);
    ZScriptC* dog = NewDog();
    // A body is neither a sound nor followed here: a shot heard far off is (the sound kinds go on
    // to InspectItemState, the rest stay in the reaction).
    React(dog, SeenIntruding, Interesting, 900);
    Frames(dog, 4);
    EXPECT_EQ(Current(dog), St(kDog_ReactToSoundState));
    EXPECT_EQ(Noted("follow ")[0], "follow 900 -200");
    dog->Command(kScriptMsg_pathcloseddoor, nullptr);
    EXPECT_EQ(DState(dog)->m_Sound.m_lPathBlocked, 1u);
    size_t follows = Noted("follow ").size();
    Frames(dog, 6);
    EXPECT_EQ(Noted("follow ").size(), follows);
    EXPECT_FALSE(Noted("anim /Movement/Bark_01").empty());
    PerceptionRecord door{};
    door.m_lKind = HeardDoor;
    Perceive(dog, door);
    EXPECT_EQ(DState(dog)->m_Sound.m_lPathBlocked, 0u);
    Frames(dog, 6);
    EXPECT_GT(Noted("follow ").size(), follows);
    // 30 s after the reaction began the dog is back in its idles.
    for (int i = 0; i < 200 && Current(dog) == St(kDog_ReactToSoundState); ++i)
        Frames(dog, 1);
    EXPECT_EQ(Current(dog)->m_pParent, St(kDog_NeedsState));
    EXPECT_EQ(PcVars(Root(dog))->m_StoredPerception.m_lLevel, 0u);
}

TEST_F(DogReact, AThreatSendsTheDogHomeToLieUntilThirtySecondsAfterTheReactionBegan)
{
    kvntest::SDogProps p{};
    p.m_rHome = 321;
    ZScriptC* dog = NewDog(p);
    const float began = m_fNow;
    React(dog, HeardShot, Threatening, 900);
    Frames(dog, 3);
    EXPECT_EQ(Current(dog), St(kDog_ReturnToSleepState));
    EXPECT_EQ(Noted("waypoint ")[0], "waypoint 321 0");
    float left = -1.0f;
    for (int i = 0; i < 400 && left < 0.0f; ++i) {
        Frames(dog, 1);
        if (Current(dog) != St(kDog_ReturnToSleepState))
            left = m_fNow;
    }
    EXPECT_GE(left - began, 30.0f);
    EXPECT_LT(left - began, 33.0f);
    EXPECT_FALSE(Noted("anim /Movement/Lie_Ambient").empty() && Noted("anim /Movement/Lie_DoNothing").empty());

    // An attacking dog still runs home on a sound, but goes for a sighting.
    p.m_nAttacks = 1;
    ZScriptC* biter = NewDog(p, "Biter");
    React(biter, HeardShot, Threatening, 900);
    Frames(biter, 3);
    EXPECT_EQ(Current(biter), St(kDog_ReturnToSleepState));
    React(biter, SeenTesker, Threatening, m_rTesker);
    Frames(biter, 3);
    EXPECT_EQ(Current(biter), St(kDog_ChaseAndBiteTargetState));
}

TEST_F(DogReact, ABodyIsBarkedAndHowledOverAudiblyUntilHelpIsAccepted)
{
    m_pWorld->Floats("Engine__Random", {0.3f});
    ZScriptC* dog = NewDog();
    React(dog, SeenBody, Interesting, 800);
    Frames(dog, 6);
    EXPECT_EQ(Current(dog), St(kDog_InvestigateDeadBodyState));
    EXPECT_EQ(Noted("waypoint ")[0], "waypoint 800 0");
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Registerdeadbody").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playsound").at(0), "Ztk3Actor__Playsound(" + G(dog) + ", 15)");
    dog->Command(kScriptMsg_helprequestaccepted, nullptr);
    const size_t sounds = m_pWorld->Lines("Ztk3Actor__Playsound").size();
    const size_t barks = Noted("anim /Movement/Bark_01").size();
    Frames(dog, 20);
    EXPECT_EQ(Current(dog), St(kDog_InvestigateDeadBodyState));
    EXPECT_GT(Noted("anim /Movement/Bark_01").size(), barks);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playsound").size(), sounds);
}

TEST_F(DogReact, AClosedDoorInTheChaseTurnsItIntoTenSecondsOfBarkingForHelp)
{
    m_pWorld->Vec3("Zgeom__Getposition", 0.0f, 0.0f, 0.0f);
    m_pWorld->Vec3("Scene__Getobjectposition", 300.0f, 0.0f, 0.0f);
    m_pWorld->Word("Pathfinder__Isvectinside", 1);
    kvntest::SDogProps p{};
    p.m_nAttacks = 1;
    ZScriptC* dog = NewDog(p);
    React(dog, SeenTesker, Threatening, m_rTesker);
    Frames(dog, 4);
    ASSERT_EQ(Current(dog), St(kDog_ChaseAndBiteTargetState));
    dog->Command(kScriptMsg_pathcloseddoor, nullptr);
    Frames(dog, 2);
    EXPECT_EQ(Current(dog), St(kDog_BarkForHelpState));
    const size_t sounds = m_pWorld->Lines("Ztk3Actor__Playsound").size();
    Frames(dog, 4);
    EXPECT_GT(m_pWorld->Lines("Ztk3Actor__Playsound").size(), sounds);
    dog->Command(kScriptMsg_helprequestaccepted, nullptr);
    const size_t silenced = m_pWorld->Lines("Ztk3Actor__Playsound").size();
    const float began = m_fNow;
    for (int i = 0; i < 100 && Current(dog) == St(kDog_BarkForHelpState); ++i)
        Frames(dog, 1);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playsound").size(), silenced);
    EXPECT_LE(m_fNow - began, 11.0f);
    EXPECT_EQ(Current(dog)->m_pParent, St(kDog_NeedsState));
}

TEST_F(DogReact, ADogIsNeverKnockedOutItDies)
{
    ZScriptC* dog = NewDog();
    EXPECT_EQ(BfPlace(Root(dog), kBfPlaceUnconscious), St(kDog_StopBloodTrailState));
    // The base's unconscious place, entered as its damage handling does (from a handler).
    Root(dog)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(dog), BfPlace(Root(dog), kBfPlaceUnconscious));
    Root(dog)->m_nFlags &= ~_ScriptState::kHandler;
    Frames(dog, 4);
    EXPECT_EQ(Current(dog), St(kDog_DieState));
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setleavebloodtrail"),
              std::vector<std::string>{"Ztk3Actor__Setleavebloodtrail(" + G(dog) + ", 0)"});
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Characterkilled").size(), 1u);
    EXPECT_EQ(Noted("anim /Movement/Die").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Die").size(), 1u);
    // Dead, it takes no perceptions.
    PerceptionRecord shot{};
    shot.m_lKind = HeardShot;
    Perceive(dog, shot);
    Frames(dog, 4);
    EXPECT_EQ(Current(dog), St(kDog_DieState));
}

}  // namespace
