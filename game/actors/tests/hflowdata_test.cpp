// The crowd's block readers on the blocks pcbuffers.py writes, and on those blocks damaged field
// by field: a damaged flow block leaves the crowd inert, a damaged setup or raw-bones block
// leaves its template out, each with one log line.
#include "game/actors/hflowdata.h"
#include "engine/foundation/sharedcom.h"
#include "game/actors/tests/hflowtestsupport.h"
#include "tests/support/rawbonesblock.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kvntest::CrowdBlocks;

// Copies the value in the machine's own byte order. memcpy is used because an offset in the string
// need not be aligned for a uint32_t. Nothing checks the range, so at + 4 must not exceed
// b.size(); b.size() - 4 is the last valid offset.
void Put32(std::string& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

// The pointer stays valid only while the string lives and keeps its storage, so take it after any
// append, as the nineteen-accessory case does.
const uint8_t* Bytes(const std::string& b)
{
    return reinterpret_cast<const uint8_t*>(b.data());
}

TEST(HFlowData, TheWrittenBlocksRead)
{
    const std::string& walk = CrowdBlocks().at("walk.flow");
    SHFlowData d;
    ASSERT_TRUE(HFlowReadFlowBlock(Bytes(walk), uint32_t(walk.size()), 0, d));
    EXPECT_EQ(d.m_lWidth, 128u);
    EXPECT_EQ(d.m_lHeight, 128u);
    EXPECT_EQ(d.m_lObstacles, 80u);
    EXPECT_EQ(d.Cell(0, 0), 0u) << "the border is blocked";
    // The obstacle table is read in place: the pointer leads into the block's own bytes, so the
    // block must outlive d. Here 80 records of 52 bytes make up the last 4160 bytes.
    EXPECT_EQ(d.m_pObstacles + 80 * 52, Bytes(walk) + walk.size()) << "the obstacles end the block";

    const std::string& setup = CrowdBlocks().at("table.setup");
    SHFlowSetup s;
    ASSERT_TRUE(HFlowReadSetupBlock(Bytes(setup), uint32_t(setup.size()), 0, "T", s));
    EXPECT_EQ(s.m_lPrim1, 0x11u);
    EXPECT_EQ(s.m_lPrim2, 0x12u);
    ASSERT_EQ(s.m_lAccessories, 2u);
    EXPECT_STREQ(s.m_aAccessories[0].m_pName, "Male_Beer");
    EXPECT_EQ(s.m_aAccessories[1].m_alPrims[2], 9u);
    EXPECT_EQ(s.m_aAccessories[0].m_abBones[1], 5);
    const std::string& full = CrowdBlocks().at("full.setup");
    // The same s is filled again, so the count of 2 from the first block must give way to 18, the
    // largest count these tests see accepted; 19 is refused below.
    ASSERT_TRUE(HFlowReadSetupBlock(Bytes(full), uint32_t(full.size()), 0, "T", s));
    EXPECT_EQ(s.m_lAccessories, 18u);
}

TEST(HFlowData, DamagedFlowBlocksAreRefused)
{
    const std::string good = CrowdBlocks().at("small.flow");
    // A 24-byte header and 400 four-byte cells put the occlusion plane's width at 1624 and its
    // height at 1628. Eight bytes of plane data follow, so the light plane's width is at 1640.
    const size_t planes = 24 + 20 * 20 * 4;  // the occlusion plane's sizes
    // Each case overwrites one 32-bit field of a good block. Values are picked to break one rule
    // at a time: 2056 is a multiple of 8, so its size alone is at fault. The obstacle count is the
    // block's last four bytes, so a count of 1 asks for a record that lies beyond the end.
    struct SCase {
        const char* what;
        size_t at;
        uint32_t value;
    } const cases[] = {
        {"version 0", 0, 0},
        {"version 2", 0, 2},
        {"length past the buffer", 4, uint32_t(good.size()) + 1},
        {"length short of the obstacles", 4, uint32_t(good.size()) - 1},
        {"width 3", 16, 3},
        {"height 513", 20, 513},
        {"bit width not a multiple of 8", planes, 12},
        {"bit width 2056", planes, 2056},
        {"bit height 7", planes + 4, 7},
        {"light plane width 600", planes + 8 + 8, 600},
        {"obstacles 4097", good.size() - 4, 4097},
        {"obstacles past the length", good.size() - 4, 1},
    };
    for (const SCase& c : cases) {
        std::string bad = good;
        Put32(bad, c.at, c.value);
        SHFlowData d;
        kvntest::ScriptLogCapture log;
        EXPECT_FALSE(HFlowReadFlowBlock(Bytes(bad), uint32_t(bad.size()), 0, d)) << c.what;
        EXPECT_EQ(d.m_pCells, nullptr) << c.what;
        EXPECT_EQ(log.m_Lines.size(), 1u) << c.what;
    }
    SHFlowData d;
    // Here the block is intact and its length field true, but the caller reports one byte fewer.
    EXPECT_FALSE(HFlowReadFlowBlock(Bytes(good), uint32_t(good.size()) - 1, 0, d)) << "the buffer ends first";
    EXPECT_FALSE(HFlowReadFlowBlock(Bytes(good), uint32_t(good.size()), -4, d)) << "a negative offset";
    // Only 8 bytes remain from this offset, fewer than the 24-byte header.
    EXPECT_FALSE(HFlowReadFlowBlock(Bytes(good), uint32_t(good.size()), int64_t(good.size()) - 8, d));
}

TEST(HFlowData, DamagedSetupBlocksAreRefused)
{
    const std::string good = CrowdBlocks().at("table.setup");
    SHFlowSetup s;
    std::string many = good;
    // The accessory count is at byte 8 and the 40-byte records start at 12. The block has two, so
    // 17 more are appended to make room for 19; the count itself must then cause the refusal.
    Put32(many, 8, 19);
    many.append(17 * 40, '\0');
    EXPECT_FALSE(HFlowReadSetupBlock(Bytes(many), uint32_t(many.size()), 0, "T", s)) << "nineteen accessories";
    std::string longer = good;
    Put32(longer, 8, 3);
    EXPECT_FALSE(HFlowReadSetupBlock(Bytes(longer), uint32_t(longer.size()), 0, "T", s)) << "past the buffer";
    std::string unended = good;
    // Fills all 24 bytes of the second record's name, leaving no terminator. The first record is
    // still valid, yet the count checked below must be 0, not 1.
    std::memset(&unended[12 + 40], 'A', 24);
    EXPECT_FALSE(HFlowReadSetupBlock(Bytes(unended), uint32_t(unended.size()), 0, "T", s)) << "a name without end";
    EXPECT_EQ(s.m_lAccessories, 0u);
}

class HFlowTemplates : public kvntest::HFlowTest {};

TEST_F(HFlowTemplates, BadBlocksLeaveTemplatesOutAndNoTemplatesLeaveTheCrowdInert)
{
    std::string unended = CrowdBlocks().at("table.setup");
    std::memset(&unended[12], 'A', 24);
    const auto at = SetStatic({CrowdBlocks().at("small.flow"), CrowdBlocks().at("table.setup"), unended});
    ZHFlowLnkObj* good = Template("Walker", at[1]);
    ZHFlowLnkObj* bad = Template("Broken", at[2]);
    ZHFlowLnkObj* bones = Template("Bones");
    // Starts the raw-bones block 40 bytes before the end of the newest buffer.
    bones->SetRawBonesDataOffset(int32_t(m_Buffers.back().size()) - 40);
    EXPECT_EQ(good->AccessoryCount(), 2u);
    EXPECT_FALSE(bad->Usable());
    EXPECT_FALSE(bones->Usable());
    ZHFlow* crowd = Crowd(at[0], 50, {bad, good, bones}, 20.0f, 20.0f);
    ASSERT_TRUE(crowd->Active());
    // The bad template comes first in the list, so the good one must move down to index 0 rather
    // than leave a gap.
    ASSERT_EQ(crowd->m_nTemplates, 1);
    EXPECT_EQ(crowd->m_apTemplates[0], good);

    // Capturing starts after the first crowd is built, so the single line counted belongs to the
    // second.
    kvntest::ScriptLogCapture log;
    ZHFlow* none = Crowd(at[0], 50, {bad}, 20.0f, 20.0f);
    EXPECT_FALSE(none->Active()) << "no templates: inert, not a modulo of zero";
    EXPECT_EQ(log.m_Lines.size(), 1u);
    int ref = 0;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("rCrowd", &ref));
    EXPECT_EQ(uint32_t(ref), crowd->GetRef()) << "the inert crowd leaves \"rCrowd\" to the live one";
}

