// The moods over 10,000 seeded calls against their tables (within 2 %), with the draws each call
// makes, and the weapon settings over every profile, difficulty and three loads in a row.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

using kvntest::BehaveBench;

using MoodDist = std::map<int, double>;

// Checks the choice of moods by statistics and the loading of weapon settings by exact values. A
// mood case runs its function 10,000 times over a seeded random source, a hook on Setmood counts
// what arrives, and the shares are compared with a table. MoodMix builds the table for a choice
// between two others, the first with chance p and the second otherwise, adding up the moods found
// in both. The weapon tests call the loader through its slot and read the person's fields
// afterwards.
MoodDist MoodMix(double p, const MoodDist& a, const MoodDist& b)
{
    MoodDist out;
    for (const auto& [m, q] : a)
        out[m] += p * q;
    for (const auto& [m, q] : b)
        out[m] += (1.0 - p) * q;
    return out;
}

const MoodDist kMoodFriendly = {{0, 0.5}, {3, 0.25}, {4, 0.25}};
const MoodDist kMoodHappy = {{3, 0.5}, {4, 0.5}};
const MoodDist kMoodAngry = {{11, 0.33}, {12, 0.33}, {14, 0.34}};
const MoodDist kMoodUpset = {{1, 0.5}, {11, 0.5}};
const MoodDist kMoodIrritated = {{0, 0.5}, {11, 0.5}};
// Mood 1 gets 0.7 x 0.5 = 0.35, mood 11 gets 0.35 + 0.099 = 0.449, mood 12 gets 0.099 and mood 14
// gets 0.102. It must stay below the two tables it reads, as these constants are set up in the
// order they are written.
const MoodDist kMoodTense = MoodMix(0.7, kMoodUpset, kMoodAngry);

class HumanMoods : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        // Word 0 of the call is the actor and word 1 the mood; the first float is the intensity.
        m_pWorld->Function("Ztk3Actor__Setmood", [this](ScriptCall* c) {
            ++m_Moods[static_cast<int>(c->m_aWords[1])];
            m_fMaxIntensity = std::max(m_fMaxIntensity, c->m_afFloats[0]);
            ++m_iSet;
        });
    }
    // `calls` calls of one function; the moods' shares and the draws per call.
    void Run(const std::function<void()>& call, int calls = 10000)
    {
        m_Moods.clear();
        m_iSet = 0;
        // Seeding anew for each run keeps a case's draws independent of the cases before it.
        m_pWorld->Lcg("Engine__Random", 156);
        // The world's count is not reset here, so the draws of this run are taken as a difference.
        const int before = m_pWorld->Count("Engine__Random");
        m_pWorld->m_bTrace = false;
        for (int i = 0; i < calls; ++i)
            call();
        m_pWorld->m_bTrace = true;
        m_iDraws = m_pWorld->Count("Engine__Random") - before;
    }
    // Shares are of all calls, not of those that set a mood, so the number of calls must match the
    // run before. At 10,000 calls a share of 0.5 has a standard deviation of 0.005, which puts the
    // tolerance at four of them. The second loop rejects a mood outside the table even if it came
    // once.
    void ExpectShares(const MoodDist& want, int calls = 10000) const
    {
        for (const auto& [mood, share] : want) {
            auto it = m_Moods.find(mood);
            const double got = it == m_Moods.end() ? 0.0 : it->second / static_cast<double>(calls);
            EXPECT_NEAR(got, share, 0.02) << "mood " << mood;
        }
        for (const auto& [mood, n] : m_Moods)
            EXPECT_TRUE(want.count(mood)) << "mood " << mood << " came " << n << " times";
    }
    void CallSlot(ZScriptC* s, uint32_t slot)
    {
        KvNoLocals none;
        BfCallNow(Root(s), Slot(slot), none);
    }

    std::map<int, int> m_Moods;
    float m_fMaxIntensity = 0.0f;
    int m_iSet = 0;
    int m_iDraws = 0;
};

