// Panels and frames: commands passed on to the parent, the nine-piece frame and the custom
// frame's slices against a numpy oracle (scaled and odd inner sizes, textures of size 0 and
// 64), the piece table's fill rules and the rebuild only on a changed size.
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/panel.h"
#include "game/gui/toolkit/tests/controltestsupport.h"
#include "game/gui/toolkit/winpic.h"

#include "engine/render/texturebase.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

using Quad = std::array<float, 8>;

// A render module that knows one texture size for every id.
class STextureModule : public ZRenderBaseDll {
public:
    // The id is ignored and the one member is answered, so a test that writes the width and height
    // of m_Texture sets the texture size for whatever a frame looks up.
    ZTextureBase* GetTexture(unsigned) override { return &m_Texture; }
    ZTextureBase m_Texture;
};

class Frames : public kvntest::ControlTest {
protected:
    // The base fixture's SetUp calls this, so the module is already a STextureModule when a test
    // body runs; the unchecked cast in Module() depends on it.
    ZRenderBaseDll* NewModule() override { return new STextureModule(); }
    STextureModule& Module() { return *static_cast<STextureModule*>(m_pModule); }
    // The picture is 16 by 16 with a picture size of 8. Frames built from it get a border 8 wide
    // on either side, which is the 16 between outer and inner size.
    ZWINPIC* Piece(const char* name, uint16_t texture)
    {
        auto* pic = Make<ZWINPIC>(m_pOwner, name);
        Quads(pic, {{0, 0, 16, 16}}, texture);
        pic->m_lPicSize = 8;
        return pic;
    }
    // Quads compare value by value, x first, so both lists end up in one order no matter how the
    // frame and the oracle arrange their output.
    static std::vector<Quad> Sorted(std::vector<Quad> quads)
    {
        std::sort(quads.begin(), quads.end());
        return quads;
    }
    static std::vector<Quad> QuadsOf(const ZFRAME* f)
    {
        std::vector<Quad> out;
        for (unsigned i = 0; i < f->m_nElements; ++i) {
            const SSpriteArrayElementUV& e = f->m_pElements[i];
            // This order has to match the eight numbers the oracle prints for a quad, because
            // ExpectSame compares by index.
            out.push_back({e.m_vPos[0], e.m_vPos[1], e.m_fWidth, e.m_fHeight, e.m_fU0, e.m_fU1, e.m_fV0, e.m_fV1});
        }
        return Sorted(out);
    }
    static std::vector<Quad> Oracle(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {kvntest::FixturePath("frame_oracle.py")};
        argv.insert(argv.end(), args.begin(), args.end());
        kvntest::SProcessResult r = kvntest::RunPython(argv);
        // A fatal assertion needs a function returning void, so a failed run is recorded here and
        // parsing goes on; missing quads then show up in ExpectSame as a wrong count.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::vector<Quad> out;
        Quad q;
        while (in >> q[0] >> q[1] >> q[2] >> q[3] >> q[4] >> q[5] >> q[6] >> q[7])
            out.push_back(q);
        return Sorted(out);
    }
    static void ExpectSame(const std::vector<Quad>& got, const std::vector<Quad>& want, const std::string& what)
    {
        // The counts must agree before got's indices may be used on want. The assertion leaves
        // just this helper, so the calling test goes on with its next case.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(got[i][k], want[i][k], 1e-5f) << what << " quad " << i << " value " << k;
    }
    // Nine places share three pictures: 0 to 3 use texture 3, 4 to 7 texture 4 and 8 texture 5.
    // That is why three sprite arrays are expected.
    ZFRAME* NineFrame()
    {
        auto* f = Make<ZFRAME>(m_pOwner, "Frame");
        ZWINPIC* corner = Piece("Corner", 3);
        ZWINPIC* edge = Piece("Edge", 4);
        ZWINPIC* centre = Piece("Centre", 5);
        for (int i = 0; i < ZFRAME::kPieces; ++i)
            f->m_arPieces[i] = (i < 4 ? corner : i < 8 ? edge : centre)->GetRef();
        f->PostClassInit();
        return f;
    }
};

TEST_F(Frames, APanelPassesItsCommandsToItsParent)
{
    auto* panel = Make<ZPANEL>(m_pOwner, "Panel");
    auto* button = Control<ZCONTROL>(panel, "Button");
    button->m_iControlId = 9;
    button->Click();
    ASSERT_EQ(Commands().size(), 1u) << "the parent hears the command once";
    EXPECT_EQ(Commands()[0].who, "Owner");
    EXPECT_EQ(Commands()[0].data1, 9u);
}

TEST_F(Frames, NinePiecesAgainstTheOracle)
{
    ZFRAME* f = NineFrame();
    float extent[3];
    ZGEOM::RefToPtr(f->m_arPieces[8])->GetSize(extent);
    // The flag outer chooses between SetOuterSize and SetSize. Outer 100 by 60 means inner 84 by
    // 44 at both scales, so the border of 16 is counted before scaling.
    struct SCase {
        float scale;
        int w, h;
        bool outer;
    } cases[] = {{1.0f, 100, 60, true}, {0.8f, 100, 60, true}, {1.0f, 85, 45, false}, {1.0f, 0, 0, false}};
    for (const SCase& c : cases) {
        m_pWindows->m_fUIScale = c.scale;
        // The first two cases differ in scale alone. Without this reset the second would ask for
        // the stored size again and keep the geometry built for 1.0.
        f->SetSize(-1, -1);
        c.outer ? f->SetOuterSize(c.w, c.h) : f->SetSize(c.w, c.h);
        if (c.outer) {
            EXPECT_EQ(f->m_iInnerWidth, c.w - 16);
            EXPECT_EQ(f->m_iInnerHeight, c.h - 16);
        }
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.scale);
        ExpectSame(QuadsOf(f), Oracle({"nine", std::to_string(f->m_iInnerWidth), std::to_string(f->m_iInnerHeight),
                                       std::to_string(c.scale), "8", std::to_string(extent[0])}),
                   what);
        // One array per texture: corners, edges, centre.
        EXPECT_EQ(f->m_nSpriteArrays, 3) << what;
    }
    // The same size again builds nothing.
    f->SetOuterSize(100, 60);
    // Counted after the call above, because the loop ended at inner size 0 by 0 and that call
    // still had to build.
    const uint32_t made = PrimsMade();
    f->SetOuterSize(100, 60);
    EXPECT_EQ(PrimsMade(), made);
    f->SetOuterSize(102, 60);
    EXPECT_GT(PrimsMade(), made);
}

