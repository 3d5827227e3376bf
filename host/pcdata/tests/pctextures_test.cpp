// PC texture members written by the scene kit (pctexturemember.py), converted into console
// texture files, and the PCTX blocks decoded; DXT levels against python3-pil's decoder.
#include "host/pcdata/pctextures.h"

#include "engine/foundation/lebytes.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// The JSON goes to the script on its standard input, and the member is read back from a file in
// the temporary folder. A script failure is recorded with its error text, and the caller goes on
// with whatever was read.
std::string KitMember(const std::string& json)
{
    TempDir dir;
    SProcessOptions options;
    options.input = json;
    SProcessResult r = RunPython({FixturePath("scenekit/pctexturemember.py"), dir / "kit.tex"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ReadFile(dir / "kit.tex", &member);
    return member;
}

// The pointer looks into the string itself, so it is valid only while that string lives and is not
// changed.
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The converted file, or an empty string with the report's message.
std::string Convert(const std::string& member, SPcTexturesReport* report)
{
    // The converter hands over a malloc block, which is copied and freed here. On a refusal it
    // leaves a null pointer, so the early return has nothing to free.
    uint8_t* out = nullptr;
    size_t size = 0;
    if (!PcConvertTextures(Bytes(member), member.size(), &out, &size, report))
        return {};
    std::string file(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return file;
}

// Reads a little-endian word at a byte offset, which need not be aligned. The four bytes must lie
// inside the string.
uint32_t At(const std::string& s, size_t offset)
{
    return ReadLE32(s.data() + offset);
}

// Offset and length of `handle` in a converted file.
void Handle(const std::string& f, uint32_t handle, uint32_t* offset, uint32_t* length)
{
    // The word at 4 is the start of the handle table, whose entries are 16 bytes. With the table
    // at 32, handle 1 is read at 48.
    const size_t e = At(f, 4) + 16 * size_t(handle);
    *offset = At(f, e);
    *length = At(f, e + 4);
    EXPECT_EQ(At(f, e + 8), 1u);
}

// The decoded level of the texture `id` of a converted file.
std::vector<uint8_t> DecodeOf(std::string& f, unsigned id, unsigned level)
{
    // The record and block pointers below look into f, so the string must not change while they
    // are in use.
    uint8_t* file = reinterpret_cast<uint8_t*>(f.data());
    const uint8_t* r = PcTexturesFindRecord(file, f.size(), id);
    // A missing record, a refused block and a failed decode all give an empty vector, which
    // callers notice by its size.
    if (!r)
        return {};
    uint32_t offset, length;
    // The record holds the block's handle at 76, its length at 56 and its format word at 52. The
    // length must agree with the one in the handle table.
    Handle(f, ReadLE32(r + 76), &offset, &length);
    EXPECT_EQ(length, ReadLE32(r + 56));
    const SPcTextureBlock* b = PcTextureBlock(ReadLE32(r + 52), file + offset, length);
    if (!b)
        return {};
    // Sizes halve with each level but stop at 1: a 5 x 3 texture has a level 2 of 1 x 1, though 3
    // >> 2 is 0.
    const unsigned w = std::max(PcTextureBlockWidth(b) >> level, 1u), h = std::max(PcTextureBlockHeight(b) >> level, 1u);
    // The fill makes a byte that the decoder does not write stand out as 0xCD, where a zero could
    // pass for transparent black.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0xCD);
    if (!PcTextureDecodeLevel(b, level, rgba.data()))
        return {};
    return rgba;
}

// These must be the bytes the kit writes for a texture given without data. For id 1 and level 0,
// byte 0 is 11, byte 1 is 48, and byte 7 is 270 & 0xFF = 14.
uint8_t Pattern(unsigned id, unsigned level, size_t i)
{
    return static_cast<uint8_t>((i * 37 + id * 11 + level * 5) & 0xFF);
}

TEST(PcTextures, EmptyTableGivesHeaderListAndTwoHandles)
{
    SPcTexturesReport report;
    const std::string f = Convert(KitMember("[]"), &report);
    // 64 bytes are a header of 16, a list of 16 and two handle entries of 16 each. The word at 8
    // is the end of the table, which is also the end of the file.
    ASSERT_EQ(f.size(), 64u) << report.szError;
    EXPECT_EQ(At(f, 0), 1u);    // texture list handle
    EXPECT_EQ(At(f, 4), 32u);   // handle table
    EXPECT_EQ(At(f, 8), 64u);
    EXPECT_EQ(At(f, 12), 2u);
    EXPECT_EQ(At(f, 16), 0u);   // no records
    uint32_t offset, length;
    // Handle 0 covers the header itself and handle 1 the texture list. The empty list has one
    // word, the count, but still takes 16 bytes.
    Handle(f, 0, &offset, &length);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(length, 16u);
    Handle(f, 1, &offset, &length);
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(report.lOutputSize, 64u);
}

TEST(PcTextures, AllSixFormatsWithFramesFacesAndNames)
{
    const std::string member = KitMember(R"([
        {"id": 1, "format": "DXT1", "width": 8, "height": 8, "levels": 2, "name": "characters/guard/guard_face_02"},
        {"id": 2, "format": "DXT3", "width": 5, "height": 3},
        {"id": 3, "format": "RGBA", "width": 4, "height": 2, "levels": 3, "frames": [1, 3000, 9, 2]},
        {"id": 4, "format": "I8", "width": 3, "height": 3, "faces": [1, 2, 3, 4, 5, 4000]},
        {"id": 5, "format": "U8V8", "width": 2, "height": 2, "flags": 64, "name": "Bump"},
        {"id": 6, "format": "PALN", "width": 4, "height": 1, "flags": 64, "data": ["00030205"]},
        {"id": 7, "format": "DXT1", "width": 1, "height": 1}
    ])");
    const std::string quiet = Convert(member, nullptr);   // the report may be left out
    SPcTexturesReport report;
    std::string f = Convert(member, &report);
    EXPECT_EQ(quiet, f);
    ASSERT_FALSE(f.empty()) << report.szError;
    EXPECT_EQ(report.lTextures, 7u);
    // Indexed by format number. DXT1 is 1 and counts twice, for textures 1 and 7; the other five
    // formats occur once, and nothing has number 0.
    const uint32_t formats[7] = {0, 2, 1, 1, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(report.alFormats[i], formats[i]) << i;
    // Two levels for texture 1, three for texture 3 and one for each of the other five.
    EXPECT_EQ(report.lLevels, 10u);
    EXPECT_EQ(report.lNormalMaps, 1u);   // the palette texture's flag is not a normal map
    EXPECT_EQ(report.lAnimated, 1u);
    EXPECT_EQ(report.lBadFrames, 2u);    // 3000 and the absent 9
    EXPECT_EQ(report.lCubeMaps, 1u);
    // DXT sizes are whole 4 x 4 blocks: the 5 x 3 DXT3 texture takes two blocks of 16 bytes and
    // the 1 x 1 DXT1 texture a full 8. The palette texture counts 4 indices and 16 bytes of
    // colours.
    EXPECT_EQ(report.lTexelBytes, (32u + 8) + 32 + (32 + 8 + 4) + 9 + 8 + (4 + 16) + 8);
    EXPECT_EQ(report.lOutputSize, f.size());
    // Header and list, two handles per texture, and one for the frame list of texture 3. The cube
    // map's face list lies inside its block and needs no handle.
    EXPECT_EQ(At(f, 12), 2u + 2 * 7 + 1);
    EXPECT_EQ(At(f, 8), f.size());

    uint8_t* file = reinterpret_cast<uint8_t*>(f.data());
    const uint8_t* r = PcTexturesFindRecord(file, f.size(), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReadLE16(r), 8u);
    EXPECT_EQ(ReadLE16(r + 2), 8u);
    // The name field runs from byte 20 to 43, so 23 characters and a terminator fit. A longer name
    // loses its beginning and keeps its end.
    EXPECT_STREQ(reinterpret_cast<const char*>(r + 20), "ers/guard/guard_face_02");
    // The upper half, 0x5043, marks a PC texture and the lower half is the format number, here 1
    // for DXT1.
    EXPECT_EQ(ReadLE32(r + 52), 0x50430001u);
    // 0x3F800000 is the float 1.0.
    EXPECT_EQ(ReadLE32(r + 60), 0x3F800000u);
    EXPECT_EQ(ReadLE32(r + 68), 0xB0000000u);
    EXPECT_EQ(ReadLE32(r + 80), 1u);
    // Byte 84 is the number of levels; texture 3 shows 3 there.
    EXPECT_EQ(r[84], 2);
    // The block's handle is stored twice in the record, and both copies must agree.
    EXPECT_EQ(ReadLE32(r + 44), ReadLE32(r + 76));
    uint32_t offset, length;
    Handle(f, ReadLE32(r + 44), &offset, &length);
    // 128 + 40 is 168, and rounding up to a multiple of 16 gives 176.
    EXPECT_EQ(length, 128u + 48);   // 32 + 8 texel bytes, padded
    // From byte 32 of the block come pairs of offset and length, one per level. Offsets count from
    // the start of the block, and level 1 follows level 0 directly at 128 + 32 = 160.
    EXPECT_EQ(At(f, offset + 32), 128u);
    EXPECT_EQ(At(f, offset + 36), 32u);
    EXPECT_EQ(At(f, offset + 40), 160u);
    EXPECT_EQ(At(f, offset + 44), 8u);
    // Compressed texels are copied unchanged, so they can be compared without decoding.
    for (size_t i = 0; i < 32; ++i)
        ASSERT_EQ(uint8_t(f[offset + 128 + i]), Pattern(1, 0, i)) << i;

    r = PcTexturesFindRecord(file, f.size(), 5);
    ASSERT_NE(r, nullptr);
    // A name that fits is kept whole.
    EXPECT_STREQ(reinterpret_cast<const char*>(r + 20), "Bump");
    EXPECT_EQ(ReadLE32(r + 68), 0x30002000u);

    // The frame list: the absent ids become the texture's own.
    r = PcTexturesFindRecord(file, f.size(), 3);
    ASSERT_NE(r, nullptr);
    Handle(f, ReadLE32(r + 48), &offset, &length);
    // A count and four ids are 20 bytes, padded to 32.
    EXPECT_EQ(length, 32u);
    // The first word is the count. Ids 3000 and 9 are not in the member, so both become 3, while 1
    // and 2 stay.
    const uint32_t frames[5] = {4, 1, 3, 3, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(f, offset + 4 * i), frames[i]) << i;
    EXPECT_EQ(PcTexturesFindRecord(file, f.size(), 3)[84], 3);

    // The face list of the cube map.
    r = PcTexturesFindRecord(file, f.size(), 4);
    ASSERT_NE(r, nullptr);
    // No frame list is attached. The faces are found through the word at 28 of the block instead.
    EXPECT_EQ(ReadLE32(r + 48), 0u);
    Handle(f, ReadLE32(r + 44), &offset, &length);
    EXPECT_EQ(length, 176u);   // 128 + 9 + 24
    // The face list follows the 9 texel bytes directly, at 128 + 9 = 137. That is not a multiple
    // of 4, so its words have to be read bytewise.
    const uint32_t faces = At(f, offset + 28);
    EXPECT_EQ(faces, 137u);
    // Face id 4000 is absent and becomes 4, the texture's own id.
    const uint32_t expected[6] = {1, 2, 3, 4, 5, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(f, offset + faces + 4 * i), expected[i]) << i;

    // Levels of the copied formats decode to the member's bytes.
    std::vector<uint8_t> rgba = DecodeOf(f, 3, 1);
    // Level 1 of the 4 x 2 texture is 2 x 1, so 8 bytes, and they come out in the order the member
    // stores them.
    ASSERT_EQ(rgba.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(rgba[i], Pattern(3, 1, i)) << i;
    rgba = DecodeOf(f, 4, 0);
    ASSERT_EQ(rgba.size(), 36u);
    // The single intensity byte is looked for in the third channel, and alpha must be opaque
    // because the format stores none.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(rgba[4 * i + 2], Pattern(4, 0, i));
        EXPECT_EQ(rgba[4 * i + 3], 255);
    }
    // The default palette has four colours; index 5 decodes to transparent black.
    rgba = DecodeOf(f, 6, 0);
    ASSERT_EQ(rgba.size(), 16u);
    const uint8_t palette[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}};
    // The four bytes given as data for texture 6, read as palette indices.
    const uint8_t indices[4] = {0, 3, 2, 5};
    for (size_t i = 0; i < 4; ++i) {
        // Index 5 lies past the four colours, so it is compared with zeros and must not be used to
        // read the palette here.
        const uint8_t index = indices[i];
        const uint8_t zero[4] = {};
        EXPECT_EQ(std::memcmp(rgba.data() + 4 * i, index < 4 ? palette[index] : zero, 4), 0) << i;
    }
    // The stored 4 x 4 block is cut down to the one pixel the texture has.
    EXPECT_EQ(DecodeOf(f, 7, 0).size(), 4u);
    EXPECT_EQ(PcTexturesFindRecord(file, f.size(), 8), nullptr);
}

// Each broken record is refused with its message; the member has textures 1 and 2.
TEST(PcTextures, BrokenMembersAreRefusedWithTheirMessage)
{
    const std::string good = KitMember(R"([
        {"id": 1, "format": "DXT1", "width": 4, "height": 4, "name": "a", "flags": 256},
        {"id": 2, "format": "I8", "width": 2, "height": 2}
    ])");
    // The first table starts at 16, and its second word is the offset of texture 1's record.
    const uint32_t rec = At(good, 16 + 4);
    // The second table starts at 16 + 8192 = 0x2010, and its second word is the offset of texture
    // 1's frame list. Texture 1 has none, so a case can put an offset here.
    const uint32_t extra = 16 + 8192 + 4;
    // Each case overwrites one value. Texture 1's record is 36 bytes, the name with its terminator
    // 2, a level size 4 and 8 texel bytes: 50 in all. A size of 37 cuts off the terminator, 41 is
    // one short of the level header, 49 one short of the texels, and 54 leaves 4 over.
    struct SCase {
        size_t m_Offset;
        uint32_t m_Value;
        const char* m_pszError;
    } cases[] = {
        {0, 0x7FFFFFF0, "tables at 0x7ffffff0 and 0x2010 are outside the member"},
        {16 + 4, 0x7FFFFFF0, "texture 1: record at 0x7ffffff0 is outside the member"},
        {rec + 8, 0x44585433, "texture 1: the two FourCCs differ (0x44585433)"},
        {rec + 12, 2, "texture 1: record says id 2"},
        {rec + 16, 4097, "texture 1: size or mip count out of range (1 levels)"},
        {rec + 20, 13, "texture 1: size or mip count out of range (13 levels)"},
        {rec, 0x100000, "texture 1: record size 0x100000 runs past the member"},
        {rec, 37, "texture 1: name is not terminated inside its record (37)"},
        {rec + 38, 9, "texture 1: level size 9, the format needs 8"},
        {rec, 36 + 2 + 4 + 8 + 4, "texture 1: 4 bytes left over in its record"},
        {rec, 36 + 2 + 4 + 7, "texture 1: level 0 is outside its record"},
        {rec, 36 + 2 + 3, "texture 1: level 0 header is outside its record"},
        {extra, 0x7FFFFFF0, "texture 1: frame list at 0x7ffffff0 is outside the member"},
        {extra, 16 + 8, "texture 1: frame list of 16 entries does not fit"},
    };
    for (const SCase& c : cases) {
        // Every case starts from a fresh copy, so one broken value cannot affect the next.
        std::string member = good;
        uint8_t* p = reinterpret_cast<uint8_t*>(member.data()) + c.m_Offset;
        // Just two bytes are written here, 0x01 and 0x10 for 4097. The two that follow, before the
        // mip count at rec + 20, keep their value, so a single size is out of range.
        if (c.m_Offset == rec + 16) {
            p[0] = c.m_Value & 0xFF;
            p[1] = c.m_Value >> 8;
        } else {
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<uint8_t>(c.m_Value >> (8 * i));
        }
        if (c.m_Offset == extra && c.m_Value == 16 + 8) {
            // A frame list of 16 entries at offset 24 (the record table's first words) runs
            // into nothing harmful, so point it at the member's last 8 bytes instead.
            const uint32_t at = static_cast<uint32_t>(member.size() - 8);
            // The first write points the frame list at the last 8 bytes, and the second stores a
            // count of 16 there. Four bytes remain after the count where 16 entries need 64, so
            // the list cannot fit.
            for (int i = 0; i < 4; ++i) {
                p[i] = static_cast<uint8_t>(at >> (8 * i));
                member[at + i] = static_cast<char>(i == 0 ? 16 : 0);
            }
        }
        SPcTexturesReport report;
        // Both outputs start with values other than null and 0, which shows that a refusal resets
        // them.
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        size_t size = 1;
        EXPECT_FALSE(PcConvertTextures(Bytes(member), member.size(), &out, &size, &report)) << c.m_pszError;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_STREQ(report.szError, c.m_pszError);
    }
    SPcTexturesReport report;
    uint8_t* out = nullptr;
    size_t size = 0;
    // The data is good but the stated length is 8, so the length alone must cause the refusal.
    EXPECT_FALSE(PcConvertTextures(Bytes(good), 8, &out, &size, &report));
    EXPECT_STREQ(report.szError, "member of 8 bytes is out of range");
    // A frame count of 0xFFFFFFFF is no list.
    std::string member = good + std::string(4, '\xFF');
    // The offset of texture 1's frame list is set to the old end of the member, where the four
    // 0xFF bytes were just appended. The member still converts, and the texture does not count as
    // animated.
    for (int i = 0; i < 4; ++i)
        member[extra + i] = static_cast<char>(good.size() >> (8 * i));
    EXPECT_FALSE(Convert(member, &report).empty()) << report.szError;
    EXPECT_EQ(report.lAnimated, 0u);
}

// DXT1 and DXT3 levels decode as python3-pil decodes the same blocks wrapped as DDS.
TEST(PcTextures, DxtMatchesPil)
{
    TempDir dir;
    // The seed is fixed, so the blocks are the same on each run. Two textures consist of whole
    // blocks; the two of 5 x 3 take 2 x 1 blocks and must be cropped to 15 pixels, or 60 bytes.
    const std::string program = R"(
import io, json, random, struct, sys
sys.path.insert(0, sys.argv[1])
import pctexturemember as T
from PIL import Image
rng = random.Random(29)
textures = []
for tid, fmt, w, h in ((1, 'DXT1', 16, 16), (2, 'DXT3', 12, 8), (3, 'DXT1', 5, 3), (4, 'DXT3', 5, 3)):
    size = T.level_size(fmt, w, h)
    textures.append({'id': tid, 'format': fmt, 'width': w, 'height': h,
                     'data': [bytes(rng.randrange(256) for _ in range(size)).hex()]})
open(sys.argv[2] + '/kit.tex', 'wb').write(T.member(textures))
for t in textures:
    data = bytes.fromhex(t['data'][0])
    pf = struct.pack('<II4s20x', 32, 4, t['format'].encode())
    head = struct.pack('<4sIIIIIII44x', b'DDS ', 124, 0x81007, t['height'], t['width'], len(data), 0, 1)
    dds = head + pf + struct.pack('<I16x', 0x1000)
    img = Image.open(io.BytesIO(dds + data)).convert('RGBA')
    open('%s/%d.rgba' % (sys.argv[2], t['id']), 'wb').write(img.tobytes())
)";
    SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir.path()});
    // Nothing below can be compared without the files the script writes, so a failure stops the
    // test here.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ASSERT_TRUE(ReadFile(dir / "kit.tex", &member));
    SPcTexturesReport report;
    std::string f = Convert(member, &report);
    ASSERT_FALSE(f.empty()) << report.szError;
    for (unsigned id = 1; id <= 4; ++id) {
        std::string oracle;
        ASSERT_TRUE(ReadFile(dir / (std::to_string(id) + ".rgba"), &oracle));
        const std::vector<uint8_t> rgba = DecodeOf(f, id, 0);
        // The sizes must match before memcmp, which reads as many bytes as the expected image has
        // from both.
        ASSERT_EQ(rgba.size(), oracle.size()) << id;
        EXPECT_EQ(std::memcmp(rgba.data(), oracle.data(), oracle.size()), 0) << id;
    }
}

