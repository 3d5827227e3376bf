// Texture packs: files by texture number and by hash written by Python's zlib, dumps checked with
// pngcheck and decoded in Python, the size limit, normal maps and mods.
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::TempDir;

// A texture file of one record of 32-bit linear texels (record at 0, texels at 96).
struct STestTexture {
    std::vector<uint8_t> buffer;
    ZTextureSDL texture;
    // A separate copy of the texels, so tests compare against bytes that loading and decoding
    // cannot have altered.
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;

    // `alpha` matters to replacements: a fully opaque texture forces theirs to 255, while a lower
    // value lets the file's own alpha through. `format` 0x2000 marks a normal map, which is never
    // replaced.
    STestTexture(uint32_t w, uint32_t h, uint16_t number, uint32_t seed, uint8_t alpha = 255, uint32_t format = 0)
        : buffer(96 + size_t(w) * h * 4), width(w), height(h)
    {
        // memcpy writes the fields without alignment trouble, in the byte order of the host.
        auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&buffer[at], &v, 2); };
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&buffer[at], &v, 4); };
        put16(0, uint16_t(w));
        put16(2, uint16_t(h));
        std::snprintf(reinterpret_cast<char*>(&buffer[20]), 24, "tex%u", unsigned(number));
        put16(64, number);
        put32(68, format);
        put32(76, 96);
        buffer[84] = 1;
        // The seed shifts the colour pattern, so textures of one size still differ in content and
        // hash. With seed 1 the first two bytes are 101 >> 1 = 50 and 138 >> 1 = 69.
        for (size_t i = 0; i < size_t(w) * h * 4; ++i)
            buffer[96 + i] = (i % 4 == 3) ? alpha : uint8_t((i * 37 + seed * 101) >> 1);
        rgba.assign(buffer.begin() + 96, buffer.end());
        texture.Load(buffer.data(), buffer.data(), uint32_t(buffer.size()));
    }
};

std::vector<uint8_t> Decode(STestTexture& t, STextureImageSDL* image)
{
    // The caller owns the returned pixels and frees them with SDL_free, which accepts null. A
    // failed decode therefore comes back as an empty vector. On success the vector holds all mip
    // levels, not just level 0, which is why several tests compare a prefix.
    uint8_t* pixels = TextureDecodeImage(&t.texture, image);
    std::vector<uint8_t> out;
    if (pixels)
        out.assign(pixels, pixels + image->lBytes);
    SDL_free(pixels);
    return out;
}

// Writes raw RGBA as a PNG through the Python fixture (`mode` "write16": 16 bits a sample).
void WritePng(const std::string& path, const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h,
              const char* mode = "write")
{
    TempDir scratch;
    ASSERT_TRUE(kvntest::WriteFile(scratch / "in.rgba", std::string(rgba.begin(), rgba.end())));
    // The script reads the raw texels from a scratch file that disappears with `scratch` on
    // return; only the PNG at `path` remains.
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pngfile.py"), mode, scratch / "in.rgba",
                                                    std::to_string(w), std::to_string(h), path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// Decodes a PNG in Python: width, height, the hash Python computes, and the RGBA.
struct SPythonPng {
    uint32_t width = 0, height = 0;
    std::string hash;
    std::string rgba;
};
// Runs the script's "read" mode, which prints width, height and hash and writes the texels to a
// scratch file. The hash is kept as text so that it can be compared directly with a file name.
// Since the function returns a value it cannot use ASSERT macros: after a failure it carries on
// and the caller's comparisons fail as well.
SPythonPng ReadPng(const std::string& path)
{
    SPythonPng png;
    TempDir scratch;
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("pngfile.py"), "read", path, scratch / "out.rgba"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    in >> png.width >> png.height >> png.hash;
    kvntest::ReadFile(scratch / "out.rgba", &png.rgba);
    return png;
}

std::vector<uint8_t> Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> v(size_t(w) * h * 4);
    for (size_t i = 0; i < v.size(); i += 4) {
        v[i] = r;
        v[i + 1] = g;
        v[i + 2] = b;
        v[i + 3] = a;
    }
    return v;
}

