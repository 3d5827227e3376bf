// The notoriety rules on small "Notoriety.xml" texts and against the model in
// tests/fixtures/campaign/rulesmodel.py.
#include "engine/foundation/globalcom.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/notorietysystem.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Loads short "Notoriety" XML texts into a ZNotorietySystem and checks the value from 0 to 100
// that it gives a mission. Mission puts the difficulty into the linking, fills a fresh statistics
// record and checks that the result is both returned and written back. Modifiers persist between
// loads, as one test shows, so the comparison with the Python model clears them before each case.
class NotorietyRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOldStore = g_pGlobalCom;
        // Cleared before Init, so the linking starts without a global store; TearDown puts the old
        // pointer back.
        g_pGlobalCom = nullptr;
        m_Linking.Init(1, "Agent", true);
    }
    void TearDown() override { g_pGlobalCom = m_pOldStore; }
    bool Load(const std::string& text) { return m_Notoriety.LoadSettingsText(text.data(), text.size()); }
    int Mission(int difficulty, int level, uint32_t start, uint32_t tape, uint32_t witnesses)
    {
        m_Linking.SetDifficulty(difficulty);
        sStatStruct s{};
        s.current_level = uint32_t(level);
        // This field is both input and output: CalculateNotoriety starts from it and then
        // overwrites it with the result. A second calculation on the same record would start from
        // the first one's answer.
        s.notoriety = start;
        s.caught_on_tape = tape;
        s.witnesses = witnesses;
        const int result = m_Notoriety.CalculateNotoriety(&s);
        EXPECT_EQ(int(s.notoriety), result) << "written into the statistics";
        return result;
    }

    CGlobalCom* m_pOldStore = nullptr;
    // Declared before m_Notoriety, which keeps its address and so must be destroyed first.
    ZLevelLinking m_Linking;
    ZNotorietySystem m_Notoriety{&m_Linking};
};

// The three caps differ, so a result tells which difficulty's cap was used.
constexpr const char* kRules = R"(<?xml version="1.0" encoding="utf-8"?>
<Notoriety>
  <CaughtOnTapeDisguised value="10"/> <CaughtOnTapeNotDisguised value="25"/>
  <Witness1 value="8"/> <Witness2 value="6"/> <Witness3 value="4"/> <Witness4 value="2"/>
  <Witnessx value="1"/>
  <MaxWitnessesNormal value="8"/> <MaxWitnessesExpert value="5"/> <MaxWitnessesProfessional value="2"/>
  <BribeInnocent value="15"/> <BribePolice value="20"/> <NewIdentity value="50"/>
</Notoriety>)";

