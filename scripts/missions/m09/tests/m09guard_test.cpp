// The M09 guard base and the dog on the level's bench: one noise table over a guard and a guest
// (repeats 3 to 5 s apart counted by the guest only), the three mocking lines across two guards,
// the warnings by step (every guard, the third and later with the threat), the records; the dog's
// zones (its own area ignored both ways, no threat at level 2 or more) and its bark's listeners.
#include "scripts/missions/m09/m09characters.h"

#include "script/scriptmsgids.h"
#include "scripts/missions/m09/tests/m09bench.h"
#include "tests/support/missionmodule.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class M09Guards : public kvntest::M09Bench {
protected:
    void SetUp() override
    {
        M09Bench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M09::kM9gStates; ++i)
            m_pWorld->NameState(M09::M9gState(static_cast<M09::EM09GuardState>(i)), M09::M9gStateName(i));
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjectivenotickoffmark",
                                "Zlist__Sendeventtolist", "Ztk3Actor__Stopspeech", "Fightcontroller__Iscombathappening"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) { c->m_fFloatResult = m_fDraw; });
        std::vector<uint8_t> lc;
        for (int i = 0; i < 19; ++i)
            Put(lc, i == 5 ? Ref("Bride") : i == 3 ? Ref("Groom") : 0u);
        m_pControl = On("Control", "m09_m09_levelcontrol", lc);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Ref("Control"));
        M09::CivilianStatics().savedLevelControl = 0;
        M09::g_Guard.m_Statics.savedLevelControl = 0;
    }
    ZScriptC* NewGuard(const char* name, bool female = false)
    {
        // The guard's weapon template, profile, no radio channel and his quarters.
        std::vector<uint8_t> b = Zeroes(&M09::g_Guard.m_Class);
        const uint32_t guard[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
        std::memcpy(b.data() + b.size() - 18, guard, sizeof guard);
        ZScriptC* s = On(name, "m09_m09_guard", b);
        if (female)
            M09::M9gVars(Root(s))->m_Guard.m_Civilian.m_lGender = 1;
        Run(s, 3, 0.1f);
        return s;
    }
    ZScriptC* NewGuest(const char* name)
    {
        ZScriptC* s = On(name, "m09_m09_civilian", Zeroes(&M09::g_Civilian.m_Class));
        Run(s, 3, 0.1f);
        return s;
    }
    void Noise(ZScriptC* s, uint32_t kind, float distance)
    {
        PerceptionRecord p{};
        p.m_lKind = kind;
        p.m_fDistance = distance;
        p.m_rSource = m_rTesker;
        s->Command(kScriptMsg_perception, &p);
    }
    uint16_t& LcFlags() { return M09::LcVars(Root(m_pControl))->m_iFlags; }

    ZScriptC* m_pControl = nullptr;
    float m_fDraw = 0.2f;
    uint32_t m_rHand = 0;
};

TEST_F(M09Guards, TheGuardsRecordsFollowTheLibraryGuard)
{
    const SLibraryRecords& l = M09::Library();
    const auto& g = M09::g_Guard;
    EXPECT_EQ(g.m_Class.m_pBase, &l.m_Guard.m_Class);
    EXPECT_EQ(g.m_Class.m_pProperties, l.m_Guard.m_Class.m_pProperties);
    EXPECT_EQ(g.m_Root.m_lFunctionCount, 206u);
    EXPECT_EQ(g.m_apFunctions[11], &g.m_aOwn[2]);
    EXPECT_EQ(g.m_apFunctions[204], &g.m_aOwn[0]);
    EXPECT_EQ(g.m_apFunctions[205], &g.m_aOwn[1]);
    EXPECT_EQ(g.m_apFunctions[10], l.m_Guard.m_apFunctions[10]);
    EXPECT_EQ(g.m_apPlaces[30], l.m_Guard.m_apPlaces[30]);
    EXPECT_EQ(g.m_apPlaces[31], M09::M9gState(M09::kM9g_WarnTeskerState));
    EXPECT_EQ(M09::g_aLeastForms[M09::kM09Guardhangar].m_Class.m_pBase, &g.m_Class);
    ZScriptC* s = NewGuard("Guard");
    EXPECT_EQ(M09::M9gVars(Root(s))->m_iWarnStep, 0);
    EXPECT_NE(M09::g_Guard.m_Statics.savedLevelControl, 0u);
    EXPECT_EQ(M09::g_Guard.m_Statics.savedFirstTarget, Ref("Groom"));
    EXPECT_FLOAT_EQ(M09::g_Guard.m_Statics.savedStatic6, -99.0f);
    EXPECT_EQ(Root(s)->m_ppFunctions, g.m_apFunctions);
}

