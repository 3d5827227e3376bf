// The prim pack of the render module: files checked and installed into the handle table,
// compaction against the Python model of the release rules, run-time prims.
#include "engine/render/tests/primtestsupport.h"

#include <vector>

namespace kvntest {
namespace {

using PrimPack = PrimTest;

TEST_F(PrimPack, InstallLeavesUnreferencedHandlesAndHandleZeroNull)
{
    // Handles follow the order of the add calls, so A, B and C become 1, 2 and 3 behind the
    // header's own entry 0. The first script line gives entry 0 a count, to show that the count
    // alone does not make handle 0 usable.
    const std::string file = PyPrims(
        "p.blocks[0][1] = 3\n"
        "p.add(b'A' * 16, count=0)\n"
        "p.add(b'B' * 20, count=2)\n"
        "p.add(b'C' * 8)\n");
    Install(file);
    // Entries 0 to 3 are taken, so free handles run from 4 up to 0x9FFF = 40959, the last slot of
    // a table of 40960.
    EXPECT_EQ(g_lPrimHandleToPointerCount, 4u);
    EXPECT_EQ(g_lPrimHandleToPointerFreeFront, 4u);
    EXPECT_EQ(g_lPrimHandleToPointerFreeBack, 0x9FFFu);
    EXPECT_EQ(g_pPrimHandleTable, nullptr);
    EXPECT_EQ(m_pStore->GetPrimData(0), nullptr) << "entry 0 has a count, handle 0 is still null";
    EXPECT_EQ(m_pStore->GetPrimData(1), nullptr) << "count 0";
    ASSERT_NE(m_pStore->GetPrimData(2), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m_pStore->GetPrimData(2)), 20), std::string(20, 'B'));
    EXPECT_EQ(g_alPrimHandleToSizeTable[2], 20u);
    EXPECT_EQ(m_pStore->GetPrimData(3)[0], 'C');
    // The first free handle, the last slot, one past the table and one with bit 31 set must all
    // give null rather than some other memory.
    for (uint32_t h : {4u, 0x9FFFu, 40960u, 0x80000010u})
        EXPECT_EQ(m_pStore->GetPrimData(h), nullptr) << h;
    // The run-time area starts directly behind the file's bytes and is kPrimRunTimeArea long.
    // While it is empty, its front and back stand at its two ends.
    EXPECT_EQ(m_pModule->m_pRunTimeFront, m_pModule->m_pPrimBuffer + file.size());
    EXPECT_EQ(m_pModule->m_pRunTimeBack, m_pModule->m_pPrimBufferEnd);
    EXPECT_EQ(m_pModule->m_pPrimBufferEnd - m_pModule->m_pPrimBuffer, ptrdiff_t(file.size() + kPrimRunTimeArea));
}

TEST_F(PrimPack, FilesWhoseHeaderTableOrBlocksLieOutsideAreRefused)
{
    const std::string kit = KitSamplePrims().data;
    uint32_t table = 0;
    // The header's words are the table's offset at byte 0, the handle count at 4 and the end of
    // the data at 8. A table entry takes 16 bytes: block offset, block size, reference count and
    // one more word.
    std::memcpy(&table, kit.data(), 4);
    // Each call patches one 32-bit word in a fresh copy of the kit file, so a case that uses it
    // has a single thing wrong.
    auto with = [&kit](uint32_t at, uint32_t value) -> std::string {
        std::string file(kit);
        file.replace(at, 4, reinterpret_cast<const char*>(&value), 4);
        return file;
    };
    // The block size 0xFFFFFFF0 covers wrap-around: added to an offset in 32 bits it gives the
    // offset minus 16, which a plain comparison of the sum with the data's end would accept.
    struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"data end past the file", with(8, uint32_t(kit.size() + 1))},
        {"no handles", with(4, 0)},
        {"more handles than the table", with(4, 40961)},
        {"table past the data", with(0, uint32_t(kit.size() - 8))},
        {"a block past the data", with(table + 16 * 3, uint32_t(kit.size() - 4))},
        {"a block size past the data", with(table + 16 * 3 + 4, 0xFFFFFFF0u)},
        {"handle 0 away from the header", with(table, 16)},
        {"shorter than the header", kit.substr(0, 11)},
    };
    for (const auto& c : cases) {
        unsigned char* block = Block(c.file);
        EXPECT_FALSE(ZRenderBaseDll::PrimFileBounded(block, unsigned(c.file.size()))) << c.what;
        // A refused install does not take the block over. The module's buffer stays null and the
        // test still owns the memory, which is why it deletes it below.
        EXPECT_FALSE(m_pModule->InstallPrimBuffer(block, unsigned(c.file.size()))) << c.what;
        EXPECT_EQ(m_pModule->m_pPrimBuffer, nullptr) << c.what;
        delete[] block;
    }
    // A count-0 block may point anywhere: it is never reached.
    unsigned char* block = Block(with(table + 16 * 3, 0xFFFF0000u));
    // Byte 8 of the entry is its count. With 0 there, the wild offset 0xFFFF0000 no longer
    // matters; any other count would make this the refused case above.
    std::memset(block + table + 16 * 3 + 8, 0, 4);
    EXPECT_TRUE(m_pModule->InstallPrimBuffer(block, unsigned(kit.size())));
}

