// The alligator against a stand-in for the level control's side of the water box: the stand-in
// announces a person in the water (dinnerisserved) and takes removefromwaterbox back. Its
// property bytes against a Python struct oracle, swimming in a box or along a path, the meal to
// the lair, announcements it ignores, a failed ragdoll, a person without a character script, a
// person already dead, a hit in the middle of the drag, and the feeding area.
#include "scripts/library/animals/tests/boidtestsupport.h"

#include "game/actors/tk3actordamage.h"
#include "tests/support/testsupport.h"

#include <sstream>

namespace {

using kvntest::BoidBench;

class Alligator : public BoidBench {
protected:
    void SetUp() override
    {
        BoidBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pLevelControl = Object(m_pRoot, "LevelControl");
        m_rLevelControl = static_cast<uint32_t>(m_pLevelControl->GetRef());
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", m_rLevelControl);
        m_pWorld->Word("Ztk3Actor__Activateragdoll", 1);
        m_pWorld->Function("Scene__Isposinsidebox", [this](ScriptCall* c) {
            c->m_lWordResult = c->m_aWords[0] != 0 && m_bInside ? 1 : 0;
        });
        m_Distance = [this](uint32_t, uint32_t to) {
            auto it = m_Far.find(to);
            if (it == m_Far.end() || it->second.empty())
                return 100.0f;
            const float d = it->second.front();
            it->second.erase(it->second.begin());
            return d;
        };
    }
    static std::vector<uint8_t> Props(uint32_t area, uint32_t path, uint32_t lair)
    {
        std::vector<uint8_t> b(12);
        std::memcpy(b.data(), &area, 4);
        std::memcpy(b.data() + 4, &path, 4);
        std::memcpy(b.data() + 8, &lair, 4);
        return b;
    }
    ZScriptC* NewGator(uint32_t area = 800, uint32_t path = 0, uint32_t lair = 810)
    {
        return NewBoid("alllevels_alligator", Props(area, path, lair), "Alligator");
    }
    // The stand-in's side: a person ends up in the water.
    void Serve(ZScriptC* gator, uint32_t person)
    {
        uint64_t ref = person;  // the engine's side holds the ref at 8 bytes
        gator->Command(kScriptMsg_dinnerisserved, &ref);
        Step({gator});
    }
    // The trace line of removefromwaterbox {person} to the level control, as the stand-in gets it.
    std::string RemoveLine(uint32_t person)
    {
        const size_t at = m_pWorld->m_Trace.size();
        ScriptSF::SendCommand(m_rLevelControl, kScriptMsg_removefromwaterbox, &person, 1);
        std::string line = m_pWorld->m_Trace.size() > at ? m_pWorld->m_Trace.back() : "";
        m_pWorld->m_Trace.resize(at);
        return line;
    }