TEST_F(Frames, ThePieceTableFillsAndSkips)
{
    auto* f = Make<ZFRAME>(m_pOwner, "Frame");
    ZWINPIC* pics[12];
    for (int i = 0; i < 12; ++i)
        pics[i] = Piece(("P" + std::to_string(i)).c_str(), uint16_t(3 + i % 3));
    REFTAB32 three;
    for (int i = 0; i < 3; ++i)
        three.Add(REF(pics[i]->GetRef()));
    f->SetPieces(three);
    // Three entries for nine places: 0 and 1 take their own, and 2 to 8 repeat the last entry.
    for (int i = 0; i < ZFRAME::kPieces; ++i)
        EXPECT_EQ(f->m_arPieces[i], pics[i < 2 ? i : 2]->GetRef()) << i;
    REFTAB32 empty;
    f->SetPieces(empty);
    EXPECT_EQ(f->m_arPieces[8], pics[2]->GetRef()) << "an empty table changes nothing";
    REFTAB32 twelve;
    for (ZWINPIC* p : pics)
        twelve.Add(REF(p->GetRef()));
    f->SetPieces(twelve);
    for (int i = 0; i < ZFRAME::kPieces; ++i)
        EXPECT_EQ(f->m_arPieces[i], pics[i]->GetRef()) << i;
    // Pieces never set are left out of the geometry.
    auto* sparse = Make<ZFRAME>(m_pOwner, "Sparse");
    sparse->PostClassInit();
    EXPECT_EQ(sparse->m_nElements, 0);
    sparse->m_arPieces[8] = pics[0]->GetRef();
    sparse->SetSize(20, 10);
    ASSERT_EQ(sparse->m_nElements, 1);
    EXPECT_EQ(sparse->m_pElements[0].m_fWidth, 20.0f * m_pWindows->m_fUIScale);
    // A last piece without extent gives the whole texture, not an endless texture scale.
    auto* flat = Make<ZWINPIC>(m_pOwner, "Flat");
    // This picture gets no quads, so its extent is zero although its picture size is still 8.
    flat->m_lPicSize = 8;
    sparse->m_arPieces[8] = flat->GetRef();
    // The width must differ from the earlier 20, or the new piece would not reach the geometry.
    sparse->SetSize(22, 10);
    ASSERT_EQ(sparse->m_nElements, 1);
    EXPECT_EQ(sparse->m_pElements[0].m_fU1, 1.0f);
}

TEST_F(Frames, CustomSlicesAgainstTheOracle)
{
    auto* f = Make<ZCUSTOMFRAME>(m_pOwner, "Custom");
    f->m_arPieces[0] = Piece("Sheet", 3)->GetRef();
    struct SCase {
        int tw, th, w, h, L, CW, R, T, CH, B;
    } cases[] = {{64, 64, 40, 20, 4, 8, 4, 3, 6, 3},
                 {0, 0, 40, 20, 4, 8, 4, 3, 6, 3},
                 {64, 32, 0, 20, 0, 8, 5, 3, 6, 0},
                 {64, 64, 10, 0, 6, 8, 0, 0, 6, 2}};
    for (const SCase& c : cases) {
        // The texture size has to be in place before SetOuterSize builds the slices from it.
        Module().m_Texture.m_iWidth = c.tw;
        Module().m_Texture.m_iHeight = c.th;
        const int hv[3] = {c.L, c.CW, c.R}, vv[3] = {c.T, c.CH, c.B};
        std::copy(hv, hv + 3, f->m_aiHorizontal);
        std::copy(vv, vv + 3, f->m_aiVertical);
        // The first two cases have the same size and differ in the texture, so the stored size is
        // made invalid to force a rebuild.
        f->m_iInnerWidth = f->m_iInnerHeight = -1;
        // The slices at both ends add to the inner size: the first case gives 40 + 4 + 4 = 48 by
        // 20 + 3 + 3 = 26, which GetOuterSize must give back.
        f->SetOuterSize(c.w + c.L + c.R, c.h + c.T + c.B);
        int ow = 0, oh = 0;
        f->GetOuterSize(ow, oh);
        EXPECT_EQ(ow, c.w + c.L + c.R);
        EXPECT_EQ(oh, c.h + c.T + c.B);
        std::vector<std::string> args = {"custom"};
        for (int v : {c.w, c.h, c.tw, c.th, c.L, c.CW, c.R, c.T, c.CH, c.B})
            args.push_back(std::to_string(v));
        ExpectSame(QuadsOf(f), Oracle(args), "texture " + std::to_string(c.tw) + " inner " + std::to_string(c.w));
        EXPECT_EQ(f->m_nSpriteArrays, 1);
    }
}

}  // namespace