// A PCTX block built by hand, as the converter lays it out.
std::vector<uint8_t> Block(uint32_t format, unsigned w, unsigned h, uint32_t flags, const std::vector<uint8_t>& level)
{
    // The block is padded to a multiple of 16, so 8 texel bytes give 144 rather than 136. The
    // level size stored at 36 stays without the padding.
    std::vector<uint8_t> b((128 + level.size() + 15) & ~size_t(15));
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Stored low byte first, this word reads PCTX.
    put(0, 0x58544350);
    put(4, format);
    // Width is in the low half and height in the high half: 4 x 4 gives 0x00040004.
    put(8, w | h << 16);
    put(12, 1);
    put(16, flags);
    // The table entry of the one level: its texels start at 128, right after the header.
    put(32, 128);
    put(36, static_cast<uint32_t>(level.size()));
    std::memcpy(b.data() + 128, level.data(), level.size());
    return b;
}

TEST(PcTextures, DecodeEdgesAndBlockChecks)
{
    // DXT1 with c0 <= c1: index 2 is the average, index 3 transparent black.
    std::vector<uint8_t> b = Block(1, 4, 4, 0, {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4});
    // The two colours are black, 0x0000, and white, 0xFFFF. The byte 0xE4 holds the indices 0, 1,
    // 2, 3 from its lowest bits up, so a single row shows all four cases.
    const SPcTextureBlock* block = PcTextureBlock(0x50430001, b.data(), b.size());
    ASSERT_NE(block, nullptr);
    uint8_t rgba[64];
    ASSERT_TRUE(PcTextureDecodeLevel(block, 0, rgba));
    // Index 2 is (0 + 255) / 2, rounded down to 127.
    const uint8_t row[16] = {0, 0, 0, 255, 255, 255, 255, 255, 127, 127, 127, 255, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(rgba, row, 16), 0);
    // The block has one level, so level 1 is refused.
    EXPECT_FALSE(PcTextureDecodeLevel(block, 1, rgba));

    // A U8V8 normal-map texel (128, 128) points straight out.
    b = Block(5, 1, 1, 0x40, {128, 128});
    // Assigning to b replaces the bytes that the old block pointer looked into, so the pointer has
    // to be fetched again.
    block = PcTextureBlock(0x50430005, b.data(), b.size());
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(PcTextureIsNormalMap(block));
    ASSERT_TRUE(PcTextureDecodeLevel(block, 0, rgba));
    EXPECT_EQ(rgba[0], 128);
    EXPECT_EQ(rgba[1], 128);
    // With x and y near zero, nearly the whole length of the normal is left for z, which gives
    // 255.
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[3], 255);
    // Without the flag it is grey and alpha.
    b = Block(5, 1, 1, 0, {10, 200});
    // A length of 0 is accepted for a block whose pointer is not null, unlike the too short
    // lengths 100 and 135 below.
    ASSERT_TRUE(PcTextureDecodeLevel(PcTextureBlock(0x50430005, b.data(), 0), 0, rgba));
    EXPECT_EQ(rgba[2], 10);
    EXPECT_EQ(rgba[3], 200);

    b = Block(1, 4, 4, 0, std::vector<uint8_t>(8));
    EXPECT_EQ(PcTextureBlock(0x00000001, b.data(), b.size()), nullptr);   // not a PC word
    EXPECT_EQ(PcTextureBlock(0x50430002, b.data(), b.size()), nullptr);   // other format
    EXPECT_EQ(PcTextureBlock(0x50430001, b.data(), 100), nullptr);        // under 128
    EXPECT_EQ(PcTextureBlock(0x50430001, b.data(), 135), nullptr);        // level runs past
    // 128 + 8 = 136 is the exact end of the level, so this length is enough and 135 is not. The
    // padding after it is not required.
    EXPECT_NE(PcTextureBlock(0x50430001, b.data(), 136), nullptr);
    EXPECT_EQ(PcTextureBlock(0x50430001, nullptr, 0), nullptr);
    EXPECT_EQ(PcTextureLevelSize(1, 1, 1), 8u);
    // 5 x 3 pixels need two blocks of 16 bytes, as a partly used block counts in full.
    EXPECT_EQ(PcTextureLevelSize(2, 5, 3), 32u);
    // An unknown format number gives size 0.
    EXPECT_EQ(PcTextureLevelSize(7, 4, 4), 0u);
}

