// Pad bindings and button glyphs of a PC installation, and the hub's texture row: a kit-written
// texture member converted with the scene's surface material descriptors and the icons.
#include "engine/foundation/iofilesystem.h"
#include "host/cdinterface.h"
#include "host/disc.h"
#include "host/pcdata/pcconverter.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcpad.h"
#include "host/pcdata/pctextures.h"
#include "host/tests/disctestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using kvntest::TempDir;

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string KitTextures(const std::string& json)
{
    TempDir dir;
    kvntest::SProcessOptions options;
    options.input = json;
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/pctexturemember.py"), dir / "kit.tex"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    kvntest::ReadFile(dir / "kit.tex", &member);
    return member;
}

std::string KitMaterials(const std::string& json)
{
    TempDir dir;
    kvntest::SProcessOptions options;
    options.input = json;
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcmat.py"), dir / "kit.mat"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    kvntest::ReadFile(dir / "kit.mat", &member);
    return member;
}

TEST(PcPad, BindingsTextIsBuiltOnceWithItsBlocks)
{
    size_t length = 0;
    const char* text = PcPadBindingsText(&length);
    size_t again = 0;
    EXPECT_EQ(PcPadBindingsText(&again), text);
    EXPECT_EQ(length, 1992u);
    EXPECT_EQ(again, 1992u);
    ASSERT_EQ(std::strlen(text), length);
    const std::string s(text, length);
    EXPECT_EQ(s.rfind("ZWINDOWSKEYS_1={ZW_DOWN=tap(gc,down);ZW_UP=tap(gc,up);", 0), 0u);
    EXPECT_NE(s.find("Map=& tap(gc,left2) !hold(gc,right2);"), std::string::npos);
    EXPECT_NE(s.find("};\r\nTKControl={UseGameController=true;ReloadWeapon=tap(gc,right2);"), std::string::npos);
    EXPECT_NE(s.find("CheatsMenuGC=&& hold(gc,right1) hold(gc,right2) tap(gc,up);"), std::string::npos);
    EXPECT_NE(s.find("FireWeapon2=| hold(gc,right) hold(gc,left);"), std::string::npos);
    const std::string last = "DeathSequenceInput={EndDeathSequence=tap(gc,start);};\r\n";
    EXPECT_EQ(s.substr(s.size() - last.size()), last);
}

TEST(PcPad, IconsAreDrawnFromTheirShapes)
{
    std::vector<uint8_t> texels(kPcPadIconsBytes);
    PcPadDrawIcons(texels.data());
    auto at = [&](unsigned x, unsigned y) { return &texels[(size_t(y) * 512 + x) * 4]; };
    // Icon 0's centre: fully covered grey of the disc, not the ring colour.
    const uint8_t* centre = at(32, 32);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(centre[0], 89);
    EXPECT_EQ(centre[1], 89);
    EXPECT_EQ(centre[2], 89);
    // On the ring: the symbol colour.
    const uint8_t* ring = at(32 + 15, 32);
    EXPECT_EQ(std::vector<uint8_t>(ring, ring + 4), (std::vector<uint8_t>{222, 97, 84, 255}));
    // Outside the disc, and right of the fifth icon: transparent black.
    EXPECT_EQ(at(0, 0)[3], 0);
    for (unsigned x = 320; x < 512; x += 17)
        EXPECT_EQ(std::vector<uint8_t>(at(x, 30), at(x, 30) + 4), (std::vector<uint8_t>{0, 0, 0, 0})) << x;
    // The arrow: its inside grey; a point left of its base uncovered.
    const uint8_t* arrow = at(4 * 64 + 32, 32);
    EXPECT_EQ(arrow[3], 255);
    EXPECT_EQ(arrow[0], arrow[1]);
    EXPECT_EQ(at(4 * 64 + 2, 32)[3], 0);
    // Level 1 from the 2 x 2 texels above it, weighted by alpha.
    const uint8_t* level1 = texels.data() + 512 * 64 * 4;
    for (unsigned y = 0; y < 32; y += 5) {
        for (unsigned x = 0; x < 256; x += 7) {
            const uint8_t* t[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                   at(2 * x + 1, 2 * y + 1)};
            const unsigned w = t[0][3] + t[1][3] + t[2][3] + t[3][3];
            const uint8_t* got = level1 + (size_t(y) * 256 + x) * 4;
            for (int c = 0; c < 3; ++c) {
                const unsigned sum = t[0][c] * t[0][3] + t[1][c] * t[1][3] + t[2][c] * t[2][3] + t[3][c] * t[3][3];
                EXPECT_EQ(got[c], w ? (sum + w / 2) / w : 0u) << x << "," << y;
            }
            EXPECT_EQ(got[3], (w + 2) >> 2);
        }
    }
    // Outline distances.
    const SVec square[3] = {{0, 0}, {4, 0}, {0, 3}};
    EXPECT_FLOAT_EQ(TriangleOutline({2, -1}, square), 1.0f);
    EXPECT_FLOAT_EQ(TriangleOutline({-3, 7}, square), 5.0f);
}