TEST_F(HumanMoods, EachMoodFunctionFollowsItsTableAndDrawsTheIntensityAfterTheChoice)
{
    ZScriptC* s = NewDrivenGuard();
    _ScriptState* ctx = Root(s);
    struct SCase {
        const char* m_pName;
        std::function<void()> m_Call;
        MoodDist m_Want;
        double m_fDrawsPerCall;
    };
    // Two draws are the choice and the intensity. Friendly averages 2.5, which fits half of the
    // calls taking 2 draws and half taking 3.
    const std::vector<SCase> cases = {
        {"friendly", [&] { CallSlot(s, HmSetRandomFriendlyMood::kIndex); }, kMoodFriendly, 2.5},
        {"happy", [&] { CallSlot(s, HmSetRandomHappyMood::kIndex); }, kMoodHappy, 2},
        {"angry", [&] { CallSlot(s, HmSetRandomAngryMood::kIndex); }, kMoodAngry, 2},
        {"distressed", [&] { CallSlot(s, HmSetRandomDistressedMood::kIndex); }, {{1, 0.33}, {9, 0.33}, {6, 0.34}}, 2},
        {"anxious",
         [&] { CallSlot(s, HmSetRandomAnxiousMood::kIndex); },
         {{6, 0.3}, {9, 0.3}, {15, 0.1}, {13, 0.2}, {8, 0.1}},
         2},
        {"aggressive",
         [&] { Alllevels_Human_SetRandomAggressiveMood(ctx); },
         {{11, 0.25}, {12, 0.25}, {2, 0.25}, {14, 0.25}},
         2},
        {"upset", [&] { Alllevels_Human_SetRandomUpsetMood(ctx); }, kMoodUpset, 2},
        {"irritated", [&] { Alllevels_Human_SetRandomIrritatedMood(ctx); }, kMoodIrritated, 2},
        {"puzzled", [&] { Alllevels_Human_SetRandomPuzzledMood(ctx); }, {{15, 0.5}, {8, 0.5}}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // Run does not reset the maximum, so without this a case could pass on the intensity of an
        // earlier one.
        m_fMaxIntensity = 0.0f;
        Run(c.m_Call);
        ExpectShares(c.m_Want);
        EXPECT_EQ(m_iSet, 10000);
        EXPECT_NEAR(m_iDraws / 10000.0, c.m_fDrawsPerCall, 0.02);
        EXPECT_LT(m_fMaxIntensity, 0.3f);
        // The largest of 10,000 intensities has to come close to 0.3 without reaching it, which
        // pins the range from both sides.
        EXPECT_GT(m_fMaxIntensity, 0.29f);
    }
    // The intensity is the draw after the choice: 0.9 chooses, 0.5 gives 0.15.
    m_pWorld->Floats("Engine__Random", {0.9f, 0.5f});
    m_pWorld->m_Trace.clear();
    Alllevels_Human_SetRandomHappyMood(ctx);
    // With the draws taken the other way round the intensity would be 0.3 x 0.9 = 0.27.
    EXPECT_EQ(Rows({"Ztk3Actor__Setmood"}), (std::vector<std::string>{"Ztk3Actor__Setmood(" + G(s) + ", 4, 0.15)"}));
}

TEST_F(HumanMoods, SetRandomMoodAddsTheLevelBiasAndOtherwiseFollowsTheTemperament)
{
    ZScriptC* s = NewDrivenGuard();
    struct SCase {
        int32_t m_iLevel;
        int32_t m_iTemperament;
        MoodDist m_Want;
        int m_iSetPer100;  // calls that set a mood, of 100
    };
    const MoodDist none;
    // The chance of the tense table is 0 at levels 0 and 1, 0.2 at 2, 0.5 at 3 and 1 at 4 and 5.
    // Otherwise the temperament picks the table; 5 and -1 pick none, so level 3 with temperament 5
    // sets a mood in only 50 of 100 calls.
    const std::vector<SCase> cases = {
        {0, 0, kMoodFriendly, 100},
        {1, 1, kMoodIrritated, 100},
        {0, 2, kMoodHappy, 100},
        {0, 3, kMoodUpset, 100},
        {0, 4, kMoodAngry, 100},
        {0, 5, none, 0},
        {1, -1, none, 0},
        {2, 0, MoodMix(0.2, kMoodTense, kMoodFriendly), 100},
        {3, 5, kMoodTense, 50},
        {4, 2, kMoodTense, 100},
        {5, -1, kMoodTense, 100},
        {6, 3, kMoodUpset, 100},  // past the table: no bias
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.m_iLevel) + " temperament " + std::to_string(c.m_iTemperament));
        PcVars(Root(s))->m_StoredPerception.m_lLevel = static_cast<uint32_t>(c.m_iLevel);
        HVars(s)->m_iTemperament = c.m_iTemperament;
        Run([&] { CallSlot(s, HmSetRandomMood::kIndex); });
        if (c.m_iSetPer100 == 100) {
            ExpectShares(c.m_Want);
        } else if (c.m_iSetPer100 == 0) {
            EXPECT_TRUE(m_Moods.empty());
            EXPECT_EQ(m_iDraws, 10000);  // the tension draw only
        } else {
            EXPECT_NEAR(m_iSet / 10000.0, c.m_iSetPer100 / 100.0, 0.02);
            // The table is scaled down because the calls that set nothing still count: mood 11
            // drops from 0.449 to 0.2245.
            MoodDist half;
            for (const auto& [m, q] : c.m_Want)
                half[m] = q * c.m_iSetPer100 / 100.0;
            ExpectShares(half);
        }
    }
}

