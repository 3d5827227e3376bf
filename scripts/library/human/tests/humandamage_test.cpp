// A hurt character in process: the sedated reaction by the body position it had, and near death
// (refused on stairs, a fall it may not play, a moan a second until the time to bleed to death,
// a time already past) on a clock the test moves itself.
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "script/scriptmsgids.h"

#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

inline float DamageNote_Ub(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUbArgs, 0);
    kvntest::BehaveNoteLine("ub " + std::to_string(self->m_Locals.m_nAnim) + " " +
                            std::to_string(self->m_Locals.m_lOption));
    KVN_RETURN();
    KVN_END();
}

// The fall takes g_fDamageFallSeconds of the test's clock.
inline float* g_pDamageClock = nullptr;
inline float g_fDamageFallSeconds = 0.0f;
inline float DamageNote_Fall(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    kvntest::BehaveNoteLine("anim " + std::to_string(self->m_Locals.m_nAnim) + " " +
                            std::to_string(self->m_Locals.m_lMode));
    if (g_pDamageClock)
        *g_pDamageClock += g_fDamageFallSeconds;
    KVN_RETURN();
    KVN_END();
}

class HumanDamage : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        m_fBleed = PcStatics().m_DifficultySettings.BleedToDeathTime;
        m_fLastNearDeath = Bf().m_Statics.m_fLastNearDeathTime;
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        // The draws come from a list the test fills; past its end they answer 0.9.
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) {
            c->m_fFloatResult = m_iDraw < m_aDraws.size() ? m_aDraws[m_iDraw++] : 0.9f;
        });
        // The native's rule: the integer part of a + r (b - a), with r below 1.
        m_pWorld->Function("Engine__Randomrange", [](ScriptCall* c) {
            const int a = static_cast<int>(c->m_aWords[0]), b = static_cast<int>(c->m_aWords[1]);
            c->m_lWordResult = static_cast<uint32_t>(a + static_cast<int>(0.999f * static_cast<float>(b - a)));
        });
        m_pWorld->Word("Ztk3Actor__Canplayanimpf", 1);
        NoteAnimations();
        Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &DamageNote_Fall);
        g_pDamageClock = &m_fNow;
        g_fDamageFallSeconds = 0.0f;
        Replace(Bf().m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &DamageNote_Ub);
    }
    void TearDown() override
    {
        PcStatics().m_DifficultySettings.BleedToDeathTime = m_fBleed;
        Bf().m_Statics.m_fLastNearDeathTime = m_fLastNearDeath;
        g_pDamageClock = nullptr;
        BehaveBench::TearDown();
    }
    _STATECONTROLLER* Current(ZScriptC* s) const { return Root(s)->m_pCurrent; }
    bool Dead(ZScriptC* s) const { return Current(s) == HmPlace(Root(s), kBfPlaceDead); }
    // A dying guard: near death entered at m_fNow with `bleed` seconds to live (the enter's
    // draw picks the first pair of animations), then the `moans` draws.
    ZScriptC* Dying(float bleed, std::vector<float> moans = {})
    {
        ZScriptC* s = NewDrivenGuard();
        PcStatics().m_DifficultySettings.BleedToDeathTime = bleed;
        m_aDraws = {0.2f};
        m_aDraws.insert(m_aDraws.end(), moans.begin(), moans.end());
        m_iDraw = 0;
        ChangeTo(s, St(kHm_NearDeathState));
        m_pWorld->m_Trace.clear();
        return s;
    }
    // One schedule a second of game time (the loop's wait); the speeches it made, each with the
    // time it was made at, until the character is dead or `rounds` have passed.
    std::vector<std::string> Moans(ZScriptC* s, int rounds)
    {
        std::vector<std::string> out;
        for (int n = 0; n < rounds && !Dead(s); ++n) {
            const size_t from = m_pWorld->m_Trace.size();
            s->SchedUpdate();
            for (const std::string& l : Rows({"Ztk3Actor__Playactorspeech"}, from))
                out.push_back(std::to_string(static_cast<int>(m_fNow)) + " " + l);
            m_fNow += 1.0f;
        }
        return out;
    }

    float m_fNow = 100.0f;
    std::vector<float> m_aDraws;
    size_t m_iDraw = 0;
    float m_fBleed = 0.0f;
    float m_fLastNearDeath = 0.0f;
};

