// The render module's texture file: compaction against the Python model of a file written from
// the documented layout, installation into texture slots, and the limits on ids and queues.
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/texturesdl.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the Python model in a temporary directory to get both the input file and the bytes the
// module's compaction must match.
class TextureBuffer : public ::testing::Test {
protected:
    // The fixture's sample file, and its compaction by the Python model with these ids freed.
    std::string Sample() { return File("sample", {}); }
    std::string Compacted(const std::vector<std::string>& freed) { return File("compact", freed); }
    // Each call writes the sample afresh before compacting it, so Compacted does not depend on an
    // earlier call to Sample. Failures are only recorded, since a function that returns a value
    // cannot use ASSERT; the caller may then get an empty string.
    std::string File(const char* what, const std::vector<std::string>& freed)
    {
        const std::string sample = m_Dir / "sample.tex";
        std::vector<std::string> argv{kvntest::FixturePath("texturefile.py"), "sample", sample};
        kvntest::SProcessResult r = kvntest::RunPython(argv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string out = sample;
        if (std::strcmp(what, "compact") == 0) {
            out = m_Dir / "compact.tex";
            argv = {kvntest::FixturePath("texturefile.py"), "compact", sample, out};
            argv.insert(argv.end(), freed.begin(), freed.end());
            r = kvntest::RunPython(argv);
            EXPECT_EQ(r.exitCode, 0) << r.err;
        }
        std::string bytes;
        EXPECT_TRUE(kvntest::ReadFile(out, &bytes));
        return bytes;
    }
    // A buffer the module can own (it frees it with delete[]).
    static uint8_t* Owned(const std::string& bytes)
    {
        uint8_t* b = new uint8_t[bytes.size()];
        std::memcpy(b, bytes.data(), bytes.size());
        return b;
    }

    kvntest::TempDir m_Dir;
};

TEST_F(TextureBuffer, CompactionPacksTheFileAsTheModelDoesAndInstallsItsTextures)
{
    const std::string sample = Sample();
    const std::string expected = Compacted({});
    ASSERT_FALSE(sample.empty());
    ZRenderDllSDL module;
    uint8_t* buffer = Owned(sample);
    // Compaction works in place and returns the length now in use, which is also the length to
    // install.
    const unsigned used = module.CompactTextureBuffer(buffer, unsigned(sample.size()));
    ASSERT_EQ(used, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), used), expected);
    EXPECT_EQ(module.GetTexture(5), nullptr) << "nothing is installed yet";
    // From here the module owns the buffer, so the test does not delete it; reading it further
    // down relies on the module still being alive.
    module.InstallTextureBuffer(buffer, used);

    ZTextureBase* five = module.GetTexture(5);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->GetName(), "tex5");
    EXPECT_EQ(five->m_iWidth, 8);
    EXPECT_EQ(five->m_iHeight, 4);
    EXPECT_EQ(five->m_nTextureNumber, 5);
    EXPECT_EQ(five->m_lFormat, 0x30000000u);
    EXPECT_EQ(five->m_bLevels, 1);
    ASSERT_NE(five->m_pImage, nullptr);
    EXPECT_EQ(five->m_pImage[0], 5);
    // 2053 - 2048 = 5, so both ids reach the same slot. Id 0 and ids from 4096 up give null
    // instead of folding.
    EXPECT_EQ(module.GetTexture(2053), five) << "ids from 2048 fold onto the slots";
    EXPECT_EQ(module.GetTexture(0), nullptr);
    EXPECT_EQ(module.GetTexture(4096 + 5), nullptr);
    ZTextureBase* seven = module.GetTexture(7);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(seven->m_pAnimation, nullptr);
    // The list starts with its count, 2, followed by the ids of the frames, 5 and 9.
    EXPECT_EQ(seven->m_pAnimation[0], 2u);
    EXPECT_EQ(seven->m_pAnimation[1], 5u);
    EXPECT_EQ(seven->m_pAnimation[2], 9u);
    const ZTextureSDL* twelve = static_cast<const ZTextureSDL*>(module.GetTexture(12));
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->m_pBuffer, buffer);
    EXPECT_EQ(twelve->m_bFilter, 1);
    EXPECT_EQ(twelve->m_bUploadState, 0);
    // m_lPixels is an offset into the installed buffer, not a pointer. The first byte of a
    // texture's pixels in the sample is its id, so a 9 here shows that two textures share one
    // block.
    EXPECT_EQ(buffer[twelve->m_lPixels], 9) << "texture 12's pixels are texture 9's block";
}

TEST_F(TextureBuffer, FreedTexturesLoseTheirDataButNotWhatOthersUse)
{
    const std::string sample = Sample();
    const std::string expected = Compacted({"7", "9"});
    ZRenderDllSDL module;
    // Freeing only queues the id; the next compaction drops the data and empties the queue. Id 0
    // is not queued, so three calls leave a count of 2.
    module.FreeTextureData(7);
    module.FreeTextureData(9);
    module.FreeTextureData(0);
    EXPECT_EQ(module.m_lFreedTextureCount, 2u);
    uint8_t* buffer = Owned(sample);
    const unsigned used = module.CompactTextureBuffer(buffer, unsigned(sample.size()));
    ASSERT_EQ(used, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), used), expected);
    EXPECT_LT(used, sample.size());
    EXPECT_EQ(module.m_lFreedTextureCount, 0u);
    module.InstallTextureBuffer(buffer, used);
    EXPECT_EQ(module.GetTexture(7), nullptr);
    EXPECT_EQ(module.GetTexture(9), nullptr);
    ASSERT_NE(module.GetTexture(5), nullptr) << "texture 7's frame list names 5 by id: it stays";
    EXPECT_EQ(module.GetTexture(5)->m_pImage[0], 5);
    const ZTextureSDL* twelve = static_cast<const ZTextureSDL*>(module.GetTexture(12));
    ASSERT_NE(twelve, nullptr);
    // Texture 9 itself is gone, but its pixels must outlive it because texture 12 refers to the
    // same block. Dropping blocks by owner alone would break texture 12.
    EXPECT_EQ(buffer[twelve->m_lPixels], 9) << "the block texture 12 uses is kept";
    // A second install replaces the textures of the first.
    module.InstallTextureBuffer(nullptr, 0);
    // Installing a null buffer of length 0 is allowed and clears the slots. Texture pointers
    // fetched before it must not be used afterwards.
    EXPECT_EQ(module.GetTexture(5), nullptr);
    EXPECT_EQ(module.m_lInstalledTextureCount, 0u);
}