// A subclass's friendly mood runs in place of the class's.
float FriendlyStandIn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::BehaveNoteLine("subclass friendly");
    KVN_RETURN();
    KVN_END();
}

// A direct call to the class's own function would leave a Setmood row instead of the subclass
// line.
TEST_F(HumanMoods, TheCalmFriendlyTemperamentCallsTheFriendlyMoodThroughTheTable)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(HmSetRandomFriendlyMood::kIndex), &FriendlyStandIn);
    m_pWorld->Float("Engine__Random", 0.1f);
    HVars(s)->m_iTemperament = 0;
    m_pWorld->m_Trace.clear();
    CallSlot(s, HmSetRandomMood::kIndex);
    EXPECT_EQ(Rows({"subclass", "Ztk3Actor__Setmood"}), (std::vector<std::string>{"subclass friendly"}));
}

TEST_F(HumanMoods, WeaponSettingsOverProfilesDifficultiesAndRepeatedLoads)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Word("Tk3Weapon__Getweapontype", 2);
    m_pWorld->Float("Tk3Weapon__Gettimebetweenshots", 0.5f);
    m_pWorld->Word("Tk3Weapon__Getweaponoperations", 0x1C3);
    PcStatics().m_DifficultySettings.ROFMultiplier = 1.5f;
    const float start = HVars(s)->m_fEngageDistance;
    static constexpr int8_t kLimit[4] = {4, 3, 1, 0};
    static constexpr float kProfileDelay[4] = {4.0f, 2.0f, 1.0f, 0.0f};
    for (int32_t profile : {0, 1, 2, 3, 7}) {
        for (uint32_t difficulty = 0; difficulty < 4; ++difficulty) {
            SCOPED_TRACE("profile " + std::to_string(profile) + " difficulty " + std::to_string(difficulty));
            SHumanVars* v = HVars(s);
            v->m_fEngageDistance = start;
            // The 3 and the 1 are marks: profile 7 has to leave the 3 alone, while weapon type 2
            // has to replace the 1 by 2.
            v->m_fAimDelayProfile = 3.0f;
            v->m_fAimDelayWeapon = 1.0f;
            Flags(s) |= kHmBurstFire;
            // The limit sits in the shared statics and outlives a case, so it goes back to 4, the
            // same value `previous` starts from.
            Hm().m_Statics.savedBurstShotLimit = 4;
            PcStatics().m_lDifficultyLevel = difficulty;
            int8_t previous = 4;
            for (int load = 1; load <= 3; ++load) {
                // Loads 1 and 3 arm the person and load 2 does not, so the flag is seen both set
                // and cleared.
                SHmWeaponSettingsArgs a{static_cast<uint32_t>(load & 1), 900, profile};
                BfCallNow(Root(s), Slot(HmLoadWeaponSettings::kIndex), a);
                // Profiles 0 to 3 start every load from the table: at difficulty 2, profile 1
                // gives 3 / 2 = 1 each time. Profile 7 goes on from the limit the last load left,
                // so there it falls from 4 to 2, 1 and 0.
                int8_t want = profile <= 3 ? kLimit[profile] : previous;
                if (difficulty >= 2)
                    want = static_cast<int8_t>(want / 2);
                EXPECT_EQ(Hm().m_Statics.savedBurstShotLimit, want) << "load " << load;
                previous = want;
                // Every load halves the distance again, down to an eighth after three, which is
                // why each case first puts the start value back.
                EXPECT_FLOAT_EQ(v->m_fEngageDistance, start / std::pow(2.0f, static_cast<float>(load)));
                EXPECT_EQ((PcVars(Root(s))->m_lPerceptionFlags & kPcArmed) != 0, (load & 1) != 0);
            }
            EXPECT_EQ(v->m_iWeaponType, 2);
            EXPECT_FLOAT_EQ(v->m_fTimeBetweenShots, 0.75f);
            // Only the low eight bits of 0x1C3 are kept.
            EXPECT_EQ(v->m_nWeaponOperations, 0xC3);
            EXPECT_EQ(v->m_fAimDelayWeapon, 2.0f);
            EXPECT_EQ(v->m_fAimDelayProfile, profile <= 3 ? kProfileDelay[profile] : 3.0f);
            EXPECT_FALSE(Flags(s) & kHmBurstFire);
            EXPECT_TRUE(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings);
        }
    }
    // Weapon types outside 2-4 keep the weapon delay.
    for (uint64_t type : {0u, 1u, 3u, 4u, 5u}) {
        m_pWorld->Word("Tk3Weapon__Getweapontype", type);
        HVars(s)->m_fAimDelayWeapon = 1.0f;
        SHmWeaponSettingsArgs a{0, 900, 1};
        BfCallNow(Root(s), Slot(HmLoadWeaponSettings::kIndex), a);
        EXPECT_EQ(HVars(s)->m_fAimDelayWeapon, type == 3 ? 1.5f : 1.0f) << type;
    }
}

