// A kit installation whose scene carries PC meshes (kitinstall.py pcmeshes): the hub's prim
// converter output installs in the render module and every mesh object's handle decodes; the
// program plays the scene with its prim, collision, property and texture members converted.
#include "engine/render/tests/primtestsupport.h"
#include "host/gpu/primdecode.h"
#include "host/pcdata/pcconverter.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/kitplay.h"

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

// Runs the hub's converters on a generated kit scene at three depths: single members with a needed
// sibling withheld, prims installed in the render module and decoded, and a whole run of the
// program judged by its log. A converter asks for the scene's other members through a callback
// with an untyped context. ReadSiblingFile answers from the kit folder, and ReadSiblingWithout
// reports one extension as missing and forwards the rest. In the install test the prims must go in
// first, because the decal handles are then looked up in the same buffer.
struct SKitFolder {
    std::string folder;
};

// Null means that the scene has no such member. Otherwise the block comes from malloc and passes
// to the converter; the tests do not free it.
uint8_t* ReadSiblingFile(void* context, const char* extension, size_t* size)
{
    const auto* kit = static_cast<const SKitFolder*>(context);
    std::string data;
    std::string ext(extension);
    // Converters ask with upper-case extensions such as "MAT", while the kit's files have
    // lower-case ones, which matters on a case-sensitive file system. The cast is needed because
    // tolower is undefined for negative char values.
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!ReadFile(kit->folder + "/KitScene." + ext, &data))
        return nullptr;
    // The extra byte keeps the request above zero: malloc(0) may return null, which would make an
    // empty file look missing.
    auto* out = static_cast<uint8_t*>(std::malloc(data.size() + 1));
    std::memcpy(out, data.data(), data.size());
    *size = data.size();
    return out;
}

// The kit folder with one sibling missing.
struct SKitWithout {
    SKitFolder kit;
    std::string missing;
};

uint8_t* ReadSiblingWithout(void* context, const char* extension, size_t* size)
{
    auto* k = static_cast<SKitWithout*>(context);
    // Compares the text in exact case, so the missing entries in the cases below are spelled in
    // the upper case that the converter uses.
    if (k->missing == extension)
        return nullptr;
    // Passes on the inner SKitFolder, not this context, because ReadSiblingFile casts its context
    // without a check.
    return ReadSiblingFile(&k->kit, extension, size);
}