// The player's noise twice, `gap` apart, at a guard and a guest: the guard counts it as repeated
// within 3 s, the guest within 5 s.
TEST_F(M09Guards, OneNoiseTableOverAGuardAndAGuest)
{
    m_pWorld->Word("Scene__Getisinoutsidelocation", 1);
    m_pWorld->Word("Fightcontroller__Iscombathappening", 1);  // no look, so no forks
    struct SCase {
        float m_fGap;
        int m_iGuard, m_iGuest;
    };
    const SCase cases[] = {{1.0f, 1, 1}, {2.8f, 1, 1}, {3.2f, 0, 1}, {4.8f, 0, 1}, {5.3f, 0, 0}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fGap);
        ZScriptC* g = NewGuard(("Guard" + std::to_string(n)).c_str());
        ZScriptC* q = NewGuest(("Guest" + std::to_string(n++)).c_str());
        for (ZScriptC* s : {g, q})
            Noise(s, HeardShot, 700.0f);
        Step({g, q}, c.m_fGap);
        for (ZScriptC* s : {g, q})
            Noise(s, HeardSilencedShot, 700.0f);
        EXPECT_EQ(M09::M9gVars(Root(g))->m_iHearCount, c.m_iGuard);
        EXPECT_EQ(M09::GuVars(Root(q))->m_iHearCount, c.m_iGuest);
    }
}

// Three mocking lines in all, by whichever guard perceives the player, the first at once, each
// more than 20 s after the last; a fourth never; none out of his own suit.
TEST_F(M09Guards, TheMockingLinesComeThreeTimesInAllTwentySecondsApart)
{
    ZScriptC* a = NewGuard("GuardA");
    ZScriptC* b = NewGuard("GuardB");
    m_pWorld->Word("Fightcontroller__Iscombathappening", 1);
    static PerceptionRecord seen{};
    seen.m_lKind = 2;
    seen.m_fDistance = 100.0f;
    auto perceive = [&](ZScriptC* s) {
        SPcFinalLevelArgs args{};
        args.m_pRecord = &seen;
        QueueCall(s, &M09::g_Guard.m_aOwn[2], args);
        Step({a, b}, 0.0f);
        Step({a, b}, 0.0f);
    };
    auto lines = [this] { return Traced("M09_RMTKS_0").size(); };
    LcFlags() &= static_cast<uint16_t>(~M09::kLcOwnSuit);
    perceive(a);
    EXPECT_EQ(lines(), 0u);  // not in his own suit
    LcFlags() |= M09::kLcOwnSuit;
    perceive(a);
    EXPECT_EQ(Traced("M09_RMTKS_01WGM").size(), 1u);
    perceive(b);
    EXPECT_EQ(lines(), 1u);
    for (int i = 0; i < 20; ++i)
        Step({a, b}, 1.0f);
    perceive(b);
    EXPECT_EQ(lines(), 1u);
    Step({a, b}, 1.0f);
    perceive(b);
    EXPECT_EQ(Traced("M09_RMTKS_02WGM").size(), 1u);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 21; ++i)
            Step({a, b}, 1.0f);
        perceive(round % 2 ? a : b);
    }
    EXPECT_EQ(Traced("M09_RMTKS_03WGM").size(), 1u);
    EXPECT_EQ(lines(), 3u);
    EXPECT_EQ(M09::g_Guard.m_Statics.savedStatic5, 3);
}

