// Picture objects sample their pictures bilinearly (32-bit colours, 8-bit and 4-bit palette
// indices) and refuse samples outside their buffers; path groups own their path's geoms.
#include "engine/foundation/reftab.h"
#include "engine/objects/zpathgroup.h"
#include "engine/objects/zpicobj.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cstring>
#include <vector>

namespace {

// Reads picture 0 through the sampler, as subclasses do.
class SPictureReader : public ZPICOBJ {
public:
    using ZPICOBJ::ZPICOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ReadPixel(const float* uv, int* out) override
    {
        // The coordinates are kept even when sampling fails, so a test can see what a caller
        // computed without adding any picture. The initial -1 lies outside the picture range and
        // shows that no call came.
        m_fU = uv[0];
        m_fV = uv[1];
        return GetSysMemPixInterpolated(uv, 0, out);
    }
    float m_fU = -1.0f;
    float m_fV = -1.0f;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SPictureReader, 0x2007E3, "ZPICOBJ")

namespace {

// Registration runs during static initialisation, before any test asks CreateGeom for the class by
// its key. The variable exists only to make the call happen.
const bool s_bRegistered = ZRegisterGeomClass<SPictureReader>();

// Builds a picture block: width and height as 16-bit values in host byte order, then the pixel
// bytes. The byte count is not compared with w and h, which lets a test build a block that is too
// short.
std::vector<uint8_t> PictureBytes(uint16_t w, uint16_t h, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &w, 2);
    std::memcpy(out.data() + 2, &h, 2);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<uint8_t> Words(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> out(words.size() * 4);
    std::memcpy(out.data(), words.data(), out.size());
    return out;
}

class Pictures : public kvntest::GeomTest {
protected:
    SPictureReader* Reader()
    {
        return static_cast<SPictureReader*>(m_pRoot->CreateGeom("Pic", SPictureReader::m_OldClassInfo.m_lKey, false));
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
    }
};

TEST_F(Pictures, InterpolatesChannelsTruncatingTowardsZero)
{
    SPictureReader* pic = Reader();
    // Each byte is blended separately and cut, not rounded: 255 * 0.5 = 127.5 gives 0x7F. In the
    // last two cases 255 * 0.001 = 0.255 gives 0, and 255 * 0.75 = 191.25 gives 0xBF, which also
    // shows that the top byte is treated as unsigned.
    EXPECT_EQ(pic->InterpolateColor32(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x7F7F7F7Fu);
    EXPECT_EQ(pic->InterpolateColor32(0x10203040u, 0x10203040u, 0.3f), 0x10203040u);
    EXPECT_EQ(pic->InterpolateColor32(0x000000FFu, 0x00000000u, 0.999f), 0x00000000u);
    EXPECT_EQ(pic->InterpolateColor32(0xFF000000u, 0x00000000u, 0.25f), 0xBF000000u);
}

TEST_F(Pictures, ThirtyTwoBitPicturesNearTheRightEdge)
{
    SPictureReader* pic = Reader();
    // 64 x 2: the colour of column c is c in the red channel and 0xFF - c in blue.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 2; ++y)
        for (uint32_t c = 0; c < 64; ++c)
            pixels.push_back((c << 16) | (0xFF - c) | (y ? 0xFF000000u : 0));
    // The first buffer added takes the palette's place, even when it is null, so the next one is
    // picture 0 to the sampler.
    ASSERT_TRUE(pic->AddPicture(nullptr, 0));   // the palette (unused for 32-bit colours)
    const std::vector<uint8_t> bytes = PictureBytes(64, 2, Words(pixels));
    ASSERT_TRUE(pic->AddPicture(bytes.data(), uint32_t(bytes.size())));
    // x = 0.999 * 64 = 63.936. Column 63 has no right-hand neighbour, so the pair moves back to 62
    // and 63 while the fraction 0.936 stays.
    const float uv[2] = {0.999f, 0.0f};
    int out[2] = {0, 12345};
    const unsigned c = unsigned(pic->GetSysMemPixInterpolated(uv, 0, out));
    // Columns 62 and 63, fx = 0.936: red 62 + 0.936 = 62.936 -> 62, blue 193 - 0.936 -> 192.
    EXPECT_EQ((c >> 16) & 0xFF, 62u);
    EXPECT_EQ(c & 0xFF, 192u);
    EXPECT_EQ(unsigned(out[0]), c);
    EXPECT_EQ(out[1], 12345) << "the second output is not written for 32-bit colours";

    // The valid range is 0 up to but not including 1. The case v = -0.01 gives row -0.02, which a
    // cast to int would turn into row 0, so the sign has to be judged before the cast.
    struct Refused {
        float u, v;
    } refused[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -0.01f}, {-0.02f, 0.0f}, {0.5f, 2.0f}};
    for (const Refused& r : refused) {
        const float at[2] = {r.u, r.v};
        EXPECT_EQ(pic->GetSysMemPixInterpolated(at, 0, nullptr), 0) << r.u << "," << r.v;
    }
    EXPECT_EQ(pic->GetSysMemPixInterpolated(uv, 1, nullptr), 0) << "no such picture";
}

TEST_F(Pictures, PaletteIndicesInEightAndFourBits)
{
    SPictureReader* pic = Reader();
    pic->m_lColorCount = 16;
    pic->m_nCount = 16;
    // Words 0 to 15 are the first table, 16 to 27 stay zero and 28 to 31 are the second. Four
    // entries are enough there because indices 0 to 15 are divided by 4.
    std::vector<uint32_t> palette(16 + 12 + 4);
    // The index is repeated in all four bytes, so a blended colour shows the blended index
    // directly.
    for (uint32_t i = 0; i < 16; ++i)
        palette[i] = i * 0x01010101u;
    for (uint32_t i = 0; i < 4; ++i)
        palette[28 + i] = 0x40u * i;   // the second table, read with index / 4
    const std::vector<uint8_t> pal = Words(palette);
    ASSERT_TRUE(pic->AddPicture(pal.data(), uint32_t(pal.size())));
    // 4 x 2, 8-bit: row 0 = 0 4 8 12, row 1 = 1 5 9 13.
    const std::vector<uint8_t> eight = PictureBytes(4, 2, {0, 4, 8, 12, 1, 5, 9, 13});
    ASSERT_TRUE(pic->AddPicture(eight.data(), uint32_t(eight.size())));
    int idx[4];
    // The 4 skips the size header. The four results are the 2 x 2 block at column 1, row 0, in the
    // order top left, top right, bottom left, bottom right.
    pic->ReadIndex4(eight.data() + 4, 1, 0, 4, &idx[0], &idx[1], &idx[2], &idx[3]);
    EXPECT_EQ((std::vector<int>{idx[0], idx[1], idx[2], idx[3]}), (std::vector<int>{4, 8, 5, 9}));
    const float uv[2] = {0.375f, 0.0f};   // x = 1.5
    int out[2] = {0, 0};
    // Halfway between indices 4 and 8 is 6 in every byte. With v = 0 row 1 has no share; it would
    // have pulled the value toward 7.
    EXPECT_EQ(pic->GetSysMemPixInterpolated(uv, 0, out), 0x06060606);
    EXPECT_EQ(out[1], 0x60) << "second-table entries 4 / 4 and 8 / 4 (0x40, 0x80) halfway";

    // 4-bit: row bytes 0x12 0x34 (pixels 1 2 3 4), 0x56 0x78.
    pic->m_nIndexMode = 1;
    const std::vector<uint8_t> four = PictureBytes(4, 2, {0x12, 0x34, 0x56, 0x78});
    ASSERT_TRUE(pic->AddPicture(four.data(), uint32_t(four.size())));
    // The fourth argument is still 4 although a row now takes two bytes, so it counts pixels and
    // not bytes.
    pic->ReadIndex4(four.data() + 4, 1, 0, 4, &idx[0], &idx[1], &idx[2], &idx[3]);
    EXPECT_EQ((std::vector<int>{idx[0], idx[1], idx[2], idx[3]}), (std::vector<int>{2, 3, 6, 7}))
        << "odd x: the low nibble of one byte and the high nibble of the next";
    pic->ReadIndex4(four.data() + 4, 2, 0, 4, &idx[0], &idx[1], &idx[2], &idx[3]);
    EXPECT_EQ((std::vector<int>{idx[0], idx[1], idx[2], idx[3]}), (std::vector<int>{3, 4, 7, 8}));
    // Pixels 2 and 3 blend to 2.5, which is cut to 2. The 4-bit block is picture 1, and the index
    // mode belongs to the whole object, so it must be set back before 8-bit pictures are read
    // again.
    EXPECT_EQ(pic->GetSysMemPixInterpolated(uv, 1, nullptr), 0x02020202);

    // Refused: an index past the palette, a short buffer, a picture narrower than 2.
    pic->m_nIndexMode = 0;
    const std::vector<uint8_t> far = PictureBytes(2, 2, {200, 0, 0, 0});
    const std::vector<uint8_t> shortBuffer = PictureBytes(4, 2, {1, 2, 3});
    const std::vector<uint8_t> narrow = PictureBytes(1, 4, {1, 2, 3, 4});
    // AddPicture takes all three blocks; the refusal comes only when they are sampled. They become
    // pictures 2, 3 and 4 after the two good ones.
    for (const auto* p : {&far, &shortBuffer, &narrow})
        ASSERT_TRUE(pic->AddPicture(p->data(), uint32_t(p->size())));
    const float zero[2] = {0.0f, 0.0f};
    for (int picture : {2, 3, 4})
        EXPECT_EQ(pic->GetSysMemPixInterpolated(zero, picture, nullptr), 0) << picture;
}

TEST_F(Pictures, GlobalPointsMapOverTheSize)
{
    SPictureReader* pic = Reader();
    const float size[3] = {8, 4, 1};
    pic->SetSize(size);
    const float at[3] = {10, 20, 30};
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // rows z, y, x
    pic->SetRootTM(identity, at);
    EXPECT_EQ(pic->ReadGlobalPixel(at, nullptr), 0) << "no pictures";
    EXPECT_FLOAT_EQ(pic->m_fU, 0.5f);
    EXPECT_FLOAT_EQ(pic->m_fV, 0.5f);
    // The size works as a half extent around the position: u = (18 - 10) / 16 + 0.5 = 1 and v =
    // (16 - 20) / 8 + 0.5 = 0.
    const float corner[3] = {18, 16, 30};
    pic->ReadGlobalPixel(corner, nullptr);
    EXPECT_FLOAT_EQ(pic->m_fU, 1.0f);
    EXPECT_FLOAT_EQ(pic->m_fV, 0.0f);
    const float scale[3] = {2, 3, 4};
    pic->SetDrawScale(scale);
    EXPECT_EQ(pic->m_vDrawScale[2], 4.0f);
}

TEST_F(Pictures, PathGroupsHideAndOwnTheirPathGeoms)
{
    auto* group = static_cast<ZPATHGROUP*>(m_pRoot->CreateGeom("Path", ZPATHGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsA<ZGROUP>());
    group->ClassInit();
    EXPECT_TRUE(group->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    kvntest::STestGeom* member = Object(group, "Member");
    // A and B are children of the root and tied to the group only by their references in its path,
    // while Member is a real child. That separates what RemovePath deletes from what it leaves.
    kvntest::STestGeom* a = Object(m_pRoot, "A");
    kvntest::STestGeom* b = Object(m_pRoot, "B");
    group->m_pPath->Add(a->GetRef());
    group->m_pPath->Add(b->GetRef());
    group->CreatePath();
    EXPECT_EQ(group->m_pPath->Count(), 2) << "creating a path changes nothing";
    // The references are read now because a and b dangle once RemovePath has deleted their geoms.
    const unsigned long refA = a->GetRef();
    const unsigned long refB = b->GetRef();
    group->RemovePath();
    EXPECT_EQ(group->m_pPath->Count(), 0);
    EXPECT_EQ(ZGEOM::RefToPtr(refA), nullptr);
    EXPECT_EQ(ZGEOM::RefToPtr(refB), nullptr);
    EXPECT_EQ(ZGEOM::RefToPtr(member->GetRef()), member) << "members stay";

    kvntest::STestGeom* c = Object(m_pRoot, "C");
    const unsigned long refC = c->GetRef();
    group->m_pPath->Add(refC);
    group->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(refC), nullptr) << "destruction deletes the path's geoms";
}

}  // namespace
