// A kit installation whose scene carries PC meshes (kitinstall.py pcmeshes): the hub's prim
// converter output installs in the render module and every mesh object's handle decodes; the
// program plays the scene with its prim, collision, property and texture members converted.
#include "engine/render/tests/primtestsupport.h"
#include "host/gpu/primdecode.h"
#include "host/pcdata/pcconverter.h"
#include "host/tests/hosttestsupport.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {
namespace {

struct SKitFolder {
    std::string folder;
};

uint8_t* ReadSiblingFile(void* context, const char* extension, size_t* size)
{
    const auto* kit = static_cast<const SKitFolder*>(context);
    std::string data;
    std::string ext(extension);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!ReadFile(kit->folder + "/KitScene." + ext, &data))
        return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(data.size() + 1));
    std::memcpy(out, data.data(), data.size());
    *size = data.size();
    return out;
}

using PcKitMeshes = PrimTest;

TEST_F(PcKitMeshes, ConvertedPrimsInstallAndEveryMeshDecodes)
{
    TempDir dir;
    SProcessResult r = RunPython({FixturePath("scenekit/kitinstall.py"), "pcmeshes", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SKitFolder kit{dir / "Scenes/KITSCENE"};
    std::string prm;
    ASSERT_TRUE(ReadFile(kit.folder + "/KitScene.prm", &prm));
    const SPcConverter* row = PcDataFindConverter("KitScene.prm");
    ASSERT_NE(row, nullptr);
    uint8_t* out = nullptr;
    size_t size = 0;
    ASSERT_TRUE(row->pfnConvert(reinterpret_cast<const uint8_t*>(prm.data()), prm.size(), ReadSiblingFile, &kit, &out,
                                &size));
    const std::string converted(reinterpret_cast<const char*>(out), size);
    std::free(out);
    Install(converted);

    std::ifstream meshes(dir / "meshes.txt");
    std::string name;
    uint32_t handle = 0;
    int count = 0;
    while (meshes >> name >> handle) {
        ++count;
        EXPECT_NE(m_pStore->GetPrimData(handle), nullptr) << name;
        SPrimDecodeSizes sizes = {};
        EXPECT_TRUE(PrimDecodeQuery(handle, &sizes)) << name;
        EXPECT_GE(sizes.m_lSubMeshes, 1u) << name;
        EXPECT_GT(sizes.m_lIndices, 0u) << name;
    }
    EXPECT_EQ(count, 5);
}

TEST(PcKitMeshesPlay, MembersConvertWhilePlaying)
{
    TempDir dir;
    SProcessResult r = RunPython({FixturePath("scenekit/kitinstall.py"), "pcmeshes", dir / "Game"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SProcessOptions options;
    options.env = {{"HOME", dir.path()}, {"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                        "KELVANE_DETERMINISTIC"};
    r = RunKelvane({"--user-dir", dir / "user", "--play", "--pc-install", dir / "Game", "--scene", "KitScene/KitScene",
                    "--deterministic", "--frames", "10"},
                   options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* ext : {"prm", "oct", "prp", "tex"}) {
        const std::string line = std::string("pc data: converted SCENES\\KitScene\\KitScene.") + ext + " (";
        EXPECT_NE(r.err.find(line), std::string::npos) << ext << "\n" << r.err;
    }
    EXPECT_EQ(r.err.find("rejected"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("render: the prim file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kvntest
