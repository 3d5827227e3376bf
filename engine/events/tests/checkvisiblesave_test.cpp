// The visibility service through a saved game: every seer starts seeing nothing, nothing is sent,
// and damaged saves load clamped.
#include <gtest/gtest.h>

#include "engine/events/tests/checkvisiblesupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/checkpoint.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <cmath>

using namespace kvntest;

namespace {

// Adds a round trip through memory to the fixture. Load writes into the same live service that
// Save read from, so a test can tell which fields the stream replaces and which are reset.
class CheckVisibleSave : public VisibilityTest {
protected:
    std::string Save(ISerializerStream::EContent content = ISerializerStream::CONTENT_SAVEGAME)
    {
        StringOutput sink;
        {
            // The writer leaves scope before the collected bytes are returned. The name given here
            // has to match the one Load reads under.
            ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, content, false);
            out.Exchange("Visibility", *m_pService);
            out.End();
        }
        return sink.data;
    }
    void Load(const std::string& bytes)
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Visibility", *m_pService);
        reader.End();
    }
};

}  // namespace

TEST_F(CheckVisibleSave, AfterALoadEverySeerSeesNothingAndNothingIsSent)
{
    STestSeer* guard = Seer("guard", 0.0f, 0.0f, 1.0f, 0.0f);
    Seer("other", 0.0f, 300.0f, 1.0f, 0.0f);
    m_pService->SetVisionRange(guard, 2500.0f);
    m_pService->m_aSeers[0].fSixthSenseRange = 50.0f;
    m_pService->m_aSeers[0].vOffset[1] = 170.0f;
    uint8_t a, b;
    Thing("a", 500.0f, 0.0f, ZCheckVisible::kActor, &a);
    Thing("b", 600.0f, 20.0f, ZCheckVisible::kPlayer, &b);
    COLI hit;
    const float tri[9] = {700, 0, -100, 700, 100, 100, 700, -100, 100};
    std::memcpy(hit.m_Triangle, tri, sizeof tri);
    hit.m_vHit[0] = 700.0f;
    hit.m_vHit[1] = 0.0f;
    hit.m_vHit[2] = 0.0f;
    // A life of 2 s becomes 2 * 60 = 120 ticks. The frame count stays at the 1 set in SetUp and
    // decals age on every tenth frame, so the full 120 is saved.
    m_pService->AddSeeableDecalIfNecessary(hit, 2.0f, 3, -1.0f);
    Frame(256);
    Frame(256);  // five line tests a frame: the sixth pair comes in the second
    ASSERT_EQ(STestSeer::Log().size(), 6u);
    // A copy, not a reference: the load overwrites this row, and the old range and flags are still
    // needed for comparison.
    const ZCheckVisible::SSeer before = m_pService->m_aSeers[0];
    const std::string bytes = Save();
    // Emptied after the save, so whatever appears in the log next was sent by the load itself.
    STestSeer::Log().clear();
    Load(bytes);
    EXPECT_TRUE(STestSeer::Log().empty());
    ASSERT_EQ(m_pService->m_nSeers, 2u);
    ASSERT_EQ(m_pService->m_nSeeables, 3u);
    const ZCheckVisible::SSeer& s = m_pService->m_aSeers[0];
    EXPECT_EQ(s.pSeer, guard);
    EXPECT_EQ(s.fVisionRange, before.fVisionRange);
    EXPECT_EQ(s.fSixthSenseRange, 50.0f);
    EXPECT_EQ(s.vOffset[1], 170.0f);
    EXPECT_EQ(s.lFlag, before.lFlag);
    // The seen bit (0x80) and the countdown in the lower bits both go to 0, which makes every pair
    // due at once.
    for (uint8_t state : s.m_aState)
        EXPECT_EQ(state, 0);
    EXPECT_FALSE(m_pService->IsObjectVisibleToSeer(guard, m_pRoot->FindGeom("a")));
    // Ids survive the load: a, b and the decal's 2 still index the same rows.
    EXPECT_EQ(m_pService->m_aSeeables[a].pSeeable, m_pRoot->FindGeom("a"));
    EXPECT_EQ(m_pService->m_aSeeables[2].decal.wTime, 120);
    EXPECT_EQ(m_pService->m_aSeeables[2].decal.wDecalType, 3);
    // The player has no 63rd place after a load; the grid holds all three in one cell.
    EXPECT_EQ(m_pService->m_Space.Cell(8, 8).m_nCount, 3);
    EXPECT_EQ(m_pService->m_aSeeables[b].m_Locator.pos, 1);
    // The tests run again and report what is seen anew.
    Frame(256);
    // Two seers times three seeables make six pairs, all due again: five are tested in the first
    // frame and one in this one.
    Frame(256);
    EXPECT_EQ(STestSeer::Log().size(), 6u);
}

