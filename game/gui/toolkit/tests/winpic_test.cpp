// Pictures over picture resources (shown in place, damaged ones show nothing), texture
// coordinates and mirrors and how they survive a save, and the grouping of quads by texture.
#include "game/gui/toolkit/picresource.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/winfaces.h"
#include "game/gui/toolkit/winpic.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/cameraspace.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace {

using kvntest::GuiTest;

// A resource of the quads (each with u0 u1 v0 v1 = 0.1 0.2 0.3 0.4 plus its index / 100) and
// the arrays {count, second word, first}; the prims are sprite arrays of textures 3, 4, ...
std::string PicResource(ZPrimControlBase* prims, unsigned quads, const std::vector<SPicArrayRecord>& arrays)
{
    // Layout, in order: a 4-byte head whose first half is the quad count, the quads, a second
    // 4-byte head with the array count, one 4-byte prim id per array, then the records. Three
    // quads of 40 bytes put the second head at offset 124 and the first prim id at 128.
    std::string s(4, '\0');
    const uint16_t e = uint16_t(quads);
    std::memcpy(&s[0], &e, 2);
    for (unsigned i = 0; i < quads; ++i) {
        const float f = float(i) / 100.0f;
        SSpriteArrayElementUV q{{float(i * 10), 0, 0}, 0.1f + f, 0.2f + f, 0.3f + f, 0.4f + f, 8, 8, 0xFFFFFFFF};
        s.append(reinterpret_cast<const char*>(&q), sizeof q);
    }
    std::string a(4, '\0');
    const uint16_t n = uint16_t(arrays.size());
    std::memcpy(&a[0], &n, 2);
    s += a;
    for (unsigned i = 0; i < arrays.size(); ++i) {
        // Only the ids go into the bytes, in array order, so array i of a picture ends up with
        // texture 3 + i.
        const uint32_t prim = prims->CreateSpriteArray(uint16_t(3 + i), 0x16C010 | 0xC000, 5, false);
        s.append(reinterpret_cast<const char*>(&prim), 4);
    }
    for (const SPicArrayRecord& r : arrays)
        s.append(reinterpret_cast<const char*>(&r), sizeof r);
    return s;
}

class WinPictures : public GuiTest {
protected:
    uint32_t AddResource(const std::string& bytes)
    {
        return m_pStore->AddPrimDataUnique(bytes.data(), unsigned(bytes.size()), false);
    }
    // Flattens the quads to u0, u1, v0, v1 each, so quad k starts at index 4 * k and index 7 is
    // the v1 of quad 1. The values are copied out because Mirror and SetUV change the quads where
    // they lie.
    static std::vector<float> Coords(const ZWINOBJ* o)
    {
        std::vector<float> out;
        for (unsigned i = 0; i < o->m_nElements; ++i) {
            const SSpriteArrayElementUV& e = o->m_pElements[i];
            out.insert(out.end(), {e.m_fU0, e.m_fU1, e.m_fV0, e.m_fV1});
        }
        return out;
    }
};

