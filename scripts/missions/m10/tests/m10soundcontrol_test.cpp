// The M10 sound control: each entry a room box reports re-evaluates that box's facts, any entry
// reports all four to the level control in their order, and the four payloads are the records
// Python's struct packs (one byte, one byte, two 32-bit integers).
#include "scripts/missions/m10/m10module.h"

#include "script/scriptmsgids.h"
#include "scripts/missions/m10/tests/m10bench.h"
#include "tests/support/testsupport.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    kBoxA1 = 301, kBoxScientist = 302, kBoxA2 = 303, kScientist = 304, kAfrikaaner = 305, kDna = 306, kDiamonds = 307,
    kLevelControl = 999, kElsewhere = 310,
};

class M10Soundcontrol : public kvntest::M10Bench {
protected:
    void SetUp() override
    {
        M10Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelControl);
        // The four reports' payloads for every value they take, hashed as the trace hashes them.
        const kvntest::SProcessResult r = kvntest::RunPython(
            {"-c", "import struct\n"
                   "def h(b):\n"
                   "    x = 0x811c9dc5\n"
                   "    for c in b:\n"
                   "        x = ((x ^ c) * 16777619) & 0xffffffff\n"
                   "    return x\n"
                   "for v in (0, 1): print('b%d' % v, h(struct.pack('<B', v)))\n"
                   "for v in (0, 1, 2): print('i%d' % v, h(struct.pack('<i', v)))\n"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        std::string name;
        uint32_t hash = 0;
        while (lines >> name >> hash)
            m_Hash[name] = hash;
    }
    ZScriptC* NewSound()
    {
        std::vector<uint8_t> b;
        for (uint32_t r : {kBoxA1, kBoxScientist, kBoxA2, kScientist, kAfrikaaner, kDna, kDiamonds})
            Put(b, r);
        return NewScript("Sound", "m10_m10_soundcontrol", b);
    }
    // The four reports as they must be sent, in their order.
    std::vector<std::string> Reports(int afrikaaner, int scientist, int dna, int diamonds)
    {
        return {Line(kScriptMsg_m10_afrikaanerinroom, kLevelControl, m_Hash.at("b" + std::to_string(afrikaaner))),
                Line(kScriptMsg_m10_scientistinroom, kLevelControl, m_Hash.at("b" + std::to_string(scientist))),
                Line(kScriptMsg_m10_suitcasedna, kLevelControl, m_Hash.at("i" + std::to_string(dna))),
                Line(kScriptMsg_m10_suitcasediamonds, kLevelControl, m_Hash.at("i" + std::to_string(diamonds)))};
    }
    std::map<std::string, uint32_t> m_Hash;
};

TEST_F(M10Soundcontrol, ItStartsWithTheDnaSuitcaseInRoomOneAndReportsNothingBeforeAnEntry)
{
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* sound = NewSound();
    Run(sound, 5);
    EXPECT_TRUE(Sent(from).empty());
    const M10::SSoundcontrolVars* v = M10::ScVars(Root(sound));
    EXPECT_EQ(v->m_iSuitcaseDnaRoom, 1);
    EXPECT_EQ(v->m_iSuitcaseDiamondsRoom, 0);
    EXPECT_EQ(v->m_rLevelControl, kLevelControl);
    EXPECT_EQ(Current(sound), &M10::g_Soundcontrol.m_Idle);
    // A message other than an entry is dropped.
    SendRef(sound, kScriptMsg_checkinsideleave, kBoxA1);
    SendRef(sound, kScriptMsg_activate, 0);
    EXPECT_TRUE(Sent(from).empty());
}

// Which box reports, and which of the four objects lie in it: the values sent.
TEST_F(M10Soundcontrol, EachRoomBoxReEvaluatesItsOwnFactsAndAllFourAreReportedInOrder)
{
    struct SCase {
        const char* m_pWhat;
        uint32_t m_rBox;
        std::vector<uint32_t> m_Inside;
        int m_iAfrikaaner, m_iScientist, m_iDna, m_iDiamonds;
    };
    const std::vector<SCase> table = {
        {"Afrikaaner's first box, empty", kBoxA1, {}, 0, 0, 0, 0},
        {"Afrikaaner's first box, he and the DNA", kBoxA1, {kAfrikaaner, kDna}, 1, 0, 1, 0},
        {"Afrikaaner's second box, the diamonds", kBoxA2, {kDiamonds}, 0, 0, 0, 2},
        {"Afrikaaner's second box, all", kBoxA2, {kAfrikaaner, kDna, kDiamonds, kScientist}, 1, 0, 1, 2},
        {"scientist's box, he and the DNA", kBoxScientist, {kScientist, kDna}, 0, 1, 2, 0},
        {"scientist's box, the diamonds", kBoxScientist, {kDiamonds, kAfrikaaner}, 0, 0, 0, 1},
        {"an unrelated zone", kElsewhere, {kAfrikaaner, kScientist, kDna, kDiamonds}, 0, 0, 1, 0},
    };
    for (const SCase& c : table) {
        SCOPED_TRACE(c.m_pWhat);
        m_Inside.clear();
        for (uint32_t object : c.m_Inside)
            m_Inside[c.m_rBox].insert(object);
        ZScriptC* sound = NewSound();
        const size_t from = m_pWorld->m_Trace.size();
        SendRef(sound, kScriptMsg_checkinsideenter, c.m_rBox);
        EXPECT_EQ(Sent(from), Reports(c.m_iAfrikaaner, c.m_iScientist, c.m_iDna, c.m_iDiamonds));
    }
}

// A suitcase outside the box that reports counts 0, even lying in the other room; a box's report
// leaves the other box's facts as they were, and an unrelated zone resends them unchanged.
TEST_F(M10Soundcontrol, ASuitcaseOutsideTheReportingBoxCountsNoneAndOtherFactsStay)
{
    ZScriptC* sound = NewSound();
    m_Inside[kBoxScientist] = {kScientist, kDiamonds};
    m_Inside[kBoxA1] = {kAfrikaaner, kDna};
    size_t from = m_pWorld->m_Trace.size();
    SendRef(sound, kScriptMsg_checkinsideenter, kBoxScientist);
    EXPECT_EQ(Sent(from), Reports(0, 1, 0, 1));
    from = m_pWorld->m_Trace.size();
    SendRef(sound, kScriptMsg_checkinsideenter, kBoxA1);
    EXPECT_EQ(Sent(from), Reports(1, 1, 1, 0));
    from = m_pWorld->m_Trace.size();
    SendRef(sound, kScriptMsg_checkinsideenter, kElsewhere);
    EXPECT_EQ(Sent(from), Reports(1, 1, 1, 0));
    // The scientist leaves his room: only his box's next report says so.
    m_Inside[kBoxScientist].erase(kScientist);
    from = m_pWorld->m_Trace.size();
    SendRef(sound, kScriptMsg_checkinsideenter, kBoxA2);
    EXPECT_EQ(Sent(from), Reports(0, 1, 0, 0));
    from = m_pWorld->m_Trace.size();
    SendRef(sound, kScriptMsg_checkinsideenter, kBoxScientist);
    EXPECT_EQ(Sent(from), Reports(0, 0, 0, 1));
}

}  // namespace
