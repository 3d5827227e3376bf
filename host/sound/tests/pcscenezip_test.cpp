// Finding a PC scene archive for a member name, and reading one member out of it.
#include "host/sound/pcscenezip.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>
#include <string>

namespace {

// The archive, its member and the scene names requested differ in letter case, so both the path
// lookup and the member lookup must ignore case to pass.
TEST(SoundPcSceneZip, FindsTheSceneArchiveAndReadsAMember)
{
    hosttest::SettingsSandbox sandbox;
    const std::string install = sandbox.dir() / "install";
    const std::string scenes = install + "/Scenes";
    ASSERT_TRUE(kvntest::MakeDirs(scenes + "/M01"));
    // Each argument after the archive path is name=content, and "@5000" yields the 5,000 bytes
    // checked below. The second entry contains ".anm" but ends in ".bak", so a search for the text
    // anywhere in the name would also hit it.
    kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("pczip.py"), "make", scenes + "/M01/m01_main.ZIP", "SCENES/M01/M01_Main.ANM=@5000",
         "SCENES/M01/M01_Main.anm.bak=no"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The path lookup goes by file name and does not need valid contents: this file is still found
    // as a scene archive below, and fails when a member is read from it.
    ASSERT_TRUE(kvntest::WriteFile(scenes + "/Top.zip", "not a zip"));

    char out[1024];
    // Must run before the install folder is set on the next line. The archive already exists on
    // disk, so only the empty setting can make this fail.
    EXPECT_FALSE(PcSceneZipPath("cdrom0:\\SCENES\\M01\\M01_Main.anm", out, sizeof out));   // no installation yet
    SDL_strlcpy(Settings()->m_szPcInstall, install.c_str(), sizeof Settings()->m_szPcInstall);
    ASSERT_TRUE(PcSceneZipPath("cdrom0:\\SCENES\\M01\\M01_Main.anm", out, sizeof out));
    // The result carries the spelling on disk, "m01_main.ZIP", not that of the request, so it also
    // opens on a case-sensitive file system.
    EXPECT_EQ(std::string(out), scenes + "/M01/m01_main.ZIP");
    EXPECT_TRUE(PcSceneZipPath("//scenes/top.anm", out, sizeof out));
    EXPECT_EQ(std::string(out), scenes + "/Top.zip");
    // In order: no such archive, a folder other than Scenes, an empty base name, a wildcard in the
    // folder, one in the base name, and no file part. "M01_*" would match m01_main.ZIP if it were
    // used as a pattern, so wildcards in the request have to be refused.
    for (const char* name : {"SCENES\\M01\\Other.anm", "Data\\M01_Main.anm", "SCENES\\M01\\.anm", "SCENES\\M0*\\x.anm",
                             "SCENES\\M01\\M01_*.anm", "SCENES"})
        EXPECT_FALSE(PcSceneZipPath(name, out, sizeof out)) << name;
    // The archive was found above with the large buffer. With 8 bytes the call reports failure
    // rather than returning a cut-off path.
    EXPECT_FALSE(PcSceneZipPath("scenes/top.anm", out, 8));   // does not fit

    uint32_t length = 0;
    uint8_t* data = PcSceneZipMember((scenes + "/M01/m01_main.ZIP").c_str(), ".anm", &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 5000u);
    // The buffer belongs to the caller and is released with SDL_free.
    SDL_free(data);
    // A missing ending, a file that is no zip and a file that does not exist all give null.
    EXPECT_EQ(PcSceneZipMember((scenes + "/M01/m01_main.ZIP").c_str(), ".prm", &length), nullptr);
    EXPECT_EQ(PcSceneZipMember((scenes + "/Top.zip").c_str(), ".anm", &length), nullptr);
    EXPECT_EQ(PcSceneZipMember((scenes + "/none.zip").c_str(), ".anm", &length), nullptr);
}

// Entry names of any length the format allows are compared by their ending: a long first
// match is the member, ahead of a short one after it.
TEST(SoundPcSceneZip, MatchesLongNames)
{
    kvntest::TempDir dir;
    // With ".anm" the names take 1,504 and 65,004 bytes, both within the format's 16-bit name
    // length.
    for (const size_t length : {1500u, 65000u}) {
        const std::string zip = dir / "long.zip";
        kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("pczip.py"), "make", zip, std::string(length, 'a') + ".anm=long", "b.anm=@300"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        uint32_t size = 0;
        uint8_t* data = PcSceneZipMember(zip.c_str(), ".anm", &size);
        ASSERT_NE(data, nullptr) << length;
        // The contents tell the entries apart: the first holds 4 bytes, the second 300.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "long") << length;
        SDL_free(data);
    }
}

// The end record is found behind any comment the format allows (up to 65,535 bytes); a member
// over 64 MiB is not read but its size is still reported; a central directory smaller than one
// header is refused.
TEST(SoundPcSceneZip, CommentsOfAnyLengthOversizedMembersAndDirectoryBounds)
{
    kvntest::TempDir dir;
    // The end record is 22 bytes, so comments of 65,513 and 65,514 bytes put it 65,535 and 65,536
    // bytes from the end of the file, either side of a 64 KiB search window; the longest puts it
    // at 65,557. In short.zip the directory size at offset 12 of that record becomes 45, one less
    // than the 46-byte central header. c0.zip has no comment, so its last 22 bytes are the record.
    const char* writer = R"(
import sys, zipfile
folder = sys.argv[1]
for length in (0, 65513, 65514, 65534, 65535):
    with zipfile.ZipFile('%s/c%d.zip' % (folder, length), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('a/Room.snd', b'effects')
        z.comment = b'#' * length
with zipfile.ZipFile(folder + '/big.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('big.snd', bytes(64 * 1024 * 1024 + 1))
raw = bytearray(open(folder + '/c0.zip', 'rb').read())
raw[-22 + 12:-22 + 16] = (45).to_bytes(4, 'little')
open(folder + '/short.zip', 'wb').write(raw)
)";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", writer, dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // These lengths name the files the script wrote, so both lists must change together.
    for (const int length : {0, 65513, 65514, 65534, 65535}) {
        const std::string zip = dir / ("c" + std::to_string(length) + ".zip");
        uint32_t size = 0;
        uint8_t* data = PcSceneZipMember(zip.c_str(), ".snd", &size);
        ASSERT_NE(data, nullptr) << length;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "effects") << length;
        SDL_free(data);
    }
    uint32_t size = 0;
    EXPECT_EQ(PcSceneZipMember((dir / "big.zip").c_str(), ".snd", &size), nullptr);
    // 67,108,865 bytes, one over the limit. Null with a size set means the member was found but
    // not delivered.
    EXPECT_EQ(size, 64u * 1024 * 1024 + 1);
    EXPECT_EQ(PcSceneZipMember((dir / "short.zip").c_str(), ".snd", &size), nullptr);
}

// Archives that Python's zipfile writes: stored, deflated, with a trailing comment, with two
// members of the same ending; a stored member whose sizes disagree; the scene path cases.
TEST(SoundPcSceneZip, ReadsWhatZipfileWritesAndMapsScenePaths)
{
    hosttest::SettingsSandbox sandbox;
    const std::string install = sandbox.dir() / "install";
    const std::string scenes = install + "/Scenes";
    ASSERT_TRUE(kvntest::MakeDirs(scenes + "/M05/Deep"));
    // The 70,000-byte body is longer than 16 bits can count and is also saved as a plain file for
    // comparison. Bad.zip has its compressed size changed in both the central header (offset 20)
    // and the local header (offset 18), so the two agree with each other and only the mismatch
    // with the uncompressed size, 70,001 against 70,000, is left to detect.
    const char* writer = R"(
import os, sys, zipfile
scenes = sys.argv[1]
data = bytes((i * 7 + 3) & 255 for i in range(70000))
with open(scenes + '/payload', 'wb') as f:
    f.write(data)
def make(path, method, comment=b'', members=(('a/Flat.snd', data),)):
    with zipfile.ZipFile(path, 'w', method) as z:
        for name, body in members:
            z.writestr(name, body)
        z.comment = comment
make(scenes + '/M05/Flat.zip', zipfile.ZIP_DEFLATED)
make(scenes + '/M05/Stored.zip', zipfile.ZIP_STORED, b'x' * 60000)
make(scenes + '/M05/Twice.zip', zipfile.ZIP_DEFLATED, b'', (('one.SND', b'first'), ('two.snd', b'second')))
make(scenes + '/M05/LongName_extra.zip', zipfile.ZIP_STORED)
make(scenes + '/M05/Seven_x.zip', zipfile.ZIP_STORED)
make(scenes + '/M05/Deep/Flat.zip', zipfile.ZIP_STORED)
open(scenes + '/M05/Flat.whd', 'wb').write(b'table')
# A stored member whose compressed size says one byte more than its size.
make(scenes + '/M05/Bad.zip', zipfile.ZIP_STORED)
raw = bytearray(open(scenes + '/M05/Bad.zip', 'rb').read())
central = raw.rfind(b'PK\x01\x02')
raw[central + 20:central + 24] = (70001).to_bytes(4, 'little')
raw[18:22] = (70001).to_bytes(4, 'little')
open(scenes + '/M05/Bad.zip', 'wb').write(raw)
)";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", writer, scenes});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string payload;
    ASSERT_TRUE(kvntest::ReadFile(scenes + "/payload", &payload));
    SDL_strlcpy(Settings()->m_szPcInstall, install.c_str(), sizeof Settings()->m_szPcInstall);

    // Deep/Flat.zip exists, so its row fails because of the folder depth and not for want of a
    // file. There is no LongName.zip, so that row can only succeed through the longer name.
    struct {
        const char* scene;
        const char* zip;  // null: none
    } const paths[] = {
        {"host0:/Scenes/M05/Flat.gms", "/M05/Flat.zip"},
        {"cdrom0:\\SCENES\\M05\\FLAT.GMS;1", "/M05/Flat.zip"},
        {"host0:/Scenes/M05/Deep/Flat.gms", nullptr},  // two folder levels
        {"host0:/Scenes/M05/LongName.gms", "/M05/LongName_extra.zip"},  // 8 characters
        {"host0:/Scenes/M05/Seven_x.gms", "/M05/Seven_x.zip"},
        {"host0:/Scenes/M05/Seven_.gms", nullptr},                 // 7 characters: no wildcard
        {"host0:/Scenes/M0?/Flat.gms", nullptr},
        {"host0:/Levels/M05/Flat.gms", nullptr},
    };
    char out[1024];
    for (const auto& p : paths) {
        const bool found = PcSceneZipPath(p.scene, out, sizeof out);
        EXPECT_EQ(found, p.zip != nullptr) << p.scene;
        // Testing p.zip as well keeps a null pointer out of the string addition when a lookup
        // succeeds that should not; the check above has already recorded that failure.
        if (found && p.zip)
            EXPECT_EQ(std::string(out), scenes + p.zip) << p.scene;
    }
    // The sibling has to exist: the script wrote Flat.whd but no Flat.wav, so the same call with
    // ".wav" fails.
    ASSERT_TRUE(PcSceneSiblingPath((scenes + "/M05/Flat.zip").c_str(), ".whd", out, sizeof out));
    EXPECT_EQ(std::string(out), scenes + "/M05/Flat.whd");
    EXPECT_FALSE(PcSceneSiblingPath((scenes + "/M05/Flat.zip").c_str(), ".wav", out, sizeof out));
    EXPECT_FALSE(PcSceneSiblingPath("Flat.zip", ".whd", out, sizeof out));

    // One deflated and one stored archive, the latter with 60,000 comment bytes behind its
    // directory, must both give the same bytes.
    for (const char* zip : {"/M05/Flat.zip", "/M05/Stored.zip"}) {
        uint32_t length = 0;
        uint8_t* data = PcSceneZipMember((scenes + zip).c_str(), ".snd", &length);
        ASSERT_NE(data, nullptr) << zip;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), payload) << zip;
        SDL_free(data);
    }
    uint32_t length = 0;
    uint8_t* data = PcSceneZipMember((scenes + "/M05/Twice.zip").c_str(), ".snd", &length);
    ASSERT_NE(data, nullptr);
    // The first entry ends in ".SND", so a case-sensitive comparison would skip it and return
    // "second".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), "first");
    SDL_free(data);
    // A value that is neither 0 nor the member's size, so the check below proves that the failing
    // call wrote to it.
    length = 7;
    EXPECT_EQ(ReadZipMember((scenes + "/M05/Bad.zip").c_str(), ".snd", &length), nullptr);
    EXPECT_EQ(length, 70000u);  // the member's size, though it was refused
    // The 70,000 left by the previous call must not survive: null with length 0 means no member
    // has that ending, unlike the refused member above.
    EXPECT_EQ(PcSceneZipMember((scenes + "/M05/Bad.zip").c_str(), ".prm", &length), nullptr);
    EXPECT_EQ(length, 0u);  // cleared first
}

}  // namespace