TEST_F(HFlowTemplates, TemplatesSharingARawBonesBlockShareAController)
{
    const std::string bones = kvntest::RawBonesBlock({kvntest::RawTrack("Walk")});
    // The same bytes are stored twice at different offsets. Templates share a controller when
    // their offsets match, not their contents: a and c get slot 0, b gets slot 1.
    const auto at = SetStatic({CrowdBlocks().at("small.flow"), bones, bones});
    ZHFlowLnkObj* a = Template("A");
    ZHFlowLnkObj* b = Template("B");
    ZHFlowLnkObj* c = Template("C");
    a->SetRawBonesDataOffset(at[1]);
    b->SetRawBonesDataOffset(at[2]);
    c->SetRawBonesDataOffset(at[1]);
    ZHFlow* crowd = Crowd(at[0], 60, {a, b, c}, 20.0f, 20.0f);
    ASSERT_TRUE(crowd->Active());
    EXPECT_EQ(a->m_pRawBones[1], 0) << "the first block takes slot 0";
    EXPECT_EQ(b->m_pRawBones[1], 1);
    for (uint32_t i = 0; i < 60; ++i) {
        const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
        // Template index 1 is b, so its people carry the flag, while those of a (0) and c (2) do
        // not.
        EXPECT_EQ((f.m_nFlags & ZHFlow::kController1) != 0, f.m_nTemplate == 1) << i;
    }
}

TEST_F(HFlowTemplates, MaleUnlessTheNameSaysFemale)
{
    // The match ignores case and needs the whole word "female" anywhere in the name.
    // "FeMale_Walker" also contains "Male" and still counts as female.
    for (const char* name : {"FeMale_Walker", "female", "WALKER_FEMALE02"})
        EXPECT_FALSE(Template(name)->m_bMale) << name;
    // "Fem_ale" breaks the word, and "Walker" names neither sex, so both fall to the male default.
    for (const char* name : {"Male_Walker", "Fem_ale", "Walker"})
        EXPECT_TRUE(Template(name)->m_bMale) << name;
}

}  // namespace
