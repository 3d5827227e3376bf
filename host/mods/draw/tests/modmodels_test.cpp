// The model-override registry without a GPU: prim and name keys, the 256-entry bound, the newest
// entry winning, clearing, and replacements read through the mod file layer (a GLB of the
// fixture generator in an active mod) with their log line.
#include "host/mods/modmodels.h"

#include "host/gpu/primdecode.h"
#include "host/mods/draw/tests/glbtestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the registry through its free functions, whose state lives outside the fixture, so it
// is cleared before and after each test. The keys are addresses inside a static array of zeroed
// records, told apart by pointer and not by content. Two tests cover registration, replacement and
// the shared bound. The third passes a hand-built mesh through the override call while the path
// behind one key changes from missing to broken to valid, then checks the arrays, the counter and
// the log.
struct SPrimKey {
    uint8_t bytes[16];
};

class ModModels : public ::testing::Test {
protected:
    void SetUp() override { ModModelsClear(); }
    void TearDown() override { ModModelsClear(); }
    // No SPrims is built at this address; the cast only yields a distinct pointer of the right
    // type to use as a key.
    static const SPrims* Key(int i) { return reinterpret_cast<const SPrims*>(&s_aKeys[i]); }
    // More than 256 records, so that Key(256) exists as the first key to be refused.
    static SPrimKey s_aKeys[300];
};

SPrimKey ModModels::s_aKeys[300];

TEST_F(ModModels, PrimsAreRegisteredOnceUpTo256AndClearedTogether)
{
    EXPECT_FALSE(ModModelsRegisterPrim(nullptr, "a.glb"));
    EXPECT_FALSE(ModModelsRegisterPrim(Key(0), nullptr));
    EXPECT_FALSE(ModModelsRegisterPrim(Key(0), ""));
    EXPECT_FALSE(ModModelsHasOverride(nullptr));
    ASSERT_TRUE(ModModelsRegisterPrim(Key(0), "first.glb"));
    ASSERT_TRUE(ModModelsRegisterPrim(Key(0), "second.glb"));
    EXPECT_EQ(ModModelsRegisteredCount(), 1) << "the second path replaces the first";
    // Key(0) already holds one entry, so starting at 1 adds 255 and fills the table exactly.
    for (int i = 1; i < 256; ++i)
        ASSERT_TRUE(ModModelsRegisterPrim(Key(i), "m.glb")) << i;
    EXPECT_FALSE(ModModelsRegisterPrim(Key(256), "m.glb"));
    EXPECT_FALSE(ModModelsRegisterName("crate", "m.glb")) << "names share the 256 entries";
    EXPECT_TRUE(ModModelsRegisterPrim(Key(3), "again.glb")) << "an existing prim still takes a new path";
    EXPECT_EQ(ModModelsRegisteredCount(), 256);
    EXPECT_TRUE(ModModelsHasOverride(Key(255)));
    EXPECT_FALSE(ModModelsHasOverride(Key(256)));
    ModModelsClear();
    EXPECT_EQ(ModModelsRegisteredCount(), 0);
    EXPECT_EQ(ModModelsOverriddenCount(), 0);
    // Runs to 256 inclusive, so the refused key is checked along with the 256 that were stored.
    for (int i = 0; i < 257; ++i)
        EXPECT_FALSE(ModModelsHasOverride(Key(i)));
}

TEST_F(ModModels, NameEntriesNeverAnswerPrimLookups)
{
    ASSERT_TRUE(ModModelsRegisterName("Crate", "a.glb"));
    ASSERT_TRUE(ModModelsRegisterName("CRATE", "b.glb"));
    EXPECT_EQ(ModModelsRegisteredCount(), 1) << "names compare without letter case";
    EXPECT_FALSE(ModModelsRegisterName("", "b.glb"));
    // Only a name entry exists here. It has no prim, and a null lookup must not match that.
    EXPECT_FALSE(ModModelsHasOverride(nullptr));
    ASSERT_TRUE(ModModelsRegisterPrim(Key(0), "p.glb"));
    EXPECT_EQ(ModModelsRegisteredCount(), 2);
}