TEST_F(WinPictures, AResourceIsShownInPlace)
{
    // Three quads in two arrays: the first takes quads 0 and 1, the second quad 2. The words 77
    // and 78 differ so that mixed-up records would be noticed.
    const uint32_t prim = AddResource(PicResource(m_pStore, 3, {{2, 77, 0}, {1, 78, 2}}));
    // Read before the picture exists, so its array table is not counted and has to be gone again
    // when the test ends.
    const uint32_t blocks = m_pRender->Draw()->m_lSpriteBlocks;
    auto* pic = Make<ZWINPIC>(m_pRoot, "Picture");
    pic->SetPicResourcePrim(0);
    EXPECT_EQ(pic->m_nSpriteArrays, 0) << "0 changes nothing";
    pic->SetPicResourcePrim(prim);
    ASSERT_EQ(pic->m_nSpriteArrays, 2);
    EXPECT_EQ(pic->m_nElements, 3);
    EXPECT_TRUE(pic->m_nFlags & ZWINOBJ::kFlagStaticSprites);
    EXPECT_EQ(static_cast<void*>(pic->m_pElements), static_cast<void*>(PrimBlock(prim) + 4)) << "in place";
    EXPECT_EQ(pic->m_pSpriteArrays[0].m_lCount, 2u);
    EXPECT_EQ(pic->m_pSpriteArrays[0].m_lFlags, 77u);
    EXPECT_EQ(pic->m_pSpriteArrays[1].m_pElements, pic->m_pElements + 2);
    EXPECT_EQ(pic->GetTexture(1), 4);
    // It draws its two arrays with the resource's prims.
    kvntest::SRecordingDrawBuffer buffer;
    ZCameraSpace space;
    space.m_fProjFactor = 256.0f;
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {10, 10, 0};
    pic->Draw(&buffer, &space, identity, at);
    ASSERT_EQ(buffer.m_Calls.size(), 2u);
    EXPECT_EQ(uint32_t(buffer.m_Calls[1].id), pic->m_pPrimList[1]);
    // Damaged resources show nothing.
    const std::string good = PicResource(m_pStore, 3, {{2, 0, 2}});
    struct {
        const char* what;
        std::string bytes;
    } bad[] = {{"an array past the quads", good},
               {"cut in the records", PicResource(m_pStore, 3, {{1, 0, 0}}).substr(0, 4 + 120 + 4 + 4 + 8)},
               {"more quads than bytes", std::string("\xFF\xFF\0\0", 4)},
               {"empty", std::string()}};
    for (auto& b : bad) {
        // Each round starts from the intact resource, so the zero counts below prove that a
        // damaged one clears what was shown before.
        pic->SetPicResourcePrim(prim);
        ASSERT_EQ(pic->m_nSpriteArrays, 2);
        const uint32_t damaged = b.bytes.empty() ? m_pStore->AddPrimDataUnique("", 0, false) : AddResource(b.bytes);
        pic->SetPicResourcePrim(damaged);
        EXPECT_EQ(pic->m_nSpriteArrays, 0) << b.what;
        EXPECT_EQ(pic->m_nElements, 0) << b.what;
    }
    // The picture's own array table goes with it (the quads and prims stay the resource's).
    pic->SetPicResourcePrim(prim);
    // The second call finds a table already in place; one left allocated, here or by Delete, would
    // raise the block count below.
    pic->SetPicResourcePrim(prim);
    pic->Delete();
    EXPECT_EQ(m_pRender->Draw()->m_lSpriteBlocks, blocks);
}

TEST_F(WinPictures, TextureCoordinatesAndMirrors)
{
    auto* pic = Make<ZWINPIC>(m_pRoot, "Picture");
    pic->SetPicResourcePrim(AddResource(PicResource(m_pStore, 2, {{2, 0, 0}})));
    const std::vector<float> before = Coords(pic);
    pic->Mirror(false);
    EXPECT_EQ(pic->m_pElements[0].m_fU0, before[1]);
    EXPECT_EQ(pic->m_pElements[0].m_fU1, before[0]);
    pic->Mirror(false);
    EXPECT_EQ(Coords(pic), before) << "Mirror(false) twice is the identity";
    // Mirror toggles its flag along with the coordinates, so a pair of calls leaves no flag set.
    EXPECT_EQ(pic->m_lPicFlags, 0u);
    pic->Mirror(true);
    EXPECT_EQ(pic->m_pElements[1].m_fV0, before[7]);
    EXPECT_EQ(pic->m_lPicFlags, uint32_t(ZWINPIC::kMirroredVertical));
    pic->Mirror(true);
    // The arguments are u0, u1, v0, v1, and both quads take the same rectangle.
    pic->SetUV(0.25f, 0.75f, 0.125f, 0.5f);
    EXPECT_EQ(Coords(pic), (std::vector<float>{0.25f, 0.75f, 0.125f, 0.5f, 0.25f, 0.75f, 0.125f, 0.5f}));
    EXPECT_EQ(std::vector<float>(pic->m_v4UVModified, pic->m_v4UVModified + 4),
              (std::vector<float>{0.25f, 0.125f, 0.75f, 0.5f}))
        << "kept as u0, v0, u1, v1";
    EXPECT_TRUE(pic->m_lPicFlags & ZWINPIC::kUVModified);
}