TEST(PcKitMeshesSiblings, RequiredSiblingMissingRejectsTheMember)
{
    TempDir dir;
    SProcessResult r = RunKitInstall({"pcmeshes", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string folder = dir / "Scenes/KITSCENE";
    // Prims and collision need each other: the .prm is rejected without the .OCT and the .oct
    // without the .PRM, and both need the .MAT.
    const struct {
        const char* member;
        const char* missing;
        const char* line;
    } cases[] = {
        {"KitScene.prm", "MAT", "pc data: prims rejected: the scene has no .MAT"},
        {"KitScene.prm", "OCT", "pc data: prims rejected: the scene has no .OCT"},
        {"KitScene.oct", "PRM", "pc data: collision rejected: the scene has no .PRM"},
        {"KitScene.oct", "MAT", "pc data: collision rejected: the scene has no .MAT"},
    };
    for (const auto& c : cases) {
        std::string data;
        ASSERT_TRUE(ReadFile(folder + "/" + c.member, &data));
        const SPcConverter* row = PcDataFindConverter(c.member);
        ASSERT_NE(row, nullptr);
        SKitWithout kit{{folder}, c.missing};
        uint8_t* out = nullptr;
        size_t size = 0;
        hosttest::LogCapture log;
        EXPECT_FALSE(row->pfnConvert(reinterpret_cast<const uint8_t*>(data.data()), data.size(), ReadSiblingWithout,
                                     &kit, &out, &size))
            << c.member << " without " << c.missing;
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(log.Has(c.line)) << log.All();
        // Does nothing after the expected rejection, where out is still null; it matters only if a
        // conversion succeeds against expectation.
        std::free(out);
    }
}

using PcKitMeshes = PrimTest;

TEST_F(PcKitMeshes, ConvertedPrimsInstallAndEveryMeshDecodes)
{
    TempDir dir;
    SProcessResult r = RunKitInstall({"pcmeshes", dir.path()});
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
    // From here on, mesh and decal handles are resolved against this buffer.
    Install(converted);

    std::ifstream meshes(dir / "meshes.txt");
    std::string name;
    uint32_t handle = 0;
    int count = 0;
    // Each line holds a name and a handle. Reading stops at the end of the file or at the first
    // line that does not parse.
    while (meshes >> name >> handle) {
        ++count;
        EXPECT_NE(m_pStore->GetPrimData(handle), nullptr) << name;
        SPrimDecodeSizes sizes = {};
        EXPECT_TRUE(PrimDecodeQuery(handle, &sizes)) << name;
        EXPECT_GE(sizes.m_lSubMeshes, 1u) << name;
        EXPECT_GT(sizes.m_lIndices, 0u) << name;
    }
    // Without this count, a missing or cut meshes.txt would pass, as the loop would simply check
    // fewer meshes or none.
    EXPECT_EQ(count, 5);

    // The scene's decal system: the converted property stream names, in its decal list, the
    // decal prim records that the prim conversion appended to the installed buffer.
    std::string prp;
    ASSERT_TRUE(ReadFile(kit.folder + "/KitScene.prp", &prp));
    const SPcConverter* properties = PcDataFindConverter("KitScene.prp");
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->pfnConvert(reinterpret_cast<const uint8_t*>(prp.data()), prp.size(), ReadSiblingFile, &kit,
                                       &out, &size));
    const std::string stream(reinterpret_cast<const char*>(out), size);
    std::free(out);
    std::ifstream decals(dir / "decals.txt");
    std::vector<uint32_t> expected;
    for (uint32_t h = 0; decals >> h;)
        expected.push_back(h);
    // The loop below steps through the list once for each expected handle, and the pattern
    // searched for has exactly four values.
    ASSERT_EQ(expected.size(), 4u);
    // The decal list closes the decal system's object: four int32 values, then the list's end.
    std::string tail = "\x01" + std::string("\x04\0\0\0", 4);
    // Each value takes 5 bytes, the 0x09 and a 32-bit integer, after 5 leading bytes, so the whole
    // pattern is 5 + 4 * 5 = 25 bytes long.
    for (uint32_t v : {11u, 12u, 13u, 14u})
        tail += "\x09" + std::string(reinterpret_cast<const char*>(&v), 4);
    // The position is found in the unconverted stream but used in the converted one, so the check
    // relies on the conversion keeping the list at the same offset.
    const size_t list = prp.find(tail);
    ASSERT_NE(list, std::string::npos);
    // A second match would leave it open which of the two is the decal list.
    ASSERT_EQ(prp.find(tail, list + 1), std::string::npos);
    for (size_t k = 0; k < expected.size(); ++k) {
        uint32_t h = 0;
        // Skips the 5 leading bytes, k whole values and the 0x09 in front of this one: for k = 2
        // that is list + 5 + 10 + 1 = list + 16. The handle need not be aligned there, hence
        // memcpy.
        std::memcpy(&h, stream.data() + list + 5 + 5 * k + 1, 4);
        EXPECT_EQ(h, expected[k]) << k;
        // A zero handle names no prim record, so it is only compared with the expected value
        // above.
        if (h)
            EXPECT_NE(m_pStore->GetPrimData(h), nullptr) << "decal " << k;
    }
}

TEST(PcKitMeshesPlay, MembersConvertWhilePlaying)
{
    TempDir dir;
    SProcessResult r = RunKitInstall({"pcmeshes", dir / "Game"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The dummy video driver lets the program run without a display, and the logging level lets
    // the application's debug lines through to stderr, where the checks below look for them.
    const SKitPlay play{
        {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}}, {"KELVANE_DETERMINISTIC"}, 120};
    r = PlayKitScene(dir, dir / "Game", "KitScene/KitScene", {"--deterministic", "--frames", "10"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* ext : {"prm", "oct", "prp", "tex"}) {
        // The pattern ends at the bracket, so the details that follow it are left unchecked.
        const std::string line = std::string("pc data: converted SCENES\\KitScene\\KitScene.") + ext + " (";
        EXPECT_NE(r.err.find(line), std::string::npos) << ext << "\n" << r.err;
    }
    // The converters' rejection lines in the sibling test all carry this word, so a rejection of
    // that form fails the run for whichever member it concerns.
    EXPECT_EQ(r.err.find("rejected"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("render: the prim file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kvntest