// Difficulty 0 is rookie, 1 normal, 2 expert and 3 professional. Rookie and level 0 give 0 even
// from a start of 50, so the earlier notoriety is dropped too, not just the additions.
TEST_F(NotorietyRules, TapesAndWitnessesUpToTheDifficultysCap)
{
    ASSERT_TRUE(Load(kRules));
    // The first four witnesses add 8, 6, 4 and 2. From the fifth on, Witnessx is added (smaller of
    // count and cap) - 4 times: for six witnesses that is 5 - 4 = 1 on expert, 8's limit leaves 6
    // - 4 = 2 on normal, and 2 - 4 = -2 on professional, hence 18. The case at 100 sums to 70 + 25
    // + 20 + 1 = 116 first.
    const struct {
        int difficulty, level;
        uint32_t start, tape, witnesses;
        int notoriety;
        const char* why;
    } cases[] = {
        {2, 3, 0, 0, 6, 8 + 6 + 4 + 2 + 1, "six witnesses on expert (cap 5) add one Witnessx"},
        {1, 3, 0, 0, 6, 20 + 2, "normal's cap 8 lets both count"},
        {1, 3, 0, 0, 4, 20, "four witnesses: no Witnessx"},
        {3, 3, 0, 0, 6, 20 - 2, "a cap of 2 lies 2 below 4: Witnessx subtracted twice"},
        {3, 3, 0, 0, 4, 20, "the cap only counts from the fifth witness"},
        {1, 3, 5, 1, 1, 5 + 10 + 8, "counted notoriety, tape disguised, one witness"},
        {1, 3, 0, 2, 0, 25, "tape undisguised"},
        {1, 3, 0, 3, 0, 0, "another tape value adds nothing"},
        {2, 3, 70, 2, 5, 100, "above 100 gives 100"},
        {0, 3, 50, 2, 6, 0, "rookie gives 0"},
        {2, 0, 50, 2, 6, 0, "the tutorial level gives 0"},
        {7, 3, 50, 2, 6, 0, "a difficulty beyond professional counts as rookie"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mission(c.difficulty, c.level, c.start, c.tape, c.witnesses), c.notoriety) << c.why;
    // Neither value enters the sums above, so their loading is checked directly.
    EXPECT_EQ(m_Notoriety.m_Modifiers.NewIdentity, 50);
    EXPECT_EQ(m_Notoriety.m_Modifiers.BribePolice, 20);
}

TEST_F(NotorietyRules, ANegativeSumGivesZero)
{
    ASSERT_TRUE(Load(R"(<Notoriety><Witness1 value="-40"/><CaughtOnTapeDisguised value="-2147483648"/>
        <Witnessx value="2147483647"/><MaxWitnessesNormal value="-2147483648"/></Notoriety>)"));
    // The sum is -30, which as an unsigned number is 4294967266 and would be taken for more than
    // 100. The lower limit has to be tested on the signed value.
    EXPECT_EQ(Mission(1, 2, 10, 0, 1), 0) << "10 - 40: 0, not the 100 of an unsigned comparison";
    EXPECT_EQ(Mission(1, 2, 10, 1, 0), 0);
    EXPECT_EQ(Mission(1, 2, 0xFFFFFFF6u, 0, 0), 0) << "a count of -10";
    // With this cap the factor is -2147483648 - 4 = -2147483652; times 2147483647 that is about
    // -4.6e18, which still fits in 64 bits but is far outside 32.
    EXPECT_EQ(Mission(1, 2, 0, 0, 4000000000u), 0) << "the largest factors multiply in 64 bits";
    ASSERT_TRUE(Load(R"(<Notoriety><Witness1 value="99999999999"/><Witness2 value="-99999999999"/></Notoriety>)"));
    // Keeping just the low 32 bits of 99999999999 would give 1215752191, a plausible but wrong
    // modifier.
    EXPECT_EQ(m_Notoriety.m_Modifiers.Witness1, INT32_MAX) << "clamped, not cut to its low bits";
    EXPECT_EQ(m_Notoriety.m_Modifiers.Witness2, INT32_MIN);
}

TEST_F(NotorietyRules, ALoadOverwritesOnlyWhatItNames)
{
    const sNotorietyModifiers zero{};
    EXPECT_EQ(std::memcmp(&m_Notoriety.m_Modifiers, &zero, sizeof zero), 0) << "zero at first";
    ASSERT_TRUE(Load(kRules));
    // Witness2 without a value replaces the earlier 6 with 0, while the unknown Witness9 is
    // skipped and the load still succeeds.
    ASSERT_TRUE(Load(R"(<Notoriety><Witness1 value="3"/><Witness2/><Witness9 value="7"/></Notoriety>)"));
    EXPECT_EQ(m_Notoriety.m_Modifiers.Witness1, 3);
    EXPECT_EQ(m_Notoriety.m_Modifiers.Witness2, 0) << "a missing value is 0";
    EXPECT_EQ(m_Notoriety.m_Modifiers.Witness3, 4) << "kept";
    // An empty text fails and, like the missing file below, leaves the modifiers as they were.
    EXPECT_FALSE(Load(""));
    EXPECT_FALSE(m_Notoriety.LoadSettings()) << "no system file object, no file";
    EXPECT_EQ(m_Notoriety.m_Modifiers.Witness1, 3);
}

// Each modifier name lands in its own word of the record, read back whole.
TEST_F(NotorietyRules, EveryModifierNameFillsItsWord)
{
    // Listed in the order of the record's words; entry i is compared with word i.
    const char* const names[] = {"CaughtOnTapeDisguised", "CaughtOnTapeNotDisguised", "Witness1", "Witness2",
                                 "Witness3", "Witness4", "Witnessx", "MaxWitnessesNormal", "MaxWitnessesExpert",
                                 "MaxWitnessesProfessional", "BribeInnocent", "BribePolice", "NewIdentity"};
    std::string text = "<Notoriety>";
    for (int i = 0; i < 13; ++i)
        text += std::string("<") + names[i] + " value=\"" + std::to_string(101 + i) + "\"/>";
    ASSERT_TRUE(Load(text + "</Notoriety>"));
    int32_t got[13];
    // Stops the build when a modifier is added without extending this test, and keeps the copy
    // below within the record.
    static_assert(sizeof got == sizeof(sNotorietyModifiers));
    std::memcpy(got, &m_Notoriety.m_Modifiers, sizeof got);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(got[i], 101 + i) << names[i];
}

// 2,000 random rule files, statistics and difficulties against the model.
TEST_F(NotorietyRules, AgreesWithTheModel)
{
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/rulesmodel.py"), "notoriety", "2000", "139"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string head, xml;
    int cases = 0, some = 0, full = 0;
    // Each case is a line of inputs with the answer, followed by its XML on one line.
    while (std::getline(lines, head) && std::getline(lines, xml)) {
        std::istringstream in(head);
        int d, level, answer;
        uint32_t start, tape, witnesses;
        ASSERT_TRUE(in >> d >> level >> start >> tape >> witnesses >> answer) << head;
        SCOPED_TRACE(head + "\n" + xml);
        // A modifier that this case's XML leaves out must count as 0, not as the previous case's
        // value.
        m_Notoriety.m_Modifiers = sNotorietyModifiers{};
        ASSERT_TRUE(Load(xml));
        ASSERT_EQ(Mission(d, level, start, tape, witnesses), answer);
        ++cases;
        // Answers strictly between 0 and 100 are the ones that show the exact sum; at either limit
        // a wrong sum could still agree.
        some += answer > 0 && answer < 100;
        full += answer == 100;
    }
    EXPECT_EQ(cases, 2000);
    EXPECT_GT(some, 200) << "cases at the limits alone prove little";
    EXPECT_GT(full, 100);
}

}  // namespace
