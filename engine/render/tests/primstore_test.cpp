// The prim store over the kit's sample prims: chains, bounds, containment, textures, copies and
// variants, colours, sprite memory and information texts.
#include "engine/render/drawbase.h"
#include "engine/render/tests/primtestsupport.h"
#include "engine/render/texturebase.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <cmath>

namespace kvntest {
namespace {

// A module whose texture 6 is named "Wall#2".
class STextureModule : public ZRenderBaseDll {
public:
    STextureModule()
    {
        m_Wall.m_pName = "Wall#2";
        m_Wall.m_iWidth = 64;
        m_Wall.m_iHeight = 32;
        m_Wall.m_iMemorySize = 2048;
    }
    // Only the low 11 bits of the id are compared, so 6 and 0x806 both find the wall. The texture
    // is a member of the module, so the returned pointer lives as long as the module does.
    ZTextureBase* GetTexture(unsigned id) override { return (id & 0x7FF) == 6 ? &m_Wall : nullptr; }
    ZTextureBase m_Wall;
};

class PrimStore : public PrimTest {
protected:
    // This replaces the base's set-up instead of calling it, because the module must be an
    // STextureModule for texture lookups to reach its GetTexture. The release count is global and
    // could hold entries from an earlier test, so it is cleared first.
    void SetUp() override
    {
        g_lPrimToFreeCount = 0;
        m_pModule = new STextureModule();
        m_pModule->m_pPrimControl = m_pStore = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        Install(KitSamplePrims().data);
    }
};

TEST_F(PrimStore, ChainsAreCountedWalkedAndBounded)
{
    const uint32_t strip = Kit("strip"), tail = Kit("strip_tail");
    EXPECT_EQ(m_pStore->CountSubPrims(0), 0);
    EXPECT_EQ(m_pStore->CountSubPrims(Kit("coli")), 1);
    EXPECT_EQ(m_pStore->CountSubPrims(strip), 2);
    EXPECT_EQ(m_pStore->GetSubPrim(strip, 1), tail);
    // Index 0 is the head itself, and an index past the chain's end gives handle 0.
    EXPECT_EQ(m_pStore->GetSubPrim(strip, 5), 0u);
    uint32_t out[4] = {};
    // The result is the number of handles written, limited by the room given, and not the length
    // of the chain.
    EXPECT_EQ(m_pStore->GetSubPrims(strip, out, 1), 1);
    EXPECT_EQ(m_pStore->GetSubPrims(strip, out, 4), 2);
    EXPECT_EQ(out[1], tail);
    // A chain that runs into itself stops after as many steps as there are handles.
    const uint32_t copy = m_pStore->CopyPrim(Kit("coli"), 0);
    // Linking the prim to itself closes the loop. Without the step limit both the count and the
    // walk to index 50000 would never end. A copy is used so that the kit's own prim keeps its
    // chain.
    m_pStore->AppendPrims(copy, copy);
    EXPECT_EQ(m_pStore->CountSubPrims(copy), int(kPrimChainLimit));
    EXPECT_EQ(m_pStore->GetSubPrim(copy, 50000), 0u);
}

TEST_F(PrimStore, BoundsByKind)
{
    // The flag decides whether lights have bounds at all: the same light gives a cube of its far
    // range 10 with it and fails without it.
    struct {
        const char* prim;
        bool lights;
        bool ok;
        float centre[3];
        float half[3];
    } cases[] = {
        {"strip", false, true, {0, 0, 0}, {1, 2, 3}},
        {"boned", false, true, {1, 1, 1}, {1, 1, 1}},
        {"box", false, true, {1, 2, 3}, {4, 5, 6}},
        {"water", false, true, {0, 0, 0}, {10, 0.001f, 20}},
        {"light", true, true, {0, 0, 0}, {10, 10, 10}},
        {"light", false, false, {}, {}},
    };
    for (const auto& c : cases) {
        // The starting value -7 is none of the expected numbers, so an output that was never
        // written cannot pass as a result.
        float centre[3] = {-7, -7, -7}, half[3] = {-7, -7, -7};
        EXPECT_EQ(m_pStore->CalcPrimCenSize(Kit(c.prim), centre, half, c.lights), c.ok) << c.prim;
        for (int k = 0; c.ok && k < 3; ++k) {
            EXPECT_NEAR(centre[k], c.centre[k], 1e-6) << c.prim << k;
            EXPECT_NEAR(half[k], c.half[k], 1e-6) << c.prim << k;
        }
    }
    float centre[3], half[3];
    EXPECT_FALSE(m_pStore->CalcPrimCenSize(0, centre, half, true));
    EXPECT_FALSE(m_pStore->CalcPrimCenSize(0x80001000u, centre, half, true));
    // Along a matrix: a quarter turn about y swaps the x and z extents.
    const float turn[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
    ASSERT_TRUE(m_pStore->CalcPrimCenSizeAlongMat(Kit("box"), centre, half, turn));
    // The first row of the matrix is the image of local z and the third that of local x, as in the
    // identity used for the box checks, which has its ones on the other diagonal. The box's half
    // sizes (4, 5, 6) become (6, 5, 4), and the -1 counts by its magnitude.
    EXPECT_NEAR(half[0], 6, 1e-5);
    EXPECT_NEAR(half[2], 4, 1e-5);
}

TEST_F(PrimStore, PointsAndBoxesAgainstThePlaneLists)
{
    const uint32_t coli = Kit("coli");   // one plane: y - 5
    const float behind[3] = {0, 4.5f, 0};
    // The point lies at 4.5 - 5 = -0.5 from the plane, and its whole sphere must stay behind.
    // Radius 1 reaches 0.5 past the plane and fails, while radius 0.25 stops at -0.25 and passes.
    // With no prim or no planes nothing can exclude the point.
    EXPECT_FALSE(m_pStore->CheckPointInsidePrim(coli, behind, 1.0f));
    EXPECT_TRUE(m_pStore->CheckPointInsidePrim(coli, behind, 0.25f));
    EXPECT_TRUE(m_pStore->CheckPointInsidePrim(0, behind, 1.0f));
    EXPECT_TRUE(m_pStore->CheckPointInsidePrim(Kit("strip"), behind, 100.0f)) << "no planes";
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float small[3] = {0.25f, 0.25f, 0.25f}, tall[3] = {0.25f, 0.75f, 0.25f};
    // The box check is looser than the point check: a box is refused only when its centre lies
    // further in front of a plane than its largest half size. At y = 5.5 the distance is 0.5,
    // above 0.25 for the small box but not above 0.75 for the tall one.
    EXPECT_TRUE(m_pStore->CheckBoxInsidePrim(coli, identity, behind, small));
    EXPECT_TRUE(m_pStore->CheckBoxInsidePrim(coli, identity, behind, tall)) << "t -0.5 is not above r 0.75";
    const float above[3] = {0, 5.5f, 0};
    EXPECT_FALSE(m_pStore->CheckBoxInsidePrim(coli, identity, above, small));
    EXPECT_TRUE(m_pStore->CheckBoxInsidePrim(coli, identity, above, tall)) << "t 0.5 is within the largest half size";
}

TEST_F(PrimStore, TexturesCopiesAndVariants)
{
    const uint32_t strip = Kit("strip"), tail = Kit("strip_tail");
    // Both "*" and a null name match the first prim of the chain. A real name is compared without
    // regard to case and searched for down the chain, so the tail answers for the strip.
    EXPECT_EQ(m_pStore->GetSubPrimUsingTexture(strip, "*"), strip);
    EXPECT_EQ(m_pStore->GetSubPrimUsingTexture(strip, nullptr), strip);
    EXPECT_EQ(m_pStore->GetSubPrimUsingTexture(strip, "wall#2"), tail);
    EXPECT_EQ(m_pStore->GetSubPrimUsingTexture(strip, "Floor"), 0u);
    EXPECT_EQ(m_pStore->GetPrimTextureId(strip, "WALL#2"), 6);
    EXPECT_EQ(m_pStore->GetTextureFromPrim(tail), &static_cast<STextureModule*>(m_pModule)->m_Wall);
    EXPECT_EQ(m_pStore->GetPrimColiBits(Kit("coli")), 7);
    EXPECT_EQ(m_pStore->GetPrimColiBits(Kit("boned")), 0);

    // The front of the run-time area is remembered because any prim built there would move it.
    unsigned char* front = m_pModule->m_pRunTimeFront;
    EXPECT_EQ(m_pStore->CombinePrimVariants(nullptr, 0, nullptr, 0), 0u);
    EXPECT_EQ(m_pModule->m_pRunTimeFront, front) << "n = 0 builds nothing";

    // Combining changes the head's chain and bounds in place and returns the same handle, so it is
    // given a unique copy and not the file's prim.
    const uint32_t head = m_pStore->CopyPrim(Kit("boned"), 0);
    ASSERT_TRUE(m_pStore->IsPrimUnique(head));
    const SPrimVariant variant{strip, 1};
    ASSERT_EQ(m_pStore->CombinePrimVariants(&head, 1, &variant, 1), head);
    // One boned prim plus the strip's chain of two makes three, so index 2 is the prim with the
    // strip tail's texture.
    ASSERT_EQ(m_pStore->CountSubPrims(head), 3);
    EXPECT_EQ(m_pStore->GetPrimTextureId(m_pStore->GetSubPrim(head, 2), "*"), 6);
    float centre[3], half[3];
    ASSERT_TRUE(m_pStore->CalcPrimCenSize(head, centre, half, false));
    // The new bounds enclose both parts: the boned prim spans 0 to 2 on each axis, the strip -1 to
    // 1 in x and -3 to 3 in z.
    EXPECT_FLOAT_EQ(half[0], 1.5f) << "x from -1 to 2";
    EXPECT_FLOAT_EQ(half[2], 3.0f) << "z from -3 to 3";

    // The draw layer of the prim put on top: one above the chain's highest, at most 255.
    for (uint8_t top : {uint8_t(7), uint8_t(254), uint8_t(255)}) {
        // Byte 13 is the draw layer. A top of 7 gives the copy 8 and 254 gives 255, while 255
        // stays 255, because one more would wrap the byte to 0 and put the prim at the bottom.
        PrimWrite(strip, 13, &top, 1);
        const uint32_t copy = m_pStore->CopySinglePrim(tail, 0);
        m_pStore->SetSubPrimOnTop(strip, copy);
        EXPECT_EQ(PrimField<uint8_t>(copy, 13), top < 254 ? top + 1 : 255);
    }
    EXPECT_FALSE(m_pStore->IsVariantAvailable(Kit("boned"), 0));
    EXPECT_EQ(m_pStore->GetNumVariants(Kit("boned")), 0);
    EXPECT_EQ(m_pStore->GetNrBones(Kit("boned")), 2);
    ASSERT_NE(m_pStore->GetGlobalPrimBones(Kit("boned")), nullptr);
    EXPECT_EQ(static_cast<float*>(m_pStore->GetGlobalPrimBones(Kit("boned")))[0], 2.0f);
}

TEST_F(PrimStore, MaterialMeshesNameTheirMaterialsAndPropertyBones)
{
    // A kind-7 prim: property bones through the record at byte 16, materials 0 to 1.
    Install(PyPrims(
        "bones = p.add(P.struct.pack('<4f', 1, 2, 3, 4))\n"
        "holder = p.add(P.struct.pack('<II', 0, bones))\n"
        "mats = [p.add(bytes(18) + P.struct.pack('<H', 40 + k)) for k in range(2)]\n"
        "table = p.add(P.struct.pack('<2I', *mats))\n"
        "r = bytearray(P.header(7) + bytes(36))\n"
        "r[12] = 1\n"
        "P.struct.pack_into('<III', r, 16, holder, 1, table)\n"
        "p.add(r)\n"));
    // Handles follow the add calls again: bones 1, holder 2, the two materials 3 and 4, their
    // table 5 and the mesh 6.
    const uint32_t mesh = 6, bones = 1;
    // The lookup goes from the mesh to the table at byte 24, from there to a material record, and
    // reads the id 40 + k at that record's byte 18. The bound at byte 20 is inclusive, so with 1
    // there index 1 is valid and index 2 gives 0.
    EXPECT_EQ(m_pStore->GetMaterialIdFromPrim(mesh, 0), 40);
    EXPECT_EQ(m_pStore->GetMaterialIdFromPrim(mesh, 1), 41) << "up to the bound at byte 20";
    EXPECT_EQ(m_pStore->GetMaterialIdFromPrim(mesh, 2), 0);
    EXPECT_EQ(m_pStore->GetPrimPropertyBones(mesh), m_pStore->GetPrimData(bones)) << "the data, as the bone tables";
    const uint8_t none = 0;
    // Byte 12 has to be non-zero for the mesh to have property bones; with 0 the handle at byte 16
    // is not followed.
    PrimWrite(mesh, 12, &none, 1);
    EXPECT_EQ(m_pStore->GetPrimPropertyBones(mesh), nullptr);
}

TEST_F(PrimStore, ColoursPackAlphaRedGreenBlue)
{
    uint32_t packed = 0;
    const float rgba[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    m_pStore->ColorFVTOIU(&packed, rgba);
    // The floats come in as red, green, blue, alpha and are truncated, not rounded: 0.5 * 255 =
    // 127.5 becomes 0x7F. Unpacking divides by 255, so 0.5 does not survive a round trip exactly.
    EXPECT_EQ(packed, 0xFFFF7F00u);
    float back[4];
    m_pStore->ColorUTOFV(back, 0x80FF0000u);
    EXPECT_FLOAT_EQ(back[0], 1.0f);
    EXPECT_FLOAT_EQ(back[1], 0.0f);
    EXPECT_FLOAT_EQ(back[3], 128.0f / 255.0f);
    EXPECT_EQ(m_pStore->ColorIUTOU(0x12345678u), 0x12345678u);
}

TEST_F(PrimStore, SpriteMemoryComesInWholeElementsFromTheHighEnd)
{
    kvntest::TestSysInterface system;   // its draw memory is the system render's
    g_pRenderDll = m_pModule;
    kvntest::TestRender render;
    ZOldDrawBase* draw = render.Draw();
    draw->SetMemorySize(0x10000);
    draw->InitAllocation();
    // A request for no elements gives null and takes no block.
    EXPECT_EQ(ZPrimControlBase::AllocSpriteArray(0), nullptr);
    SSpriteArray* arrays = ZPrimControlBase::AllocSpriteArrays(3);
    ASSERT_NE(arrays, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(arrays[i].m_lCount, 0u);
    SSpriteArrayElementRaw* raw = ZPrimControlBase::AllocSpriteArrayRaw(2);
    ASSERT_NE(raw, nullptr);
    EXPECT_GT(static_cast<void*>(arrays), static_cast<void*>(raw)) << "taken downward from the top";
    // The counter goes up by one for each allocation, not for each element: three arrays and two
    // raw elements are two blocks.
    EXPECT_EQ(draw->m_lSpriteBlocks, 2u);
    raw[0].ResetVerticies();
    raw[0].ResetTextureCoordinates();
    EXPECT_FLOAT_EQ(raw[0].m_aCorner[2][0], 0.5f);
    EXPECT_FLOAT_EQ(raw[0].m_aUV[0][1], 1.0f);
    // Aligning to the left bottom moves the quad from around its origin to above and right of it,
    // so a corner that reaches 0.5 when centred reaches 1.
    raw[1].VerticesAlignLeftBottom();
    EXPECT_FLOAT_EQ(raw[1].m_aCorner[3][1], 1.0f);
    // Blocks are given back in the reverse order of their allocation and with the counts they were
    // taken with, which brings both the block and the byte total back to 0.
    ZPrimControlBase::FreeSpriteArrayRaw(raw, 2);
    ZPrimControlBase::FreeSpriteArrays(arrays, 3);
    EXPECT_EQ(draw->m_lSpriteBlocks, 0u);
    EXPECT_EQ(draw->m_lSpriteBytes, 0u);
    // 2^20 elements exceed the 0x10000-byte pool even at one byte each, so the request must fail
    // instead of running below the pool's start.
    EXPECT_EQ(ZPrimControlBase::AllocPrimList(1u << 20), nullptr) << "more than the pool";

    const uint32_t sprites = m_pStore->CreateSpriteArray(9, 0xABCD, 3, true);
    EXPECT_EQ(m_pStore->GetPrimType(sprites), 2);
    EXPECT_EQ(PrimField<uint8_t>(sprites, 0), 1);
    EXPECT_EQ(PrimField<uint32_t>(sprites, 16), 0xABCDu);
    // The 20-byte record ends with the word at byte 16, the one that holds the second argument.
    EXPECT_EQ(g_alPrimHandleToSizeTable[sprites], 20u);
}

TEST_F(PrimStore, InformationTexts)
{
    char text[64];
    EXPECT_EQ(m_pStore->GetPrimInfoString(text, sizeof text, Kit("strip")), 18u);
    EXPECT_STREQ(text, "Chunks 1\nStrips 1\n");
    // The result is the full length of the text even when it is cut: two lines of 9 characters
    // make 18. A buffer of 8 gets 7 characters and the terminator.
    EXPECT_EQ(m_pStore->GetPrimInfoString(text, 8, Kit("strip")), 18u);
    EXPECT_STREQ(text, "Chunks ");
    m_pStore->GetPrimInfoString(text, sizeof text, Kit("boned"));
    EXPECT_STREQ(text, "Bones 2\nChunks 1\nStrips 0\nEntries 0\n");
}

}  // namespace
}  // namespace kvntest