class TexturePack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole settings struct is saved and put back in TearDown, so a test may change any
        // field without affecting the next one.
        m_Saved = *Settings();
        Settings()->m_szTexturePack[0] = '\0';
        Settings()->m_bMipmaps = false;
        // Clears a value inherited from the shell, and also one left by the dump test if an
        // assertion ends it before its own unsetenv.
        unsetenv("KELVANE_TEXTURE_DUMP");
        TexturePackReset();
    }
    void TearDown() override
    {
        *Settings() = m_Saved;
        // Runs after the settings are restored, so no pack state from the finished test outlives
        // its temporary directory.
        TexturePackReset();
    }
    SSettingsSDL m_Saved;
};

TEST_F(TexturePack, SceneNamesAndTheHashFollowTheirDefinitions)
{
    char name[64];
    const struct {
        const char* path;
        // The cases fix the rules: the folder part ends at a slash, backslash or colon, the name
        // is cut at its first dot and lower-cased. "Scene.Part.GMS" thus gives "scene", and a path
        // ending in a slash gives an empty name.
        const char* name;
    } cases[] = {{"scenes/M01/M01_Main.gms", "m01_main"}, {"C:\\Data\\Scene.Part.GMS", "scene"},
                 {"host0:TeskerAshenTally.gms", "teskerashentally"}, {"noext", "noext"}, {"dir/", ""}};
    for (const auto& c : cases) {
        TexturePackSceneName(c.path, name);
        EXPECT_STREQ(name, c.name) << c.path;
    }
    // The name buffer holds 64 bytes, so 80 letters are cut to 63 plus the terminating null.
    TexturePackSceneName(std::string(80, 'A').c_str(), name);
    EXPECT_EQ(std::strlen(name), 63u);
    // The hash against Python's zlib over the same bytes.
    STestTexture t(5, 3, 1, 9);
    TempDir dir;
    WritePng(dir / "t.png", t.rgba, 5, 3);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", TextureHash(t.rgba.data(), 5, 3));
    EXPECT_EQ(ReadPng(dir / "t.png").hash, hex);
}

TEST_F(TexturePack, WithoutPackDumpOrModsTexturesDecodeStraightThrough)
{
    TexturePackBeginScene("scenes/M01/M01_Main.gms");
    EXPECT_STREQ(TexturePackInfo().pszSceneName, "m01_main");
    STestTexture t(8, 4, 3, 1);
    STextureImageSDL image;
    std::vector<uint8_t> pixels = Decode(t, &image);
    ASSERT_EQ(pixels.size(), t.rgba.size());
    EXPECT_EQ(pixels, t.rgba);
    EXPECT_EQ(image.lLevels, 1u);
    // Hashing is skipped when nothing could use the result, so plain play does not pay for it.
    EXPECT_EQ(TexturePackInfo().lHashesComputed, 0u);
    // With mipmaps on, the single level gets its chain.
    Settings()->m_bMipmaps = true;
    pixels = Decode(t, &image);
    EXPECT_EQ(image.lLevels, 4u);
    // The chain of 8 x 4 is 4 x 2, 2 x 1 and 1 x 1: 43 texels, or 172 bytes.
    EXPECT_EQ(image.lBytes, (32u + 8 + 2 + 1) * 4);
}