// The warnings by step, a female guard speaking them too: the first line by the draw, the
// second as speech, the third and later as speech with the threat raised at himself.
TEST_F(M09Guards, TheThirdAndLaterWarningsEndInTheThreat)
{
    ZScriptC* s = NewGuard("Guard", true);
    const std::string self = std::to_string(Root(s)->m_rGeom);
    struct SCase {
        float m_fDraw;
        const char* m_pLine;
        bool m_bThreat;
    };
    const SCase cases[] = {{0.7f, "M09_RNWS3_03WGM", false},
                           {0.2f, "M09_RNWS2_02WGM", false},
                           {0.2f, "M09_RNWS3_01WGM", true},
                           {0.2f, "M09_RNWS3_01WGM", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pLine);
        m_fDraw = c.m_fDraw;
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(s, M09::M9gState(M09::kM9g_WarnTeskerState));
        Run(s, 30, 0.1f);
        EXPECT_EQ(Traced(c.m_pLine, from).size(), 1u);
        EXPECT_EQ(From("send SendScriptCommand 2335 to " + self, from).size(), c.m_bThreat ? 1u : 0u);
        if (c.m_bThreat) {
            // The player's threat (kind 2) is what the guard reacted to.
            const PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
            EXPECT_EQ(p.m_rSource, m_rTesker);
            EXPECT_EQ(p.m_lKind, 2u);
        }
        EXPECT_NE(Current(s), M09::M9gState(M09::kM9g_WarnTeskerState));
        EXPECT_FALSE(Root(s)->m_nFlags & kKvHoldFlag);
    }
    EXPECT_EQ(M09::M9gVars(Root(s))->m_iWarnStep, 4);
}

// The kit's table of the new classes' properties is their own lists.
TEST_F(M09Guards, TheKitsPropertyTableIsTheNewClassesLists)
{
    kvntest::ExpectKitPropertyTables({{"M09_M09_Guard", &M09::g_Guard.m_Class},
                                      {"M09_M09_Garbagewaiter", &M09::g_Garbagewaiter.m_Class},
                                      {"M09_M09_Passedout", &M09::g_Passedout.m_Class},
                                      {"M09_M09_Dog", &M09::g_Dog.m_Class},
                                      {"M09_M09_Useable_Ambientsmoking", &M09::g_Ambientsmoking.m_Class},
                                      {"M09_M09_Useable_Smoking_Lean", &M09::g_aSmokingSpots[M09::kSpotLean].m_Class},
                                      {"M09_M09_Useable_Smoking_Widdow", &M09::g_aSmokingSpots[M09::kSpotWiddow].m_Class}});
}

// ---------------------------------------------------------------------------------------------
// The dog.

class M09Dog : public M09Guards {
protected:
    ZScriptC* NewDog(const std::string& name = "Dog")
    {
        std::vector<uint8_t> b = Zeroes(&M09::g_Dog.m_Class, 4);
        Put(b, Ref("Listeners"));
        ZScriptC* s = On(name, "m09_m09_dog", b);
        reinterpret_cast<M09::SM09DogVars*>(Root(s)->m_pInstanceVars)->m_Dog.m_rGuardArea = Ref("OwnArea");
        Run(s, 3, 0.1f);
        return s;
    }
    void Zone(ZScriptC* s, unsigned short id, uint32_t zone)
    {
        uint64_t p[2] = {zone, m_rTesker};
        s->Command(id, p);
    }
};