TEST_F(CheckVisibleSave, DamagedSavesLoadClampedWithOneLineEach)
{
    Seer("guard", 0.0f, 0.0f, 1.0f, 0.0f);
    Thing("a", 500.0f, 0.0f, ZCheckVisible::kActor);
    STestGeom* gone = Thing("gone", 600.0f, 0.0f, ZCheckVisible::kActor);
    uint8_t outside;
    Thing("out", 700.0f, 0.0f, ZCheckVisible::kActor, &outside);
    // The row is rewritten by hand as a decal with x far outside the box, which ends at 8000, and
    // y not a number. The load has to keep the row without deriving a cell from such a position.
    m_pService->m_aSeeables[outside].type = ZCheckVisible::kFloorDecal;
    m_pService->m_aSeeables[outside].decal.wTime = 10;
    m_pService->m_aSeeables[outside].decal.wDecalType = 1;
    m_pService->m_aSeeables[outside].pos[0] = 1.0e9f;
    m_pService->m_aSeeables[outside].pos[1] = std::nanf("");
    // Both counts go past the 200 rows that are read, though one seer and three seeables are in
    // use. They are written as they stand.
    m_pService->m_nSeers = 201;
    m_pService->m_nSeeables = 255;
    const std::string bytes = Save();
    // Deleted after the save, so the stream still refers to an object that can no longer be found
    // at load.
    gone->Delete();
    ScriptLogCapture log;
    Load(bytes);
    std::vector<std::string> lines;
    for (const auto& line : log.m_Lines)
        lines.push_back(line.second);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "visibility: the save holds 201 seers; the first 200 are read",
                         "visibility: the save holds 255 seeables; the first 200 are read",
                         "visibility: 0 seers and 1 seeables of the save name objects that no longer exist"}));
    EXPECT_EQ(m_pService->m_nSeers, 1u) << "the empty seer rows name no object";
    // The seeable count stays at the clamped 200 with free slots inside it, because ids are
    // indices and must not shift. The seers are cut down to the one row that has an object.
    EXPECT_EQ(m_pService->m_nSeeables, 200u);
    EXPECT_TRUE(m_pService->m_aSeeables[1].IsFree());
    EXPECT_TRUE(m_pService->m_aSeeables[outside].m_Locator.IsInvalidCell());
    EXPECT_EQ(m_pService->m_aSeeables[outside].decal.wTime, 10);
    // Of the three, a alone is left in the cell: the row of the deleted object is free and the
    // decal has no cell.
    EXPECT_EQ(m_pService->m_Space.Cell(8, 8).m_nCount, 1);
    Frame(256);
    EXPECT_EQ(STestSeer::Log().size(), 1u);
}

// A damaged header may name a stream kind that is not a save but still selects the save-only
// properties (the kind is taken modulo 32 there): the counts it carries are bounded all the same.
TEST_F(CheckVisibleSave, CountsFromAStreamOfAnotherKindAreClampedToo)
{
    Seer("guard", 0.0f, 0.0f, 1.0f, 0.0f);
    m_pService->m_nSeers = 255;
    m_pService->m_nSeeables = 201;
    const std::string bytes = Save(static_cast<ISerializerStream::EContent>(32 + ISerializerStream::CONTENT_SAVEGAME));
    // The live counts are put back first, so oversized ones can come from nowhere but the stream.
    m_pService->m_nSeers = 1;
    m_pService->m_nSeeables = 0;
    ScriptLogCapture log;
    Load(bytes);
    EXPECT_LE(m_pService->m_nSeers, ZCheckVisible::kMaxSeers);
    EXPECT_LE(m_pService->m_nSeeables, ZCheckVisible::kMaxSeeables);
    Frame(256);
}

TEST_F(CheckVisibleSave, ACheckPointRestoreForgetsWhatWasSeenWithoutMessages)
{
    STestSeer* guard = Seer("guard", 0.0f, 0.0f, 1.0f, 0.0f);
    uint8_t a;
    Thing("a", 500.0f, 0.0f, ZCheckVisible::kActor, &a);
    Frame(256);
    ASSERT_EQ(State(guard, a), 0x80 | 60);
    ZCheckPointBuffer buffer(nullptr, 0);
    m_pService->CheckPointLoad(buffer);
    // Unlike a saved game, the restore clears the seen bit and leaves the countdown: 0x80 | 60
    // becomes 60, not 0. The log still holds just the first sighting, so no loss was sent.
    EXPECT_EQ(State(guard, a), 60);
    EXPECT_EQ(STestSeer::Log().size(), 1u);
}
