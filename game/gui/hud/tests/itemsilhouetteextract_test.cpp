// The silhouettes' gathering on a real item over the desktop prim store: a decoded 200 x 200
// quad under the item gives its two triangles and a square outline once its sub-mesh is enabled;
// a hidden mesh gives none.
#include "game/gui/hud/itemsilhouettesteps.h"

#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemtemplate.h"
#include "host/gpu/primcontrolsdl.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace {

// Each test gets its own render module, filled from a prim file that a Python script writes and
// reached through g_pRenderDll. The script's output becomes m_Names, through which a test gives a
// mesh its prim and finds the prim's record.
class ItemSilhouetteGather : public kvntest::TK3ItemTest {
protected:
    void SetUp() override
    {
        kvntest::TK3ItemTest::SetUp();
        g_lPrimToFreeCount = 0;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        kvntest::TempDir dir;
        const kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/consoleprims.py"), "pmfx", dir / "p.prm"});
        // A fatal failure here skips the test body, but TearDown still runs; the module is already
        // set by then.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle = 0;
        // Reads pairs of name and handle until one fails to parse; empty output leaves the map
        // empty.
        while (lines >> name >> handle)
            m_Names[name] = handle;
        std::string file;
        ASSERT_TRUE(kvntest::ReadFile(dir / "p.prm", &file));
        // The parentheses zero the block, so the run-time area behind the file's bytes starts as
        // zeros.
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        // Compaction returns the size in use, and the installed size counts from that, not from
        // the file's.
        const unsigned used = m_pModule->CompactPrimBuffer(block, static_cast<unsigned>(file.size()));
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
    }
    void TearDown() override
    {
        SDL_free(m_Entry.m_pVertices);
        // The base goes first, while g_pRenderDll still points at a live module.
        kvntest::TK3ItemTest::TearDown();
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
    }

    ZRenderBaseDll* m_pModule = nullptr;
    std::map<std::string, uint32_t> m_Names;
    SSilhouetteEntrySDL m_Entry{};
};

TEST_F(ItemSilhouetteGather, ADecodedQuadGivesASquareOutline)
{
    // Checked first because operator[] would add a missing name with handle 0.
    ASSERT_TRUE(m_Names.count("pmfx_quad"));
    auto* templ = Template<ZTK3ItemTemplate>("Box_Test");
    ZItem* item = Make<ZItem>(templ);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(Extract(item, &m_Entry, 1.0f)) << "no mesh yet";
    ZGEOM* mesh = item->CreateGeom("Mesh", kvntest::STestGeom::kClass, false);
    mesh->SetPrim(m_Names["pmfx_quad"]);
    EXPECT_FALSE(Extract(item, &m_Entry, 1.0f)) << "the quad's sub-mesh is not enabled (byte 0, bit 0)";
    unsigned char* record = PrimBlock(m_Names["pmfx_quad"]);
    ASSERT_NE(record, nullptr);
    // Changes the installed record in place, so the mesh needs no second SetPrim.
    record[0] |= 1;
    ASSERT_TRUE(Extract(item, &m_Entry, 1.0f));
    EXPECT_EQ(m_Entry.m_lTriangles, 2u);
    // Bounds run min x, min y, max x, max y.
    EXPECT_NEAR(m_Entry.m_aBounds[2] - m_Entry.m_aBounds[0], 200.0f, 0.01f);
    EXPECT_NEAR(m_Entry.m_aBounds[3] - m_Entry.m_aBounds[1], 200.0f, 0.01f);

    // A hidden mesh is not drawn, so not gathered either.
    mesh->Hide(true);
    // A zeroed entry, as m_Entry already holds two triangles.
    SSilhouetteEntrySDL fresh{};
    EXPECT_FALSE(Extract(item, &fresh, 1.0f));
    EXPECT_EQ(fresh.m_lTriangles, 0u);
}

}  // namespace