// Each case changes a picture, writes it and loads it into a second picture whose quads are still
// untouched, so the changes can only come from the saved data. Mirror and SetUV run in both
// orders, as either has to load back to the same coordinates.
TEST_F(WinPictures, ModifiedAndMirroredPicturesSurviveASave)
{
    const std::string bytes = PicResource(m_pStore, 2, {{2, 0, 0}});
    struct {
        bool vertical;
        bool uvFirst;
        uint32_t oldFlags;  // a save of the flags alone, as older saves have them
    } cases[] = {{false, true, 0}, {true, true, 0}, {true, false, 0}, {false, false, 0}, {false, false, 1}};
    for (auto& c : cases) {
        auto* pic = Make<ZWINPIC>(m_pRoot, "Saved");
        // Mirror and SetUV write into the resource's own quads, so each picture gets its own copy;
        // a shared one would hand the loaded picture quads that were already changed.
        pic->SetPicResourcePrim(AddResource(bytes));
        pic->SetColor(0x80102030u, true);
        if (c.oldFlags) {
            pic->Mirror(true);
            // Replaces the flag word that Mirror(true) has set with 1, while the quads stay
            // mirrored vertically. The loaded picture must follow the saved word, so it is
            // compared with a horizontal mirror and not with pic.
            pic->m_lPicFlags = c.oldFlags;
        } else if (c.uvFirst) {
            pic->SetUV(0.25f, 0.75f, 0.125f, 0.5f);
            pic->Mirror(c.vertical);
        } else {
            pic->Mirror(c.vertical);
            pic->SetUV(0.25f, 0.75f, 0.125f, 0.5f);
        }
        kvntest::StringOutput out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            pic->SaveObject(stream);
            // LoadSave works in both directions: true writes here, false reads below. SaveObject
            // pairs with LoadObject, and both sides have to make their calls in the same order.
            pic->LoadSave(stream, true);
            stream.End();
        }
        // The loaded scene's picture over a fresh copy of the resource.
        auto* loaded = Make<ZWINPIC>(m_pRoot, "Loaded");
        loaded->SetPicResourcePrim(AddResource(bytes));
        kvntest::StringInput source(out.data);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        loaded->LoadObject(stream);
        loaded->LoadSave(stream, false);
        ASSERT_TRUE(loaded->PostLoad(stream));
        if (c.oldFlags) {
            // An older save's mirror reads as horizontal.
            auto* fresh = Make<ZWINPIC>(m_pRoot, "Fresh");
            fresh->SetPicResourcePrim(AddResource(bytes));
            fresh->Mirror(false);
            EXPECT_EQ(Coords(loaded), Coords(fresh));
            fresh->Delete();
        } else {
            EXPECT_EQ(Coords(loaded), Coords(pic)) << c.vertical << c.uvFirst;
        }
        EXPECT_EQ(loaded->m_lColor, 0x80102030u);
        // The colour has to reach the quads too, as the fresh copy came with 0xFFFFFFFF.
        EXPECT_EQ(loaded->m_pElements[0].m_lColor, 0x80102030u);
        EXPECT_EQ(loaded->m_nSpriteArrays, 1);
        pic->Delete();
        loaded->Delete();
    }
}