TEST_F(M09Dog, ItsOwnAreaDoesNothingAndAnotherZoneIsAThreatOnlyAtLevelOneOrLower)
{
    EXPECT_EQ(M09::g_Dog.m_apFunctions[75], &M09::g_Dog.m_AfterBarkSound);
    struct SCase {
        unsigned short m_nId;
        const char* m_pZone;
        uint32_t m_lLevel;
        size_t m_nThreats;
    };
    const SCase cases[] = {{kScriptMsg_checkinsideenter, "OwnArea", 0, 0}, {kScriptMsg_checkinsideleave, "OwnArea", 0, 0},
                           {kScriptMsg_checkinsideenter, "Yard", 0, 1},    {kScriptMsg_checkinsideenter, "Yard", 1, 1},
                           {kScriptMsg_checkinsideenter, "Yard", 2, 0},    {kScriptMsg_checkinsideenter, "Yard", 4, 0}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_pZone) + " " + std::to_string(c.m_nId) + " " + std::to_string(c.m_lLevel));
        ZScriptC* s = NewDog("Dog" + std::to_string(n++));
        EXPECT_EQ(reinterpret_cast<M09::SM09DogVars*>(Root(s)->m_pInstanceVars)->m_rBarkListeners, Ref("Listeners"));
        PcVars(Root(s))->m_StoredPerception.m_lLevel = c.m_lLevel;
        const _STATECONTROLLER* before = Current(s);
        const size_t from = m_pWorld->m_Trace.size();
        Zone(s, c.m_nId, Ref(c.m_pZone));
        if (std::string(c.m_pZone) == "OwnArea") {
            EXPECT_EQ(Current(s), before);
            EXPECT_EQ(m_pWorld->m_Trace.size(), from);
        }
        EXPECT_EQ(From("send SendScriptCommand 2335 to " + std::to_string(Root(s)->m_rGeom), from).size(),
                  c.m_nThreats);
    }
}

TEST_F(M09Dog, EachBarkTellsTheListenersOnce)
{
    ZScriptC* s = NewDog();
    const std::string tell = "Zlist__Sendeventtolist(" + std::to_string(Ref("Listeners")) + ", event 2700)";
    EXPECT_FALSE(From(tell).empty());  // the library's bark calls the hook
    for (int bark = 1; bark <= 2; ++bark) {
        const size_t from = m_pWorld->m_Trace.size();
        KvHandlerArgs<> call(&M09::g_Dog.m_AfterBarkSound);
        Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags | _ScriptState::kHandler);
        call.Call(Root(s));
        Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags & ~_ScriptState::kHandler);
        EXPECT_EQ(From(tell, from).size(), 1u);
    }
}

// ---------------------------------------------------------------------------------------------
// The characters saved in mid-work: the waiter on his way to the container with the bag, the
// drunk between two bursts of his sickness; the load restores them, saves again byte for byte
// and runs on as the unsaved game did. The script-save fuzz target's seed of the M09 road's
// characters (first byte 27).

class M09Saved : public M09Guards {
protected:
    // `frames` frames of `all`, each walk arriving in the frame after it started.
    void Live(const std::vector<ZScriptC*>& all, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            for (ZScriptC* s : all) {
                size_t& arrived = m_Arrived[s];
                const size_t walks = Traced("Zactor__Movetolocationq(" + Gs(s) + ",").size();
                for (; arrived < walks; ++arrived)
                    s->Command(kScriptMsg_pathfinished, nullptr);
            }
            Step(all, 0.1f);
        }
    }
    std::map<ZScriptC*, size_t> m_Arrived;
    // The messages sent to `to` from `from` on.
    std::vector<std::string> Sent(size_t from, const std::string& to) const
    {
        return Traced("send SendCommand ", from).empty() ? std::vector<std::string>{}
                                                          : Filtered(Traced(" to " + to, from));
    }
    static std::vector<std::string> Filtered(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind("send SendCommand ", 0) == 0)
                out.push_back(line.substr(0, line.find(" #")));
        return out;
    }
};