TEST_F(TextureBuffer, IdsAndQueuesBeyondTheirLimitsAreRefused)
{
    ZRenderDllSDL module;
    module.FreeTextureData(4096);
    EXPECT_EQ(module.m_lFreedTextureCount, 0u);
    for (unsigned id = 1; id <= kFreedTextureMax; ++id)
        module.FreeTextureData(id);
    EXPECT_EQ(module.m_lFreedTextureCount, kFreedTextureMax);
    module.FreeTextureData(1025);
    EXPECT_EQ(module.m_lFreedTextureCount, kFreedTextureMax);
    // The ids start at 1, so entry i holds i + 1 and the last entry holds kFreedTextureMax. The
    // refused id has neither grown the queue nor replaced its last entry.
    EXPECT_EQ(module.m_alFreedTextures[kFreedTextureMax - 1], kFreedTextureMax);

    ZTextureSDL texture;
    module.SetTexture(&texture, 4096);
    module.SetTexture(&texture, 3000);
    EXPECT_EQ(module.m_apTextureSlots[3000 - 2048], &texture);
    // Id 3000 lands in slot 952. Checking the other slots shows that 4096 was refused and did not
    // wrap round to slot 0.
    for (uint32_t i = 0; i < kTextureSlotCount; ++i) {
        if (i != 3000 - 2048)
            EXPECT_EQ(module.m_apTextureSlots[i], nullptr) << i;
    }
    // The texture is a local declared after the module and so destroyed before it. The slot is
    // emptied first, so the module's destructor finds no pointer to a dead object.
    module.m_apTextureSlots[3000 - 2048] = nullptr;
}

TEST_F(TextureBuffer, DamagedFilesAreRefusedUnchanged)
{
    const std::string sample = Sample();
    struct SCase {
        const char* what;
        size_t at;
        uint32_t value;
        size_t length;
    };
    // A length of 0 means the whole file. The header words used are the list's handle at 0, the
    // table's offset at 4 and the handle count at 12. The large values overflow 32 bits:
    // 0xfffffff0 + 16 wraps to 0, and 0x7fffffff handles of 16 bytes do not fit, so a bounds check
    // must not wrap.
    const SCase cases[] = {
        {"truncated header", 0, 0, 8},
        {"handle table past the end", 4, 0xfffffff0u, 0},
        {"too many handles", 12, 0x7fffffffu, 0},
        {"list handle past the table", 0, 999, 0},
        {"truncated: the table is cut", 0, 0, 700},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sample.substr(0, c.length ? c.length : sample.size());
        // The 8 byte case copies nothing, so only its length is wrong. The 700 byte case is cut
        // and also gets 0 as its list handle.
        if (!c.length || c.at + 4 <= bytes.size())
            std::memcpy(&bytes[c.at], &c.value, c.length && c.length < 16 ? 0 : 4);
        ZRenderDllSDL module;
        uint8_t* buffer = Owned(bytes);
        EXPECT_EQ(module.CompactTextureBuffer(buffer, unsigned(bytes.size())), 0u);
        // A return of 0 means refused, and the bytes must be as they were. Since compaction writes
        // in place, the checks have to come before the first write.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), bytes.size()), bytes);
        // A refused buffer was never installed, so it still belongs to the test.
        delete[] buffer;
    }
    {
        // A texture list that counts more entries than its part holds.
        SCOPED_TRACE("list longer than its part");
        std::string bytes = sample;
        uint32_t listHandle, table, listOffset;
        std::memcpy(&listHandle, &bytes[0], 4);
        std::memcpy(&table, &bytes[4], 4);
        // The list is found as the module must find it: its handle picks a 16 byte table entry,
        // whose first word is the offset of the part. The part begins with its count, overwritten
        // here with 65,536.
        std::memcpy(&listOffset, &bytes[table + 16 * listHandle], 4);
        const uint32_t count = 0x10000;
        std::memcpy(&bytes[listOffset], &count, 4);
        ZRenderDllSDL module;
        uint8_t* buffer = Owned(bytes);
        EXPECT_EQ(module.CompactTextureBuffer(buffer, unsigned(bytes.size())), 0u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), bytes.size()), bytes);
        delete[] buffer;
    }
    // A file without handles holds nothing and is kept as it is.
    ZRenderDllSDL module;
    // Sixteen zero bytes are a bare header with a handle count of 0. The result is the full
    // length, 16, which keeps an empty file apart from a refused one. Installing it hands it over,
    // so there is no delete here.
    uint8_t* empty = new uint8_t[16]();
    EXPECT_EQ(module.CompactTextureBuffer(empty, 16), 16u);
    module.InstallTextureBuffer(empty, 16);
    EXPECT_EQ(module.m_lInstalledTextureCount, 0u);
}

}  // namespace