TEST(PcTextures, AppendRgbaOnceAndLeaveTheFileAloneOnRefusal)
{
    SPcTexturesReport report;
    const std::string converted =
        Convert(KitMember(R"([{"id": 1, "format": "I8", "width": 2, "height": 2, "frames": [1]}])"), &report);
    ASSERT_FALSE(converted.empty()) << report.szError;
    // The file is passed as a pointer to a malloc block because a successful append can replace
    // both the pointer and the size.
    size_t size = converted.size();
    uint8_t* file = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(file, converted.data(), size);
    // The levels follow one another without gaps: 4 x 2 pixels are 32 bytes and 2 x 1 are 8,
    // together 40.
    std::vector<uint8_t> rgba((4 * 2 + 2 * 1) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 3);
    ASSERT_TRUE(PcTexturesAppendRgba(&file, &size, 9, "button_icon", 4, 2, 2, rgba.data()));
    // This copy serves for the checks and is also the reference for the unchanged file later.
    std::string f(reinterpret_cast<const char*>(file), size);
    EXPECT_EQ(At(f, 8), size);
    // Five handles before, for header, list, the old texture's two and its frame list, and two
    // more for the new texture.
    EXPECT_EQ(At(f, 12), 3u + 2 + 2);
    // The texture list has the last of the seven handles, 6, so it comes after the new texture's
    // handles.
    EXPECT_EQ(At(f, 0), 6u);
    std::vector<uint8_t> level = DecodeOf(f, 9, 1);
    ASSERT_EQ(level.size(), 8u);
    // Level 1 starts 32 bytes into the input, right after level 0.
    EXPECT_EQ(std::memcmp(level.data(), rgba.data() + 32, 8), 0);
    EXPECT_EQ(DecodeOf(f, 1, 0).size(), 16u);   // the old texture is still there
    EXPECT_STREQ(reinterpret_cast<const char*>(PcTexturesFindRecord(file, size, 9) + 20), "button_icon");

    // The same id again, an id that is there, and bad sizes: refused, nothing changes.
    uint8_t* const before = file;
    // The pointer is compared as well as the size and the bytes, so a refusal may not even move
    // the file to a new block.
    const size_t sizeBefore = size;
    EXPECT_FALSE(PcTexturesAppendRgba(&file, &size, 9, "again", 4, 2, 1, rgba.data()));
    EXPECT_FALSE(PcTexturesAppendRgba(&file, &size, 1, "again", 4, 2, 1, rgba.data()));
    // Id 0 is not accepted for a texture.
    EXPECT_FALSE(PcTexturesAppendRgba(&file, &size, 0, "zero", 4, 2, 1, rgba.data()));
    EXPECT_FALSE(PcTexturesAppendRgba(&file, &size, 10, "wide", 4097, 1, 1, rgba.data()));
    EXPECT_FALSE(PcTexturesAppendRgba(&file, &size, 10, "levels", 4, 2, 13, rgba.data()));
    EXPECT_EQ(file, before);
    EXPECT_EQ(size, sizeBefore);
    EXPECT_EQ(std::memcmp(file, f.data(), size), 0);
    // A file that does not end with the list and the table is refused.
    uint8_t* shorter = file;
    // Cutting 16 bytes removes the last handle entry, while the header still gives the full size.
    // The refusal leaves the memory alone, so file stays usable although shorter points to the
    // same block.
    size_t cut = size - 16;
    EXPECT_FALSE(PcTexturesAppendRgba(&shorter, &cut, 10, "cut", 4, 2, 1, rgba.data()));
    // 15 bytes cannot hold the header of 16, so the lookup has to stop before reading the table's
    // position.
    EXPECT_EQ(PcTexturesFindRecord(file, 15, 9), nullptr);
    EXPECT_EQ(PcTexturesFindRecord(file, size - 16, 9), nullptr);
    std::free(file);
}

}  // namespace
}  // namespace kvntest