TEST_F(HumanDamage, TheSedatedReactionFollowsTheBodyPositionAfterBothHandsLetGo)
{
    ZScriptC* s = NewDrivenGuard();
    const std::string g = G(s);
    const std::string none;
    struct SCase {
        uint8_t m_nPosition;
        std::string m_Reaction;
    };
    const SCase cases[] = {
        {0, "anim " + Id("/Movement/Ambient/Stand_Sedated") + " 1"},
        {1, "anim " + Id("/Sit/SitSedated_Fall") + " 1"},
        {5, "anim " + Id("/Sit/SitSedated") + " 1"},
        {3, "Ztk3Actor__Disableragdollanddieanim(" + g + ")"},
        {4, "ub " + Id("/UpperBody/Sedated") + " 0"},
        {2, "ub " + Id("/UpperBody/Sedated") + " 0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.m_nPosition));
        BVars(s)->m_nDizzyBodyPosition = c.m_nPosition;
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, Slot(HmReactToDamageStatus::kIndex), KvNoLocals{}));
        EXPECT_EQ(Rows({"Item__Sliplefthanditem", "Item__Sliprighthanditem", "Ztk3Actor__Generateaudioevent", "anim",
                        "ub", "Ztk3Actor__Disableragdollanddieanim"}),
                  (std::vector<std::string>{"Item__Sliplefthanditem(" + g + ") -> 0", "Item__Sliprighthanditem(" + g + ") -> 0",
                                            "Ztk3Actor__Generateaudioevent(" + g + ", 15)", c.m_Reaction}));
        // A drink or a bite under way is cut short first.
        const std::vector<std::string> first = Rows({"send SendCommand", "Item__Sliplefthanditem"});
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front().rfind("send SendCommand " + std::to_string(kScriptMsg_consumeobjectthreadinterrupted) +
                                          " to " + g + " ", 0),
                  0u)
            << first.front();
    }
}

TEST_F(HumanDamage, NearDeathIsRefusedOnStairsAndKeepsTheLastTime)
{
    ZScriptC* s = NewDrivenGuard();
    PcStatics().m_DifficultySettings.BleedToDeathTime = 60.0f;
    Bf().m_Statics.m_fLastNearDeathTime = 40.0f;
    m_pWorld->Word("Zactor__Isonstairs", 1);
    ASSERT_TRUE(DriveToEnd(s, Slot(HmEnterNearDeathState::kIndex), KvNoLocals{}));
    EXPECT_NE(Current(s), St(kHm_NearDeathState));
    EXPECT_EQ(Bf().m_Statics.m_fLastNearDeathTime, 40.0f);

    m_pWorld->Word("Zactor__Isonstairs", 0);
    DriveToEnd(s, Slot(HmEnterNearDeathState::kIndex), KvNoLocals{}, 2);
    EXPECT_EQ(Current(s), St(kHm_NearDeathState));
    EXPECT_EQ(Bf().m_Statics.m_fLastNearDeathTime, m_fNow);
}

TEST_F(HumanDamage, TheDyingMoanOnceASecondUntilTheirTimeThenDie)
{
    // Entered at 100 with 4.5 s to live: speeches at 100 to 104, dead at 105. The draws pick
    // the speech: below 0.5 pain 47, below 0.75 70, else 0 (0.5 and 0.75 fall to the next).
    ZScriptC* s = Dying(4.5f, {0.3f, 0.5f, 0.75f, 0.74f, 0.49f});
    const std::string g = G(s);
    EXPECT_EQ(Moans(s, 10), (std::vector<std::string>{
                                "100 Ztk3Actor__Playactorspeech(" + g + ", 47, 4)",
                                "101 Ztk3Actor__Playactorspeech(" + g + ", 70, 4)",
                                "102 Ztk3Actor__Playactorspeech(" + g + ", 0, 4)",
                                "103 Ztk3Actor__Playactorspeech(" + g + ", 70, 4)",
                                "104 Ztk3Actor__Playactorspeech(" + g + ", 47, 4)",
                            }));
    EXPECT_TRUE(Dead(s));
    EXPECT_EQ(Rows({"anim", "Ztk3Actor__Dropbloodstain", "Zlink__Playanimsegment"}),
              (std::vector<std::string>{"anim " + Id("/Die/Near_Death_Fall_01") + " 1",
                                        "Ztk3Actor__Dropbloodstain(" + g + ")",
                                        "Zlink__Playanimsegment(" + g + ", " + Id("/Die/Near_Death_Ambient_01") +
                                            ", 5, 0, -1, 1) -> 0"}));
}

TEST_F(HumanDamage, ATimeAlreadyPastOrAFallNotAllowedKillsBeforeAnySpeech)
{
    // 2 s to live: a fall of 2 s ends at the time of death, one of 5 s past it.
    struct SCase {
        const char* m_pName;
        float m_fFall;
        uint32_t m_lCanFall;
        size_t m_nStains;
    };
    const SCase cases[] = {{"fall ends at the time", 2.0f, 1, 1},
                           {"fall ends past the time", 5.0f, 1, 1},
                           {"fall not allowed", 0.0f, 0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        m_pWorld->Word("Ztk3Actor__Canplayanimpf", c.m_lCanFall);
        g_fDamageFallSeconds = c.m_fFall;
        ZScriptC* s = Dying(2.0f);
        EXPECT_TRUE(Moans(s, 3).empty());
        EXPECT_TRUE(Dead(s));
        EXPECT_EQ(Rows({"Ztk3Actor__Dropbloodstain"}).size(), c.m_nStains);
    }
}

}  // namespace