    kvntest::STestGeom* m_pLevelControl = nullptr;
    uint32_t m_rLevelControl = 0;
    bool m_bInside = true;
    std::map<uint32_t, std::vector<float>> m_Far;  // distances to a geom, one per question
};

TEST_F(Alligator, PropertyBytesFromPythonAndItsSwimInABoxOrAlongAPath)
{
    kvntest::SProcessResult py =
        kvntest::RunPython({kvntest::FixturePath("animal_props.py"), "alligator", "801", "802", "803"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::vector<uint8_t> bytes;
    std::istringstream in(py.out);
    for (unsigned v; in >> std::hex >> v;)
        bytes.push_back(static_cast<uint8_t>(v));
    ASSERT_EQ(bytes, Props(801, 802, 803));
    ZScriptC* boxed = NewBoid("alllevels_alligator", bytes, "Boxed");
    const SAlligatorVars* v = AlligatorVars(Root(boxed));
    EXPECT_EQ(v->m_rSwimArea, 801u);
    EXPECT_EQ(v->m_rSwimPath, 802u);
    EXPECT_EQ(v->m_rLair, 803u);
    const std::vector<std::string> order = {"/Movement/Attack",     "/Movement/Death_Cramps", "/Movement/Dead",
                                            "/Movement/Eat_Chicken", "/Movement/UB_Open_Jaw", "/Movement/Roll_Victim",
                                            "/Movement/Shake_Victim", "/Movement/Swim_Forward"};
    EXPECT_EQ(std::vector<std::string>(m_Resolved.end() - kAlligatorAnims, m_Resolved.end()), order);
    EXPECT_EQ(Current(boxed), As(kAl_SwimAroundState));
    const std::string g = Gs(boxed);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Boid__Enablestayinbox"),
              std::vector<std::string>{"Ztk3Boid__Enablestayinbox(" + g + ", 801, 1)"});
    EXPECT_EQ(m_pWorld->Lines("Ztk3Boid__Enablewander2D"),
              std::vector<std::string>{"Ztk3Boid__Enablewander2D(" + g + ", 0.1, 50, 20, 40, 1)"});
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Boid__Enablefollowwaypoints").empty());
    ZScriptC* pathed = NewBoid("alllevels_alligator", Props(0, 802, 803), "Pathed");
    EXPECT_EQ(m_pWorld->Lines("Ztk3Boid__Enablefollowwaypoints"),
              std::vector<std::string>{"Ztk3Boid__Enablefollowwaypoints(" + Gs(pathed) + ", 802, 200, 1, 1)"});
    // Without a pond box it never accepts a dinner: the position test on a null box fails.
    ZScriptC* person = NewCharacter("Swimmer");
    Serve(pathed, Root(person)->m_rGeom);
    EXPECT_EQ(Current(pathed), As(kAl_SwimAroundState));
    EXPECT_EQ(AlligatorVars(Root(pathed))->m_rDinner, 0u);
}

// The meal: to the person (within 270), the ragdoll, an accident kill, the strike 0-11, the drag
// at point 6 with (0, 0, -20), the strike 12-27, the shake, back to the lair, and there the body
// let go, hidden and taken off the map, and the level control told. Announcements during the
// meal and of the same person afterwards are ignored.
TEST_F(Alligator, TheMealGoesToTheLairAndTheLevelControlHearsOfIt)
{
    ZScriptC* gator = NewGator();
    ZScriptC* person = NewCharacter("Swimmer");
    ZScriptC* other = NewCharacter("Other");
    const uint32_t p = Root(person)->m_rGeom;
    m_Far[p] = {600.0f, 400.0f, 260.0f};
    m_Far[810] = {900.0f, 500.0f, 270.0f, 200.0f};
    const size_t from = m_pWorld->m_Trace.size();
    Serve(gator, p);
    EXPECT_EQ(AlligatorVars(Root(gator))->m_rDinner, p);
    Serve(gator, Root(other)->m_rGeom);  // busy: ignored
    EXPECT_EQ(AlligatorVars(Root(gator))->m_rDinner, p);
    ASSERT_TRUE(RunUntil(gator, As(kAl_SwimAroundState), 100));
    const std::string g = Gs(gator), ps = std::to_string(p);
    const std::vector<std::string> expected = {
        "Ztk3Boid__Enableseekref(" + g + ", " + ps + ", 1)",
        "Ztk3Boid__Setminmaxspeed(" + g + ", 10, 300)",
        "Ztk3Actor__Activateragdoll(" + ps + ") -> 1",
        "Ztk3Boid__Enableseekref(" + g + ", " + ps + ", 0)",
        "Silevelcontrol__Incaccidentkill(" + ps + ")",
        "Ztk3Actor__Die(" + ps + ")",
        "Ztk3Boid__Setdragtarget(" + g + ", " + ps + ", 6, (0 0 -20))",
        "Ztk3Boid__Enableseekref(" + g + ", 810, 1)",
        "Ztk3Boid__Setminmaxspeed(" + g + ", 10, 200)",
        "Ztk3Boid__Releasedragtarget(" + g + ", 1)",
        "Zgeom__Hide(" + ps + ", 1)",
        "Ztk3Actor__Removefrommap(" + ps + ")",
        "Ztk3Boid__Enableseekref(" + g + ", 810, 0)",
    };
    std::vector<std::string> seen;
    for (const std::string& l : m_pWorld->m_Trace) {
        for (const std::string& e : expected) {
            if (l == e)
                seen.push_back(l);
        }
    }
    (void)from;
    EXPECT_EQ(seen, expected);
    // The strike and the drag's frames, then the shake.
    const std::vector<std::string> plays = Traced("Zlink__Playanimsegment(" + g + ", " +
                                                  std::to_string(AlligatorVars(Root(gator))->m_nAnimAttack), from);
    EXPECT_EQ(plays.size(), 2u);
    EXPECT_NE(FirstTraced(", 1, 0, 11, 1)", from), -1);
    EXPECT_NE(FirstTraced(", 1, 12, 27, 1)", from), -1);
    EXPECT_NE(std::find(m_Played.begin(), m_Played.end(), "play /Movement/Shake_Victim"), m_Played.end());
    // The level control hears once, with the person.
    EXPECT_EQ(Traced(RemoveLine(p), from).size(), 1u);
    EXPECT_EQ(Traced("send SendCommand 2065 ", from).size(), 1u);
    // The same person announced again: ignored (dinner keeps its value).
    Serve(gator, p);
    EXPECT_EQ(Current(gator), As(kAl_SwimAroundState));
}

// A ragdoll that fails sends the alligator back to swimming with no dinner (the same person may be
// taken later); a person already dead is neither counted nor killed; a person without a character
// script is left where they are and the alligator swims on, never taking them again.
TEST_F(Alligator, AFailedRagdollADeadPersonAndAPersonWithoutACharacterScript)
{
    ZScriptC* gator = NewGator();
    ZScriptC* person = NewCharacter("Swimmer");
    const uint32_t p = Root(person)->m_rGeom;
    m_pWorld->Word("Ztk3Actor__Activateragdoll", 0);
    Serve(gator, p);
    ASSERT_TRUE(RunUntil(gator, As(kAl_SwimAroundState), 20));
    EXPECT_EQ(AlligatorVars(Root(gator))->m_rDinner, 0u);
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Die").empty());

    m_pWorld->Word("Ztk3Actor__Activateragdoll", 1);
    m_pWorld->Word("Zactor__Isdead", 1);
    size_t from = m_pWorld->m_Trace.size();
    Serve(gator, p);
    ASSERT_TRUE(RunUntil(gator, As(kAl_SwimAroundState), 100));
    EXPECT_TRUE(Traced("Silevelcontrol__Incaccidentkill", from).empty());
    EXPECT_TRUE(Traced("Ztk3Actor__Die", from).empty());
    EXPECT_EQ(Traced("Ztk3Actor__Removefrommap(" + std::to_string(p) + ")", from).size(), 1u);

    kvntest::STestGeom* crate = Object(m_pRoot, "Crate");
    const uint32_t c = static_cast<uint32_t>(crate->GetRef());
    from = m_pWorld->m_Trace.size();
    Serve(gator, c);
    Run(gator, 5);
    EXPECT_EQ(Current(gator), As(kAl_SwimAroundState));
    EXPECT_NE(Root(gator), nullptr);
    EXPECT_EQ(AlligatorVars(Root(gator))->m_rDinner, c);
    EXPECT_TRUE(Traced("Ztk3Actor__Activateragdoll", from).empty());
    EXPECT_EQ(Traced("Ztk3Boid__Enableseekref(" + Gs(gator) + ", " + std::to_string(c) + ", 0)", from).size(), 1u);
    from = m_pWorld->m_Trace.size();
    Serve(gator, c);
    EXPECT_TRUE(Traced(" enter DinnerServedState", from).empty());
}

// A hit while the body is dragged: the alligator dies at once and lets the body go (not hidden,
// not removed, the level control not told); its death cramps end and the dead loop follows, and
// it takes no more messages.
TEST_F(Alligator, AHitMidDragLetsTheBodyGoAndTheDeadAlligatorLiesStill)
{
    ZScriptC* gator = NewGator();
    ZScriptC* person = NewCharacter("Swimmer");
    const uint32_t p = Root(person)->m_rGeom;
    m_Far[810] = {900.0f, 900.0f, 900.0f, 900.0f, 900.0f, 900.0f};
    Serve(gator, p);
    ASSERT_TRUE(RunUntil(gator, As(kAl_SwimBackToLairState), 50));
    const size_t from = m_pWorld->m_Trace.size();
    SActorDamage hit{};
    gator->Command(kScriptMsg_actordamage, &hit);
    Run(gator, 4);
    EXPECT_EQ(Current(gator), As(kAl_DeathState));
    EXPECT_EQ(Traced("Ztk3Boid__Releasedragtarget(" + Gs(gator) + ", 1)", from).size(), 1u);
    EXPECT_TRUE(Traced("Zgeom__Hide", from).empty());
    EXPECT_TRUE(Traced("send SendCommand 2065 ", from).empty());
    EXPECT_NE(std::find(m_Played.begin(), m_Played.end(), "play /Movement/Death_Cramps"), m_Played.end());
    EXPECT_EQ(m_Played.back(), "play /Movement/Dead");
    gator->Command(kScriptMsg_actordamage, &hit);
    Serve(gator, Root(NewCharacter("Next"))->m_rGeom);
    Run(gator, 2);
    EXPECT_EQ(Current(gator), As(kAl_DeathState));
    EXPECT_EQ(Traced(" enter DeathState", from).size(), 1u);
    // Hit while swimming about, nothing is let go.
    ZScriptC* calm = NewBoid("alllevels_alligator", Props(800, 0, 810), "Calm");
    const size_t calmFrom = m_pWorld->m_Trace.size();
    calm->Command(kScriptMsg_actordamage, &hit);
    Run(calm, 2);
    EXPECT_EQ(Current(calm), As(kAl_DeathState));
    EXPECT_TRUE(Traced("Ztk3Boid__Releasedragtarget", calmFrom).empty());
    // Hit while still swimming to the person: nobody is held yet, so nothing is let go.
    ZScriptC* hunter = NewBoid("alllevels_alligator", Props(800, 0, 810), "Hunter");
    const uint32_t far = Root(NewCharacter("FarSwimmer"))->m_rGeom;
    m_Far[far] = std::vector<float>(50, 900.0f);
    Serve(hunter, far);
    ASSERT_TRUE(RunUntil(hunter, As(kAl_SwimToDinnerState), 20));
    Run(hunter, 3);
    const size_t hunterFrom = m_pWorld->m_Trace.size();
    hunter->Command(kScriptMsg_actordamage, &hit);
    Run(hunter, 2);
    EXPECT_EQ(Current(hunter), As(kAl_DeathState));
    EXPECT_TRUE(Traced("Ztk3Boid__Releasedragtarget", hunterFrom).empty());
}

// Put into its feeding state by a level script: one eating clip for each thing that enters the
// feeding trigger.
TEST_F(Alligator, EachThingInTheFeedingAreaGetsOneEatingClip)
{
    ZScriptC* gator = NewGator();
    ChangeTo(gator, As(kAl_EatChickenState));
    Run(gator, 5);
    auto eaten = [this] { return std::count(m_Played.begin(), m_Played.end(), "play /Movement/Eat_Chicken"); };
    EXPECT_EQ(eaten(), 0);
    uint64_t trigger[2] = {};
    gator->Command(kScriptMsg_checkinsideenter, trigger);
    Run(gator, 5);
    EXPECT_EQ(eaten(), 1);
    gator->Command(kScriptMsg_checkinsideenter, trigger);
    Run(gator, 5);
    EXPECT_EQ(eaten(), 2);
    EXPECT_EQ(Current(gator), As(kAl_EatChickenState));
}

}  // namespace
