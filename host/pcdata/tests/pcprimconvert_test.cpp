// The prim conversion of a whole PC scene (pcconvscene.py), decoded by the kit's Python readers
// of the console formats, and the driver's own rules.
#include "host/pcdata/pccollision.h"
#include "host/pcdata/pcprimconvert.h"
#include "host/pcdata/pcprimmaterial.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace kvntest {
namespace {

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

struct SScene {
    TempDir dir;
    std::string prm, mat, oct;

    SScene()
    {
        SProcessResult r = RunPython({FixturePath("scenekit/pcconvscene.py"), "scene", dir.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "scene.prm", &prm);
        ReadFile(dir / "scene.mat", &mat);
        ReadFile(dir / "scene.oct", &oct);
    }
};


TEST(PcPrimConvert, SceneDecodesToItsInput)
{
    SScene scene;
    uint8_t* out = nullptr;
    size_t size = 0;
    SPcPrimsReport report;
    ASSERT_TRUE(PcConvertPrims(Bytes(scene.prm), scene.prm.size(), Bytes(scene.mat), scene.mat.size(),
                               Bytes(scene.oct), scene.oct.size(), &out, &size, &report))
        << report.m_szMessage;
    EXPECT_EQ(report.m_lOutputBytes, size);
    EXPECT_EQ(report.m_lObjects, 7u);   // strip, rigid, morph, skinned, dot3, water, shadow
    EXPECT_EQ(report.m_alObjectsByType[1], 1u);
    EXPECT_EQ(report.m_alObjectsByType[2], 1u);
    EXPECT_EQ(report.m_alObjectsByType[3], 1u);
    EXPECT_EQ(report.m_lObjects16, 1u);
    EXPECT_EQ(report.m_lScatterFields, 1u);
    EXPECT_EQ(report.m_lScatterListed, 0u);
    EXPECT_EQ(report.m_lDot3Records, 1u);
    EXPECT_EQ(report.m_lLights, 4u);
    EXPECT_EQ(report.m_lKind2Records, 1u);
    EXPECT_EQ(report.m_lMorphFrames, 3u);
    EXPECT_EQ(report.m_lHeaders, 4u);
    EXPECT_EQ(report.m_lRefusedObjects, 0u);
    std::string prims(reinterpret_cast<const char*>(out), size);
    ASSERT_TRUE(WriteFile(scene.dir / "out.prm", prims));
    if (const char* keep = std::getenv("KVN_KEEP_PRIMS"))
        WriteFile(keep, prims);

    // The rebuilt collision member, and the relinked header record.
    SPcPrimsObjectMap map = {};
    uint8_t* mapped = nullptr;
    size_t mappedSize = 0;
    ASSERT_TRUE(PcConvertPrimsMapped(Bytes(scene.prm), scene.prm.size(), Bytes(scene.mat), scene.mat.size(), nullptr,
                                     0, &mapped, &mappedSize, nullptr, &map));
    uint8_t* oct = nullptr;
    size_t octSize = 0;
    SPcCollisionReport collision;
    ASSERT_TRUE(PcRebuildCollision(Bytes(scene.oct), scene.oct.size(), mapped, mappedSize, &map, &oct, &octSize, true,
                                   &collision))
        << collision.message;
    EXPECT_EQ(collision.boundTrees, 1u);
    EXPECT_EQ(collision.trees, 1u);
    EXPECT_EQ(collision.objectsUsed, 2u);
    EXPECT_EQ(collision.unmappedReferences, 1u);
    EXPECT_EQ(collision.relinked, 1u);
    EXPECT_GT(collision.runs, 10u);
    ASSERT_TRUE(WriteFile(scene.dir / "out.oct", std::string(reinterpret_cast<const char*>(oct), octSize)));
    std::free(oct);
    std::free(mapped);
    PcFreePrimsObjectMap(&map);
    EXPECT_EQ(map.m_plFirst, nullptr);

    SProcessResult r = RunPython(
        {FixturePath("scenekit/pcconvscene.py"), "check", scene.dir.path(), scene.dir / "out.prm", scene.dir / "out.oct"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ok"), std::string::npos) << r.out;
    std::free(out);
}

}  // namespace
}  // namespace kvntest