// A negative or undefined time between shots from the weapon or the difficulty file counts as
// none: the bursts fire a shot a frame instead of stopping the thread or running for ever.
TEST_F(HumanMoods, ATimeBetweenShotsBelowZeroOrUndefinedCountsAsNone)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Word("Tk3Weapon__Getweapontype", 2);
    m_pWorld->Word("Tk3Weapon__Getweaponoperations", 0);
    const float multiplier = PcStatics().m_DifficultySettings.ROFMultiplier;
    // The products are 0.75, -0.5, -0.2 and NaN. The last needs its own case because a NaN fails
    // every ordered comparison, so a plain test for less than zero lets it through.
    const struct {
        float m_fWeapon, m_fMultiplier, m_fWant;
    } cases[] = {{0.5f, 1.5f, 0.75f}, {0.5f, -1.0f, 0.0f}, {-0.2f, 1.0f, 0.0f}, {0.5f, std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_fWeapon) + " x " + std::to_string(c.m_fMultiplier));
        m_pWorld->Float("Tk3Weapon__Gettimebetweenshots", c.m_fWeapon);
        PcStatics().m_DifficultySettings.ROFMultiplier = c.m_fMultiplier;
        SHmWeaponSettingsArgs a{1, 900, 1};
        BfCallNow(Root(s), Slot(HmLoadWeaponSettings::kIndex), a);
        EXPECT_EQ(HVars(s)->m_fTimeBetweenShots, c.m_fWant);
    }
    // The last case leaves a NaN in the shared settings. The checks above are EXPECTs, which go on
    // after a failure, so this line is still reached.
    PcStatics().m_DifficultySettings.ROFMultiplier = multiplier;
}

}  // namespace