TEST_F(PrimPack, AnEmptyQueueChangesNothing)
{
    const std::string kit = KitSamplePrims().data;
    Install(kit);
    unsigned char* installed = m_pModule->m_pPrimBuffer;
    std::vector<unsigned char*> before(g_apPrimHandleToPointerTable, g_apPrimHandleToPointerTable + 64);
    // A second copy of the file is compacted while the first stays installed, so a change to
    // either the passed block or the live handles would show.
    unsigned char* other = Block(kit);
    EXPECT_EQ(m_pModule->CompactPrimBuffer(other, unsigned(kit.size())), kit.size());
    EXPECT_EQ(std::memcmp(other, kit.data(), kit.size()), 0);
    EXPECT_EQ(m_pModule->m_pPrimBuffer, installed);
    EXPECT_EQ(std::vector<unsigned char*>(g_apPrimHandleToPointerTable, g_apPrimHandleToPointerTable + 64), before);
    // This copy was never installed, so it is still the test's to free.
    delete[] other;
}

// Every queued kind drops exactly the blocks the model of the release rules drops; the packed
// file keeps the remaining blocks (shared ones with their counts lowered) and the installed
// handles name the moved blocks.
TEST_F(PrimPack, CompactionDropsWhatTheModelDrops)
{
    const std::string kit = KitSamplePrims().data;
    // Rigid bones: a kind-1 chain of pack type 8 (its second prim plain, its third head-owned
    // and a kind-6 prim in the walk), and a kind-1 chain of another pack type.
    const std::string boned = PyPrims(
        "b = [p.add(bytes([k]) * 16) for k in range(1, 21)]\n"
        "ct = p.add(P.chunk_entry(0, 0, 0, b[0], 1.0, 36, b[1]))\n"
        "third = p.add(P.strip_record(1, pack_type=8, mode=0x1000, values=b[2], pos=b[3]))\n"
        "second = p.add(P.strip_record(6, pack_type=8, nxt=third, pos=b[4], values=b[5], keys=b[6], planes=b[7],\n"
        "                              extra={72: b[8], 76: b[9]}))\n"
        "p.add(P.strip_record(1, pack_type=8, nxt=second, bounds=b[10], pos=b[11], chunks=ct, chunk_count=1,\n"
        "                     extra={80: b[12], 104: b[13], 120: b[14]}))\n"
        "p.add(P.strip_record(1, pack_type=1, bounds=b[15], pos=b[16], values=b[17], uv=b[18], chunks=ct,\n"
        "                     chunk_count=1, extra={108: b[19], 104: b[19]}))\n");
    // The literal handles come from the order of the add calls: b takes 1 to 20, the chunk table
    // 21, third 22, second 23, the head of the pack-type-8 chain 24 and the pack-type-1 strip 25.
    // Adding a prim to the script ahead of them shifts these numbers.
    struct {
        const char* what;
        const std::string* file;
        std::vector<uint32_t> queue;
    } cases[] = {
        {"strip chain sharing blocks", &kit, {Kit("strip")}},
        {"collision strip", &kit, {Kit("coli")}},
        {"boned strip", &kit, {Kit("boned")}},
        {"both strips", &kit, {Kit("strip"), Kit("coli")}},
        {"light: nothing", &kit, {Kit("light")}},
        {"box: a kind that cannot be released", &kit, {Kit("box")}},
        {"rigid bones", &boned, {24}},
        {"boned of another pack type", &boned, {25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The model works from the untouched file and the same queue, before the module rewrites
        // its own copy in place.
        const std::string expected = ModelCompaction(*c.file, c.queue);
        unsigned char* block = Block(*c.file);
        // Outside a compaction a release only puts the handle on the list. CompactPrimBuffer then
        // works through the list, drops the blocks and leaves it empty.
        for (uint32_t h : c.queue)
            m_pStore->FreePrimData(h);
        EXPECT_EQ(g_lPrimToFreeCount, c.queue.size());
        const unsigned used = m_pModule->CompactPrimBuffer(block, unsigned(c.file->size()));
        EXPECT_EQ(g_lPrimToFreeCount, 0u);
        ASSERT_EQ(used, expected.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), used), expected);
        // The size passed counts the run-time area behind the packed bytes, not just the bytes in
        // use.
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
        // Kept blocks by handle: sizes add up to the packed data.
        uint32_t n = 0, kept = 0;
        std::memcpy(&n, expected.data() + 4, 4);
        for (uint32_t h = 1; h < n; ++h) {
            uint32_t entry[4];
            // The handle table closes the packed file, so it starts at used - 16 * n; with n = 26
            // that is the last 416 bytes.
            std::memcpy(entry, expected.data() + (used - 16 * n) + 16 * h, 16);
            // A dropped block keeps its table entry with count 0, so the handles after it keep
            // their numbers and references to them stay valid.
            if (!entry[2]) {
                EXPECT_EQ(m_pStore->GetPrimData(h), nullptr) << h;
                continue;
            }
            kept += entry[1];
            ASSERT_NE(m_pStore->GetPrimData(h), nullptr) << h;
            EXPECT_EQ(std::memcmp(m_pStore->GetPrimData(h), expected.data() + entry[0], entry[1]), 0) << h;
        }
        // A shared block has one entry and is summed once. Equality therefore means that the kept
        // blocks lie back to back, with no gap left where a block was dropped.
        EXPECT_EQ(used - 16 * n - 16, kept) << "kept blocks after the 16-byte header, then the table";
    }
}