TEST_F(TexturePack, ReplacesByNumberThenByHashAndCountsOnlyWellNamedFiles)
{
    TempDir pack;
    STestTexture byNumber(4, 4, 7, 1);
    // Alpha 200 makes this texture not opaque, so its replacement's alpha of 50 must survive.
    STestTexture byHash(4, 2, 8, 2, 200);
    STestTexture plain(2, 2, 9, 3);
    STestTexture normal(4, 4, 10, 4, 255, 0x2000);
    ASSERT_TRUE(kvntest::MakeDirs(pack / "m01_main"));
    ASSERT_TRUE(kvntest::MakeDirs(pack / "hash"));
    const std::vector<uint8_t> seven = Solid(8, 8, 10, 20, 30, 100);
    WritePng(pack / "m01_main/7.png", seven, 8, 8);
    WritePng(pack / "m01_main/10.PNG", seven, 8, 8);
    // Not counted: texture numbers are 16-bit, so 70000 cannot be one. The next file is not
    // counted either, because its name is not purely a number.
    WritePng(pack / "m01_main/70000.png", seven, 8, 8);
    WritePng(pack / "m01_main/x7.png", seven, 8, 8);
    char hashName[32];
    std::snprintf(hashName, sizeof hashName, "hash/%08x.png", TextureHash(byHash.rgba.data(), 4, 2));
    const std::vector<uint8_t> eight = Solid(2, 1, 1, 2, 3, 50);
    WritePng(pack / hashName, eight, 2, 1);
    // The number's file wins over a hash file of the same texture.
    std::snprintf(hashName, sizeof hashName, "hash/%08x.png", TextureHash(byNumber.rgba.data(), 4, 4));
    WritePng(pack / hashName, eight, 2, 1);
    WritePng(pack / "hash/0000002A.PNG", eight, 2, 1);
    // Not counted: a hash name needs all eight hex digits, as in 0000002A above.
    WritePng(pack / "hash/2A.png", eight, 2, 1);
    // The path has to be set before TexturePackBeginScene, which lists the pack's files.
    SDL_strlcpy(Settings()->m_szTexturePack, pack.path().c_str(), sizeof Settings()->m_szTexturePack);

    hosttest::LogCapture log;
    TexturePackBeginScene("scenes/M01/M01_Main.gms");
    EXPECT_EQ(TexturePackInfo().lIdCount, 2u);      // 7.png and 10.PNG
    EXPECT_EQ(TexturePackInfo().lHashCount, 3u);    // the two hashes and 0000002A.PNG
    EXPECT_TRUE(log.Has("texture pack " + pack.path() + ": 3 textures by hash")) << log.All();
    EXPECT_TRUE(log.Has("texture pack: m01_main has 2 textures by ID")) << log.All();

    STextureImageSDL image;
    std::vector<uint8_t> pixels = Decode(byNumber, &image);
    ASSERT_EQ(image.lWidth, 8u);
    // The replacement gets a full mip chain even though m_bMipmaps is off: 8 x 8, 4 x 4, 2 x 2 and
    // 1 x 1.
    EXPECT_EQ(image.lLevels, 4u);
    EXPECT_EQ(image.lBytes, (64u + 16 + 4 + 1) * 4);
    // The decoded texture was opaque, so the replacement's alpha becomes 255.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 256), Solid(8, 8, 10, 20, 30, 255));
    // The last level starts at (64 + 16 + 4) * 4 = 336 of 340 bytes, so this range is exactly one
    // texel. A solid colour must come through the box filter unchanged.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + image.alOffsets[3], pixels.end()), Solid(1, 1, 10, 20, 30, 255));

    pixels = Decode(byHash, &image);
    ASSERT_EQ(image.lWidth, 2u);
    EXPECT_EQ(image.lHeight, 1u);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8), eight);   // alpha kept

    pixels = Decode(plain, &image);
    EXPECT_EQ(pixels, plain.rgba);
    // Normal maps are never replaced, though their number has a file.
    pixels = Decode(normal, &image);
    EXPECT_EQ(pixels, normal.rgba);
    // One replacement by number and one by hash; the plain texture and the normal map add nothing.
    EXPECT_EQ(TexturePackInfo().lUsedCount, 2u);

    log.Clear();
    // Starting another scene is what reports how many replacements the previous one used.
    TexturePackBeginScene("other.gms");
    EXPECT_TRUE(log.Has("texture pack: m01_main used 2 of 2 replacements")) << log.All();
    EXPECT_TRUE(log.Has("texture pack: other has 0 textures by ID")) << log.All();
    EXPECT_EQ(log.Count("by hash"), 0);   // the hash folder is listed once a run
}