TEST_F(M09Saved, MidThrowAndMidSicknessTheyRestoreSaveAgainAlikeAndRunOn)
{
    m_pWorld->Function("Item__Getlhanditem", [this](ScriptCall* c) { c->m_lWordResult = m_rHand; });
    m_pWorld->Word("Item__Setowner", 1);
    m_pWorld->Function("Item__Attachlhand", [this](ScriptCall* c) { m_rHand = static_cast<uint32_t>(c->m_aWords[1]); });
    std::vector<ZScriptC*> all = {m_pControl};
    all.push_back(On("Bell", "m09_m09_weddingbellscript", {0, 0, 0, 0}));
    all.push_back(On("Groom", "m09_m09_crapganggroom", Zeroes(&M09::g_aLeastForms[M09::kM09Crapganggroom].m_Class)));
    all.push_back(On("Bride", "m09_m09_blackwiddow", Zeroes(&M09::g_aLeastForms[M09::kM09Blackwiddow].m_Class)));
    all.push_back(NewGuard("Guard"));
    std::vector<uint8_t> b = Zeroes(&M09::g_Civilian.m_Class);
    for (const char* r : {"Container", "Bag", "BagSpot", "AfterSpot"})
        Put(b, Ref(r));
    ZScriptC* waiter = On("Waiter", "m09_m09_garbagewaiter", b);
    all.push_back(waiter);
    b = Zeroes(&M09::g_Civilian.m_Class);
    for (const char* r : {"SickSpot", "ThrowUpSpot", "Bed", "Mouth"})
        Put(b, Ref(r));
    Put(b, 321);
    ZScriptC* drunk = On("Drunk", "m09_m09_passedout", b);
    all.push_back(drunk);
    std::vector<uint8_t> d = Zeroes(&M09::g_Dog.m_Class, 4);
    Put(d, Ref("Listeners"));
    all.push_back(On("Dog", "m09_m09_dog", d));
    for (int i = 0; i < 200 && !(Current(waiter) == M09::GwState(M09::kGw_ThrowGarbageInContainerState) &&
                                 Current(drunk) == M09::PoState(M09::kPo_SnoringState));
         ++i)
        Live(all, 1);
    ASSERT_EQ(Current(waiter), M09::GwState(M09::kGw_ThrowGarbageInContainerState));
    ASSERT_EQ(Current(drunk), M09::PoState(M09::kPo_SnoringState));
    const std::string saved = kvntest::ScriptSaveBytes(all);
    const std::map<ZScriptC*, size_t> arrived = m_Arrived;
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m09_midthrow_midsickness", '\x1b', saved);
    const uint32_t hand = m_rHand;
    size_t from = m_pWorld->m_Trace.size();
    Live(all, 40);
    const std::string box = std::to_string(Ref("Container")), mouth = std::to_string(Ref("Mouth"));
    const std::vector<std::string> unsavedBox = Sent(from, box), unsavedMouth = Sent(from, mouth);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(kvntest::ScriptSaveBytes(all), saved);
    EXPECT_EQ(Current(waiter), M09::GwState(M09::kGw_ThrowGarbageInContainerState));
    EXPECT_EQ(Current(drunk), M09::PoState(M09::kPo_SnoringState));
    m_rHand = hand;
    m_Arrived = arrived;
    from = m_pWorld->m_Trace.size();
    Live(all, 40);
    // The waiter's commands to the container as the unsaved run sent them; the drunk's bursts go on
    // as they did (the bench's animations do not outlive a load, so the end of the sick animation
    // he waits for frame by frame does not come: his bursts up to that wait).
    EXPECT_EQ(Sent(from, box), unsavedBox);
    const std::vector<std::string> mouthAfter = Sent(from, mouth);
    ASSERT_FALSE(mouthAfter.empty());
    EXPECT_EQ(mouthAfter, std::vector<std::string>(unsavedMouth.begin(),
                                                   unsavedMouth.begin() + static_cast<long>(std::min(
                                                                              mouthAfter.size(), unsavedMouth.size()))));
    EXPECT_FALSE(unsavedBox.empty());
    EXPECT_FALSE(unsavedMouth.empty());
}

}  // namespace