TEST_F(PrimPack, ReleasesOutsideACompactionQueueUpAndBitThirtyOneIsCleared)
{
    // Handle 0 is never queued, and 0x80000000 is handle 0 once bit 31 is cleared. No file is
    // installed in this test, so queueing does not depend on one.
    m_pStore->FreePrimData(0);
    m_pStore->FreePrimData(0x80000000u);
    EXPECT_EQ(g_lPrimToFreeCount, 0u);
    m_pStore->FreePrimData(0x80000007u);
    ASSERT_EQ(g_lPrimToFreeCount, 1u);
    EXPECT_EQ(g_lPrimToFreeList[0], 7u);
}

TEST_F(PrimPack, RunTimePrimsComeFromBothEndsOfTheArea)
{
    const std::string kit = KitSamplePrims().data;
    Install(kit);
    const uint32_t n = g_lPrimHandleToPointerCount;
    const char a[8] = "persist", b[5] = "temp";
    // Persistent prims take handles upward from the file's count and memory from the front of the
    // area. Temporary ones take handles downward from 0x9FFF and memory from the end, so the two
    // kinds grow towards each other.
    const uint32_t first = m_pStore->AddPrimDataUnique(a, sizeof a, true);
    const uint32_t second = m_pStore->AddPrimDataUnique(a, 3, true);
    const uint32_t temporary = m_pStore->AddPrimDataUnique(b, sizeof b, false);
    EXPECT_EQ(first, n);
    EXPECT_EQ(second, n + 1);
    EXPECT_EQ(temporary, 0x9FFFu);
    EXPECT_EQ(m_pStore->AddPrimDataUnique(b, 1, false), 0x9FFEu);
    EXPECT_STREQ(reinterpret_cast<char*>(m_pStore->GetPrimData(first)), "persist");
    // The first temporary prim ends exactly at the buffer's end: 5 bytes, "temp" with its
    // terminator.
    EXPECT_EQ(m_pStore->GetPrimData(temporary), m_pModule->m_pPrimBufferEnd - sizeof b);
    // The front moves by 8 + 3 = 11 bytes, so blocks are not padded to an alignment.
    EXPECT_EQ(m_pModule->m_pRunTimeFront, m_pModule->m_pPrimBuffer + kit.size() + 11);
    EXPECT_TRUE(m_pStore->IsPrimUnique(first));
    // Handle n - 1 is the file's last prim, and prims from the file do not count as unique.
    EXPECT_FALSE(m_pStore->IsPrimUnique(n - 1));
    EXPECT_TRUE(m_pStore->CheckInPrimBuffer(m_pStore->GetPrimData(temporary)));
    // The end pointer is exclusive: it lies one past the last byte of the buffer.
    EXPECT_FALSE(m_pStore->CheckInPrimBuffer(m_pModule->m_pPrimBufferEnd));
}

}  // namespace
}  // namespace kvntest