TEST_F(TexturePack, FilesCountedUnderOtherSpellingsAreTheOnesLoaded)
{
    // The listing counts "0012.PNG" as texture 12 and an upper-case hash name as that hash; on a
    // file system that tells cases apart these are the files to load.
    TempDir pack;
    ASSERT_TRUE(kvntest::MakeDirs(pack / "scene"));
    ASSERT_TRUE(kvntest::MakeDirs(pack / "hash"));
    STestTexture byNumber(2, 2, 12, 1);
    STestTexture byHash(2, 2, 13, 2);
    const std::vector<uint8_t> twelve = Solid(1, 1, 1, 2, 3, 255);
    const std::vector<uint8_t> thirteen = Solid(1, 1, 4, 5, 6, 255);
    WritePng(pack / "scene/0012.PNG", twelve, 1, 1);
    char hashName[32];
    // Upper-case digits and extension, where the other tests write lower case, so a loader that
    // rebuilt the usual spelling would miss this file on a case-sensitive file system.
    std::snprintf(hashName, sizeof hashName, "hash/%08X.PNG", TextureHash(byHash.rgba.data(), 2, 2));
    WritePng(pack / hashName, thirteen, 1, 1);
    SDL_strlcpy(Settings()->m_szTexturePack, pack.path().c_str(), sizeof Settings()->m_szTexturePack);
    hosttest::LogCapture log;
    TexturePackBeginScene("scene.gms");
    ASSERT_EQ(TexturePackInfo().lIdCount, 1u);
    ASSERT_EQ(TexturePackInfo().lHashCount, 1u);
    STextureImageSDL image;
    // A 1 x 1 replacement has a single level, so the whole decoded vector can be compared with its
    // four bytes.
    EXPECT_EQ(Decode(byNumber, &image), twelve);
    EXPECT_EQ(Decode(byHash, &image), thirteen);
    EXPECT_EQ(TexturePackInfo().lUsedCount, 2u);
    // Messages about a single file have a slash after the pack path, while the listing line has a
    // colon there. Zero matches therefore means that no file was reported as failing.
    EXPECT_EQ(log.Count("texture pack: " + pack.path() + "/"), 0) << log.All();
}

TEST_F(TexturePack, OversizedOrBrokenReplacementsFallBackToTheDecodedTexture)
{
    TempDir pack;
    ASSERT_TRUE(kvntest::MakeDirs(pack / "scene"));
    // One texel over the limit of 4096 on one side is enough for refusal, though the other side is
    // well within it.
    WritePng(pack / "scene/1.png", Solid(4097, 16, 1, 2, 3, 4), 4097, 16);
    // The PNG signature is correct but no valid chunk follows, so recognising the file type is not
    // enough and the failure comes from decoding.
    ASSERT_TRUE(kvntest::WriteFile(pack / "scene/2.png", "\x89PNG\r\n\x1a\nnot really"));
    SDL_strlcpy(Settings()->m_szTexturePack, pack.path().c_str(), sizeof Settings()->m_szTexturePack);
    hosttest::LogCapture log;
    TexturePackBeginScene("scene.gms");
    STestTexture big(2, 2, 1, 5);
    STestTexture broken(2, 2, 2, 6);
    STextureImageSDL image;
    EXPECT_EQ(Decode(big, &image), big.rgba);
    EXPECT_TRUE(log.Has("texture pack: " + pack.path() + "/scene/1.png: 4097 x 16 is not between 1 and 4096"))
        << log.All();
    EXPECT_EQ(Decode(broken, &image), broken.rgba);
    // The failure is logged once, and the texture is still usable with its own texels.
    EXPECT_EQ(log.Count("texture pack: " + pack.path() + "/scene/2.png: "), 1) << log.All();
    EXPECT_EQ(TexturePackInfo().lUsedCount, 0u);
}