TEST(PcPad, IconsAreAppendedOnce)
{
    SPcTexturesReport report{};
    const std::string member = KitTextures("[]");
    uint8_t* file = nullptr;
    size_t size = 0;
    ASSERT_TRUE(PcConvertTextures(Bytes(member), member.size(), &file, &size, &report)) << report.szError;
    ASSERT_TRUE(PcPadGlyphsAddTexture(&file, &size));
    uint8_t* record = PcTexturesFindRecord(file, size, kPcPadIconsId);
    ASSERT_NE(record, nullptr);
    uint16_t sides[2];
    std::memcpy(sides, record, 4);
    EXPECT_EQ(sides[0], 512);
    EXPECT_EQ(sides[1], 64);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 20), "kelvane_pad_icons");
    const std::string before(reinterpret_cast<const char*>(file), size);
    EXPECT_FALSE(PcPadGlyphsAddTexture(&file, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file), size), before);
    std::free(file);
}

class PcPadGlyphs : public hosttest::DiscSandbox {};

TEST_F(PcPadGlyphs, GlyphRecordsAndThePadFileOnAPcInstallation)
{
    PcDataStart(m_install.c_str());
    ASSERT_TRUE(PcDataActive());
    const unsigned codes[] = {0xE004, 0xE005, 0xE006, 0xE007, 0xE009};
    for (unsigned i = 0; i < 5; ++i) {
        const uint8_t* glyph = static_cast<const uint8_t*>(PcPadGlyph(codes[i]));
        ASSERT_NE(glyph, nullptr) << codes[i];
        uint32_t words[2];
        std::memcpy(words, glyph, 8);
        EXPECT_EQ(words[0], codes[i]);
        EXPECT_EQ(words[1], 2040u);
        const uint8_t expected[12] = {uint8_t(16 * i), 0, uint8_t(16 * i + 16), 127, 0x10, 0x10, 0x00, 0xF3,
                                      0x12, 0x0F, 0x01, 0x00};
        EXPECT_EQ(std::memcmp(glyph + 8, expected, 12), 0) << codes[i];
    }
    EXPECT_EQ(PcPadGlyph(0xE008), nullptr);
    EXPECT_EQ(PcPadGlyph(0xE00A), nullptr);
    EXPECT_EQ(PcPadGlyph(0xE003), nullptr);
    // The pad file the engine reads.
    size_t length = 0;
    const char* text = PcPadBindingsText(&length);
    uint32_t size = 0;
    ASSERT_TRUE(ZCDGetFileSize("host0:tk3gpad.cfg", &size));
    EXPECT_EQ(size, 1992u);
    std::string read(length, '#');
    EXPECT_EQ(ZCDReadFile("cdrom0:\\TK3GPAD.CFG;1", read.data(), 0, 0), 1992);
    EXPECT_EQ(read, std::string(text, length));
    DiscClose();   // a console disc: no glyphs
    for (unsigned code = 0xE000; code < 0xE010; ++code)
        EXPECT_EQ(PcPadGlyph(code), nullptr) << code;
}

