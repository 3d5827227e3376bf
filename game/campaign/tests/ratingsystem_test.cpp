// The mission rating against the single-precision model in tests/fixtures/campaign/
// ratingmodel.py on random records, its edges, the names it asks for, and the end-of-mission
// money and notoriety against the same model's accounting.
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/ratingsystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds mission records, rates each one with ZRatingSystem and compares the result with expected
// text, either from a Python model or written out by hand. SCase holds one record; Rate takes a
// copy, puts the difficulty into the fixture's game data, runs the score, the special rating and
// the money in that order, and joins seven fields into one line. Kills by kind are answered
// through the CaseKills callback. The model gets the kill counts in this array's order but not the
// kinds, so a change here must be matched in ratingmodel.py.
constexpr int kKillKinds[9] = {4, 28, 29, 30, 31, 51, 52, 53, 54};

class RatingRules : public kvntest::GeomTest {
protected:
    // The global game data pointer is saved after the base set-up and aimed at the fixture's own
    // m_Game, where Rate writes the difficulty.
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
    }
    // Undoes SetUp in reverse, so the global no longer points at m_Game when the fixture is
    // destroyed.
    void TearDown() override
    {
        g_pGameData = m_pBefore;
        GeomTest::TearDown();
    }

    // Everything starts at zero, so an edge test sets only the counts it is about. kills[i]
    // belongs to kKillKinds[i].
    struct SCase {
        int difficulty = 0;
        uint32_t humans = 0;
        uint32_t kills[9] = {};
        sStatStruct stats{};
    };
    // Static, so it can be passed as a plain function pointer; the record comes back through the
    // context. Kind 28 is at index 1 and answers kills[1], and a kind outside the list counts as
    // no kills.
    static uint32_t CaseKills(int kind, void* context)
    {
        const auto* c = static_cast<const SCase*>(context);
        for (int i = 0; i < 9; ++i)
            if (kKillKinds[i] == kind)
                return c->kills[i];
        return 0;
    }
    // The program's answer: "score noise_rating violence_rating noise violence special money".
    std::string Rate(SCase c)
    {
        m_Game.m_iDifficulty = c.difficulty;
        const ZRatingSystem rating;
        sStatStruct& s = c.stats;
        // Must run first: it fills in the noise and violence ratings of the copied stats, which
        // the money lookup below takes as arguments.
        const uint32_t score = rating.CalculateRating(&s);
        const uint32_t special = rating.CalculateSpecialRating(&s, c.humans, &CaseKills, &c);
        std::ostringstream out;
        out << score << ' ' << s.noise_rating << ' ' << s.violence_rating << ' ' << s.noise << ' ' << s.violence << ' '
            << special << ' ' << rating.GetRatingMoney(s.violence_rating, s.noise_rating, special);
        return out.str();
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
};

// Small counts mostly (where the classes change), now and then a huge one.
uint32_t SomeCount(std::mt19937& rng)
{
    const uint32_t pick = rng() % 100;
    if (pick < 55)
        return 0;
    if (pick < 95)
        return rng() % 40;
    return rng();
}

TEST_F(RatingRules, TenThousandRandomRecordsAgreeWithTheSinglePrecisionModel)
{
    static const int kWeapons[] = {0,  16, 38,  40,  42,  50,  55,  317, 56,  37,  313, 39,  314, 44,
                                   46, 318, 47, 201, 316, 235, 319, 4,   2,   51,  -1,  12};
    // A fixed seed gives the same records on every run, so a reported case number can be
    // reproduced.
    std::mt19937 rng(1410u);
    std::vector<SCase> cases(10000);
    std::vector<std::string> lines;
    std::string input;
    for (SCase& c : cases) {
        c.difficulty = int(rng() % 4);
        c.humans = rng() % 30;
        for (uint32_t& k : c.kills)
            k = rng() % 3 == 0 ? rng() % 25 : 0;
        // The stats are filled as 67 consecutive 32-bit words and sent to the model in the same
        // order, so both loops depend on the layout of sStatStruct. The named fields set
        // afterwards overwrite their random words.
        auto* words = reinterpret_cast<uint32_t*>(&c.stats);
        for (int w = 0; w < 67; ++w)
            words[w] = SomeCount(rng);
        c.stats.preferred_weapon = kWeapons[rng() % (sizeof kWeapons / sizeof kWeapons[0])];
        c.stats.preferred_weapon_kills = rng() % 30;
        c.stats.special_rating = 0;
        std::ostringstream line;
        line << c.difficulty << ' ' << c.humans;
        for (uint32_t k : c.kills)
            line << ' ' << k;
        // Word 31 is the preferred weapon, which may be -1 and so is printed signed; the other
        // words are printed unsigned, so a huge count does not turn negative.
        for (int w = 0; w < 67; ++w)
            line << ' ' << (w == 31 ? int64_t(c.stats.preferred_weapon) : int64_t(words[w]));
        lines.push_back(line.str());
        input += line.str() + '\n';
    }
    kvntest::SProcessOptions options;
    // All the records go to a single Python process, which must answer with one line per record in
    // the same order.
    options.input = input;
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/ratingmodel.py"), "rating"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream expected(r.out);
    int specials = 0, mismatches = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string want;
        ASSERT_TRUE(std::getline(expected, want)) << i;
        const std::string got = Rate(cases[i]);
        // The && counts a mismatch only when the texts differ; all are counted, but only the first
        // five are printed in full.
        if (got != want && ++mismatches <= 5)
            ADD_FAILURE() << "case " << i << ": program " << got << ", model " << want << " for " << lines[i];
        std::istringstream fields(want);
        uint32_t value = 0, special = 0;
        // The special rating is the sixth field, index 5; the five before it are read only to get
        // past them.
        for (int f = 0; f < 6; ++f)
            fields >> (f == 5 ? special : value);
        specials += special != 0;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(specials, 100) << "the random records reach the special ratings";
}