TEST_F(TexturePack, SixteenBitReplacementsKeepTheirSampleValues)
{
    // A 16-bit file carries the texel values in its high bytes; they are taken as they are, not
    // read as linear light.
    TempDir pack;
    ASSERT_TRUE(kvntest::MakeDirs(pack / "scene"));
    std::vector<uint8_t> values = Solid(2, 2, 64, 128, 192, 100);
    // Puts both extremes among the middle values: red of the second texel becomes 0 and green of
    // the third 255.
    values[4] = 0;
    values[9] = 255;
    WritePng(pack / "scene/1.png", values, 2, 2, "write16");
    SDL_strlcpy(Settings()->m_szTexturePack, pack.path().c_str(), sizeof Settings()->m_szTexturePack);
    TexturePackBeginScene("scene.gms");
    // Alpha 100 keeps the texture from counting as opaque; otherwise the replacement's alpha would
    // be forced to 255 and the comparison below would fail.
    STestTexture t(2, 2, 1, 5, 100);
    STextureImageSDL image;
    const std::vector<uint8_t> pixels = Decode(t, &image);
    ASSERT_EQ(TexturePackInfo().lUsedCount, 1u);
    // Level 0 is 2 x 2 x 4 = 16 bytes, and the generated level after it is left out. Were the
    // samples taken as linear light and converted to sRGB, 64 would come out near 137.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 16), values);
}

TEST_F(TexturePack, ModFilesComeBeforeThePackAndAFailedOneFallsBack)
{
    STestTexture t(2, 2, 5, 7, 128);
    TempDir scratch;
    WritePng(scratch / "mod.png", Solid(2, 2, 9, 8, 7, 6), 2, 2);
    std::string png;
    ASSERT_TRUE(kvntest::ReadFile(scratch / "mod.png", &png));
    hosttest::SettingsSandbox sandbox;
    // Written again after the sandbox is created, so that these values hold for the rest of the
    // test whatever the sandbox set.
    Settings()->m_szTexturePack[0] = '\0';
    Settings()->m_bMipmaps = false;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("textures", "textures", {{"assets/textures/m01/5.png", png}}));
    mods.Start();
    // The scene name becomes "m01", which is the folder the mod keeps its file in.
    TexturePackBeginScene("M01.gms");
    STextureImageSDL image;
    std::vector<uint8_t> pixels = Decode(t, &image);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 16), Solid(2, 2, 9, 8, 7, 6));
    // A hash is computed although no pack is set and the file is found by number: an active mod
    // with textures is reason enough.
    EXPECT_EQ(TexturePackInfo().lHashesComputed, 1u);
    // A mod file that does not load leaves the decoded texture.
    ASSERT_TRUE(kvntest::WriteFile(mods.user() / "textures/assets/textures/m01/5.png", "junk"));
    hosttest::LogCapture log;
    // The scene is not started again, so the changed file is read anew by this decode rather than
    // taken from an earlier load.
    EXPECT_EQ(Decode(t, &image), t.rgba);
    EXPECT_EQ(log.Count("texture pack: assets/textures/m01/5.png: "), 1) << log.All();
}

TEST_F(TexturePack, DumpsPassPngcheckAndDecodeToTheTextureInPython)
{
    TempDir dump;
    // Set before the scene begins, so the dump folder is known by the time the texture is decoded.
    setenv("KELVANE_TEXTURE_DUMP", dump.path().c_str(), 1);
    TexturePackBeginScene("scenes/M01/M01_Main.gms");
    STestTexture t(6, 3, 42, 11, 77);
    STextureImageSDL image;
    // Dumping is a side effect: the decoded texels are the same as without it. Alpha 77 also shows
    // that the dump keeps transparency.
    EXPECT_EQ(Decode(t, &image), t.rgba);
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", TextureHash(t.rgba.data(), 6, 3));
    // One decode writes two files, by scene and number and by hash, under the same names a pack
    // uses.
    const std::string files[] = {dump / "m01_main/42.png", dump / (std::string("hash/") + hash + ".png")};
    for (const std::string& file : files) {
        ASSERT_TRUE(kvntest::FileExists(file)) << file;
        kvntest::SProcessResult check = kvntest::RunProcess({"pngcheck", file});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        SPythonPng png = ReadPng(file);
        EXPECT_EQ(png.width, 6u);
        EXPECT_EQ(png.height, 3u);
        // Python computes this from the dumped texels, so a match proves that the file would be
        // found again by its own name.
        EXPECT_EQ(png.hash, hash);
        EXPECT_EQ(png.rgba, std::string(t.rgba.begin(), t.rgba.end()));
    }
    unsetenv("KELVANE_TEXTURE_DUMP");
}

}  // namespace