// An archive of members in memory.
class MemoryArchive : public IOLegacyFilesystem_t {
public:
    std::map<std::string, std::string> m_Members;
    int32_t GetSize(const char* name) override
    {
        auto it = m_Members.find(name);
        return it == m_Members.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    bool Exists(const char* name) override { return m_Members.count(name) != 0; }
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t) override
    {
        auto it = m_Members.find(name);
        if (it == m_Members.end() || length > static_cast<int32_t>(it->second.size()))
            return -1;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
        return length;
    }
};

TEST(PcTextureRow, ConvertsWithSurfaceMaterialsAndIcons)
{
    const SPcConverter* row = PcDataFindConverter("S\\Scene.TEX");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->pfnConvert, &ConvertTextures);
    MemoryArchive archive;
    archive.m_Members["S\\Scene.TEX"] = KitTextures(R"([
        {"id": 5, "format": "RGBA", "width": 4, "height": 4},
        {"id": 6, "format": "I8", "width": 2, "height": 2},
        {"id": 7, "format": "DXT1", "width": 4, "height": 4}])");
    // Texture 5: descriptor 9 twice and 4 once; texture 6: a tie of 3 and 8 (the first stays);
    // texture 7: only descriptors below 2.
    auto material = [](int id, int surface) {
        return "{\"type\": \"Standard\", \"surface\": " + std::to_string(surface) +
               ", \"bind\": [[\"TEXT\", {\"NAME\": \"mapDiffuse\", \"ENAB\": 1, \"TXID\": " + std::to_string(id) +
               ", \"ULIT\": \"TILED\"}]]}";
    };
    archive.m_Members["S\\Scene.MAT"] =
        KitMaterials("{\"classes\": [], \"instances\": [" + material(5, 4) + "," + material(5, 9) + "," +
                     material(5, 9) + "," + material(6, 3) + "," + material(6, 8) + "," + material(7, 1) + "]}");
    hosttest::LogCapture log;
    size_t size = 0;
    const uint8_t* converted = PcDataConvertedMember(&archive, "S\\Scene.TEX", *row, &size);
    ASSERT_NE(converted, nullptr) << log.All();
    std::vector<uint8_t> file(converted, converted + size);
    PcDataReleaseArchive(&archive);
    EXPECT_TRUE(log.Has("pc data: applied 2 surface material descriptors from .MAT to textures")) << log.All();
    const uint32_t expected[][2] = {{5, 9}, {6, 3}, {7, 0}};
    for (const auto& e : expected) {
        uint8_t* record = PcTexturesFindRecord(file.data(), file.size(), e[0]);
        ASSERT_NE(record, nullptr) << e[0];
        uint32_t surface;
        std::memcpy(&surface, record + 80, 4);
        if (e[1])
            EXPECT_EQ(surface, e[1]) << e[0];
        else
            EXPECT_LT(surface, 2u) << e[0];
    }
    EXPECT_NE(PcTexturesFindRecord(file.data(), file.size(), kPcPadIconsId), nullptr);

    // Without a MAT sibling the textures still convert; a broken member is rejected and logged.
    archive.m_Members.erase("S\\Scene.MAT");
    EXPECT_NE(PcDataConvertedMember(&archive, "S\\Scene.TEX", *row, &size), nullptr);
    PcDataReleaseArchive(&archive);
    archive.m_Members["S\\Bad.TEX"] = "tiny";
    log.Clear();
    EXPECT_EQ(PcDataConvertedMember(&archive, "S\\Bad.TEX", *row, &size), nullptr);
    EXPECT_EQ(log.Count("pc data: textures rejected: "), 1) << log.All();
    EXPECT_TRUE(log.Has("pc data: cannot convert S\\Bad.TEX; the member is used as it is")) << log.All();
}

}  // namespace