TEST_F(WinPictures, FacesAreGroupedByTexture)
{
    ZWINOBJSPRITEHOLDER* holder = Holder();
    (void)holder;
    auto* owner = Make<ZWINOBJ>(m_pRoot, "Text");
    {
        SSpriteArrayElementUV e[3] = {};
        for (int i = 0; i < 3; ++i)
            e[i].m_vPos[0] = float(i);
        // Sorting gives textures 3, 5, 5, so group 0 holds the quad that came second, at x 1, and
        // group 1 the other two.
        STextureRef refs[3] = {{5, 0}, {3, 1}, {5, 2}};
        uint32_t* prims = nullptr;
        SSpriteArray* arrays = nullptr;
        uint32_t icon = 5;
        ASSERT_EQ(CreateWinFaces(refs, e, prims, arrays, 3, 0x16C010, owner, &icon), 2u);
        EXPECT_EQ(arrays[0].m_lCount, 1u);
        EXPECT_EQ(static_cast<SSpriteArrayElementUV*>(arrays[0].m_pElements)->m_vPos[0], 1.0f);
        EXPECT_EQ(arrays[1].m_lCount, 2u);
        EXPECT_EQ(PrimField<uint16_t>(prims[0], 4), 3);
        EXPECT_EQ(PrimField<uint16_t>(prims[1], 4), 5);
        EXPECT_EQ(PrimField<uint32_t>(prims[1], 16), 0x16C010u | 0xC000u);
        EXPECT_EQ(icon, prims[1]) << "the icon texture becomes its group's prim";
        // The prims go back to the owner one by one, before the list that holds their ids is
        // released.
        for (int i = 0; i < 2; ++i)
            owner->FreeSpriteArray(prims[i]);
        ZPrimControlBase::FreePrimList(prims, 2);
        ZPrimControlBase::FreeSpriteArrays(arrays, 2);
        uint32_t* none = nullptr;
        EXPECT_EQ(CreateWinFaces(refs, e, none, arrays, 0, 0, owner, nullptr), 0u);
    }
    // Random lists: every element once, each group of one texture, groups ascending.
    std::mt19937 rng(124);
    const uint32_t made = PrimsMade();
    for (int round = 0; round < 10000; ++round) {
        const uint32_t n = 1 + rng() % 24;
        std::vector<SSpriteArrayElementUV> e(n);
        std::vector<STextureRef> refs(n);
        for (uint32_t i = 0; i < n; ++i) {
            // Textures run from 1 to 6: a 0 would form no group and upset the count of groups
            // below, and no round can make more than six.
            refs[i] = {1 + uint32_t(rng() % 6), i};
            // The position keeps a quad's original index and the colour its texture, so a quad can
            // still be identified after it has been moved.
            e[i].m_vPos[0] = float(i);
            e[i].m_lColor = refs[i].m_lTexture;
        }
        uint32_t* prims = nullptr;
        SSpriteArray* arrays = nullptr;
        const uint32_t k = CreateWinFaces(refs.data(), e.data(), prims, arrays, n, 0, owner, nullptr);
        std::set<uint32_t> textures;
        for (auto& r : refs)
            textures.insert(r.m_lTexture);
        ASSERT_EQ(k, textures.size());
        std::multiset<float> seen;
        // Starting at 0 lets the first texture pass, as it is at least 1; from then on strict
        // growth also rules out two groups of one texture.
        uint32_t last = 0;
        for (uint32_t g = 0; g < k; ++g) {
            const auto* first = static_cast<SSpriteArrayElementUV*>(arrays[g].m_pElements);
            const uint32_t texture = PrimField<uint16_t>(prims[g], 4);
            ASSERT_GT(texture, last);
            last = texture;
            for (uint32_t i = 0; i < arrays[g].m_lCount; ++i) {
                ASSERT_EQ(first[i].m_lColor, texture) << round;
                seen.insert(first[i].m_vPos[0]);
            }
            owner->FreeSpriteArray(prims[g]);
        }
        ASSERT_EQ(seen.size(), n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(seen.count(float(i)), 1u) << round;
        ZPrimControlBase::FreePrimList(prims, k);
        ZPrimControlBase::FreeSpriteArrays(arrays, k);
    }
    // Each round returns its prims before the next one starts, so no more than six are in use
    // together and the rounds may add that many at most.
    EXPECT_LE(PrimsMade(), made + 6) << "the pool serves the rounds";
    // memswap over the sizes of its three steps.
    for (size_t n : {0u, 1u, 3u, 4u, 17u, 40u, 41u}) {
        std::string a(n, 'a'), b(n, 'b');
        memswap(&a[0], &b[0], n);
        EXPECT_EQ(a, std::string(n, 'b'));
        EXPECT_EQ(b, std::string(n, 'a'));
    }
}

}  // namespace