TEST_F(RatingRules, EdgesOfTheScoresClassesAndSpecialRatings)
{
    // The expected scores in this test all equal (100 - noise) x (100 - violence): with no events
    // that is 100 x 100 = 10000.
    SCase none;
    EXPECT_EQ(Rate(none), "10000 0 0 0 0 0 150000") << "no events";
    SCase witnesses;
    witnesses.stats.witnesses = 40;
    EXPECT_EQ(Rate(witnesses), "5200 3 0 48 0 0 50000") << "33 or more witnesses count as 33: 8 x 6";
    // Noise 50: tape 3 (10 x 2) + 5 witnesses (8 x 3) + a frisk (6 x 1).
    SCase fifty;
    fifty.stats.caught_on_tape = 3;
    fifty.stats.witnesses = 5;
    fifty.stats.frisk_failed = 1;
    EXPECT_EQ(Rate(fifty), "5000 3 0 50 0 0 50000");
    SCase fiftyOne = fifty;
    fiftyOne.stats.frisk_failed = 0;
    fiftyOne.stats.witnesses = 3;             // 16
    fiftyOne.stats.bodies_found = 2;          // 9
    fiftyOne.stats.sedated_bodies_found = 1;  // 6 -> 20 + 16 + 9 + 6 = 51
    EXPECT_EQ(Rate(fiftyOne), "4900 4 0 51 0 0 20000");

    // Fibre wire with more than half the humans killed: noise 40 gives neither 4 nor 5.
    SCase wire;
    // Six of ten humans is more than half, so only the noise decides here. At 40 the ordinary
    // 50,000 is paid; at 36 special rating 4 applies and pays 90,000, though the noise class stays
    // 3.
    wire.humans = 10;
    wire.stats.preferred_weapon = 38;
    wire.stats.preferred_weapon_kills = 6;
    wire.stats.caught_on_tape = 3;   // 20
    wire.stats.witnesses = 4;        // 8 x 2.5 = 20 -> 40
    EXPECT_EQ(Rate(wire), "6000 3 0 40 0 0 50000");
    wire.stats.witnesses = 3;        // 36
    EXPECT_EQ(Rate(wire), "6400 3 0 36 0 4 90000");
    wire.stats.preferred_weapon_kills = 5;   // exactly half: not more
    EXPECT_EQ(Rate(wire), "6400 3 0 36 0 0 50000");

    // Accidents for more than half the humans at noise 21 to 69: special 3 pays 100,000 whatever
    // the table says.
    SCase accidents;
    // Three accidents among four humans is more than half. Noise 26 and violence 72 give (100 -
    // 26) x (100 - 72) = 74 x 28 = 2072.
    accidents.humans = 4;
    accidents.stats.accident_kills = 3;
    accidents.stats.caught_on_tape = 3;    // 20
    accidents.stats.frisk_failed = 1;      // 26
    accidents.stats.innocents_killed = 33; // violence 72
    EXPECT_EQ(Rate(accidents), "2072 2 5 26 72 3 100000");
}

// A text table that answers every key with the key itself, except the one left out.
class SEchoTexts : public ResourceCollection {
public:
    // The answer points into m_Asked, so it holds only until the next lookup; each name has to be
    // compared before another is asked for.
    const char* GetResourceText(const char* key) override
    {
        m_Asked = key ? key : "";
        return m_Asked == m_Missing ? nullptr : m_Asked.c_str();
    }
    std::string m_Asked;
    std::string m_Missing;
};

TEST_F(RatingRules, TheNameIsLookedUpByViolenceThenNoiseOrBySpecialRating)
{
    SEchoTexts texts;
    ResourceCollection* before = g_pEngineData->m_pResources;
    g_pEngineData->m_pResources = &texts;
    const ZRatingSystem rating;
    EXPECT_STREQ(rating.GetRatingName(2, 3, 0), "NewsPaper/Statistics/Rating/2x3");
    EXPECT_STREQ(rating.GetRatingName(2, 3, 17), "NewsPaper/Statistics/Rating/SpecialRating17");
    texts.m_Missing = "NewsPaper/Statistics/Rating/6x6";
    EXPECT_STREQ(rating.GetRatingName(6, 6, 0), "** ERROR **");
    // The table is a local, so the engine's own pointer goes back before it dies. The checks above
    // are EXPECTs, which carry on after a failure and so cannot skip this line.
    g_pEngineData->m_pResources = before;
    EXPECT_EQ(rating.GetRatingMoney(0, 0, 3), 100000);
    EXPECT_EQ(rating.GetRatingMoney(6, 0, 0), 10000);
    EXPECT_EQ(rating.GetRatingMoney(1, 3, 0), 25000) << "noise rows, violence columns";
    EXPECT_EQ(rating.GetRatingMoney(7, 0, 0), 0) << "outside the table";
    EXPECT_EQ(rating.GetRatingMoney(0, 0, 20), 0);
}

}  // namespace