// Replacement through the file layer: the decoded GLB takes the arrays' place (the old ones
// freed), keeps the template's description, counts and logs; an unreadable or invalid file
// leaves the mesh as it was.
TEST_F(ModModels, AReplacementDecodesTheNewestEntrysGlbAndLogsIt)
{
    const std::string tri = glbtest::Model(R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 2]})");
    // bad.glb keeps the first 40 bytes: the 12-byte GLB header, an 8-byte chunk header and 20
    // bytes of the chunk. It exists in the mod, so ready() holds and the failure comes from
    // decoding, not from finding the file.
    const glbtest::GlbMod mod({{"models/tri.glb", tri}, {"models/bad.glb", tri.substr(0, 40)}});
    ASSERT_TRUE(mod.ready());
    const SPrims* prim = Key(0);
    SPrimDecodeMesh mesh{};
    // The arrays come from SDL's allocator because a successful override frees them. Four vertices
    // and six indices differ from the triangle's three and three, so a swap shows in the counts.
    mesh.m_pSubMeshes = static_cast<SPrimDecodeSubMesh*>(SDL_calloc(1, sizeof(SPrimDecodeSubMesh)));
    mesh.m_pVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(4, sizeof(SPrimDecodeVertex)));
    mesh.m_pIndices = static_cast<uint16_t*>(SDL_calloc(6, sizeof(uint16_t)));
    mesh.m_pVariantVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(1, sizeof(SPrimDecodeVertex)));
    mesh.m_lSubMeshCount = 1;
    mesh.m_lVertexCount = 4;
    mesh.m_lIndexCount = 6;
    // Values other than zero, so that a description carried over can be told from a freshly zeroed
    // one.
    mesh.m_pSubMeshes[0].m_uKind = 6;
    mesh.m_pSubMeshes[0].m_fTextureScale = 0.5f;
    EXPECT_FALSE(ModModelsTryOverride(nullptr, prim, mesh.m_pSubMeshes, &mesh)) << "no entry";

    // Registering the same prim again replaces its path, so one key can go through all the cases.
    ASSERT_TRUE(ModModelsRegisterPrim(prim, "models/missing.glb"));
    EXPECT_FALSE(ModModelsTryOverride(nullptr, prim, mesh.m_pSubMeshes, &mesh));
    ASSERT_TRUE(ModModelsRegisterPrim(prim, "models/bad.glb"));
    EXPECT_FALSE(ModModelsTryOverride(nullptr, prim, mesh.m_pSubMeshes, &mesh));
    EXPECT_EQ(mesh.m_lVertexCount, 4u) << "the decoded mesh stays";
    EXPECT_FALSE(ModModelsTryOverride(nullptr, prim, mesh.m_pSubMeshes, nullptr));

    ASSERT_TRUE(ModModelsRegisterPrim(prim, "models/tri.glb"));
    hosttest::LogCapture log;
    // The template points into the very array that this call frees, so its fields must be copied
    // before the old submeshes go.
    ASSERT_TRUE(ModModelsTryOverride(nullptr, prim, mesh.m_pSubMeshes, &mesh));
    EXPECT_EQ(mesh.m_lVertexCount, 3u);
    EXPECT_EQ(mesh.m_lIndexCount, 3u);
    ASSERT_EQ(mesh.m_lSubMeshCount, 1u);
    EXPECT_EQ(mesh.m_pSubMeshes[0].m_uKind, 6) << "the template's description";
    EXPECT_EQ(mesh.m_pSubMeshes[0].m_fTextureScale, 0.5f);
    EXPECT_EQ(ModModelsOverriddenCount(), 1);
    char expected[160];
    // The key's address can differ from run to run, so the expected line is formatted here.
    SDL_snprintf(expected, sizeof expected, "mod models: replaced prim %p with 'models/tri.glb' (3 verts, 3 indices)",
                 static_cast<const void*>(prim));
    EXPECT_TRUE(log.Has(expected)) << log.All();

    // The skinned path is keyed by the same record.
    SPrimDecodeMesh skin{};
    // An empty mesh and a null template are enough for this call, and it raises the same counter
    // as the plain path, from 1 to 2.
    ASSERT_TRUE(ModModelsTryOverrideSkin(nullptr, reinterpret_cast<const SPrimStripsPS2*>(prim), nullptr, &skin));
    EXPECT_EQ(skin.m_lVertexCount, 3u);
    EXPECT_EQ(ModModelsOverriddenCount(), 2);
    EXPECT_EQ(ModModelsTextureForPrim(nullptr, prim), nullptr) << "no device, no texture";
    // After an override the new arrays belong to the mesh's holder, who frees them with SDL_free.
    for (SPrimDecodeMesh* m : {&mesh, &skin}) {
        SDL_free(m->m_pSubMeshes);
        SDL_free(m->m_pVertices);
        SDL_free(m->m_pIndices);
        SDL_free(m->m_pVariantVertices);
    }
}

}  // namespace
