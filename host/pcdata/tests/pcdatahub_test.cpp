// The PC data hub on an in-memory archive: converter choice, the cache key, eviction, releases,
// sibling reads and two threads on one member.
#include "host/pcdata/pcconverter.h"
#include "host/pcdata/pcdata.h"

#include "engine/foundation/iofilesystem.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_thread.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Names are matched exactly here, unlike in the hub, whose key ignores case and the kind of slash.
// Two spellings of one hub key can therefore hold different bytes, which lets the tests tell a
// cached answer from a fresh read.
class MemoryArchive : public IOLegacyFilesystem_t {
public:
    std::map<std::string, std::string> m_Members;
    // A missing member gives -1 and an empty one 0, so the two can be told apart.
    int32_t GetSize(const char* name) override
    {
        auto it = m_Members.find(name);
        return it == m_Members.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    bool Exists(const char* name) override { return m_Members.count(name) != 0; }
    // Only reads from the start are served. A length below the member's size is fine; one beyond
    // it fails as a whole instead of giving a short read.
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t offset) override
    {
        auto it = m_Members.find(name);
        if (it == m_Members.end() || offset != 0 || length > static_cast<int32_t>(it->second.size()))
            return -1;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
        return length;
    }
};

// Atomic because the converters run on both worker threads in the last test. The other tests
// compare it to tell a conversion from a cache hit.
std::atomic<int> s_lConversions{0};

// Output: "<" + the member + ">" + the sibling MAT when there is one.
bool Bracket(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
             size_t* outSize)
{
    ++s_lConversions;
    size_t matSize = 0;
    // The sibling arrives as a buffer the converter must free, or as null when the archive has
    // none; std::free accepts null, so one call covers both.
    uint8_t* mat = readSibling(context, "MAT", &matSize);
    std::string text = "<" + std::string(reinterpret_cast<const char*>(data), size) + ">";
    if (mat)
        text += std::string(reinterpret_cast<const char*>(mat), matSize);
    std::free(mat);
    *out = static_cast<uint8_t*>(std::malloc(text.size()));
    std::memcpy(*out, text.data(), text.size());
    *outSize = text.size();
    return true;
}

// Reports success but gives no bytes, which the hub has to treat differently from a refusal.
bool NoOutput(const uint8_t*, size_t, FnPcReadSibling, void*, uint8_t** out, size_t* outSize)
{
    ++s_lConversions;
    *out = nullptr;
    *outSize = 0;
    return true;
}

// Leaves out and outSize untouched, so the return value alone tells the hub that it failed.
bool Fails(const uint8_t*, size_t, FnPcReadSibling, void*, uint8_t**, size_t*)
{
    ++s_lConversions;
    return false;
}

// The extension plays no part when a row is passed in directly, so the tests can use this one on
// members of any name.
const SPcConverter kBracket{"TST", Bracket};

// The bytes are copied and not freed, since the buffer stays with the hub. "-" stands for a null
// result, which no Bracket output can equal because each starts with "<".
std::string Get(MemoryArchive* archive, const char* name, const SPcConverter& row = kBracket)
{
    size_t size = 0;
    const uint8_t* data = PcDataConvertedMember(archive, name, row, &size);
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string("-");
}

class PcDataHub : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache outlives a test, and a null archive empties it for all of them. TearDown does
        // the same while m_A and m_B still exist, so no entry is left for an archive whose address
        // a later test may reuse.
        PcDataReleaseArchive(nullptr);
        s_lConversions = 0;
    }
    void TearDown() override { PcDataReleaseArchive(nullptr); }
    MemoryArchive m_A, m_B;
};

TEST_F(PcDataHub, PicksConvertersByExtension)
{
    const SPcConverter* prm = PcDataFindConverter("Scene.prm");
    ASSERT_NE(prm, nullptr);
    EXPECT_EQ(prm, PcDataFindConverter("SCENE.PRM"));
    EXPECT_STREQ(prm->pszExtension, "PRM");
    for (const char* name : {"a.tex", "a.AnM", "x.y.oct", "b.prp", "menu.xml", "crowd.Buf"})
        EXPECT_NE(PcDataFindConverter(name), nullptr) << name;
    // Only the text after the last dot counts, and a dot in a folder name does not: "a.prm.bak"
    // ends in bak, and "dir.prm/file" has no extension.
    for (const char* name : {"noextension", "a.xyz", "a.prm.bak", "dir.prm/file", "a.", "", "a.prmx"})
        EXPECT_EQ(PcDataFindConverter(name), nullptr) << name;
    EXPECT_EQ(PcDataFindConverter(nullptr), nullptr);
    // A member its converter rejects is declined: the archive's own member is used.
    m_A.m_Members["s.prm"] = "raw";
    EXPECT_EQ(PcDataConvertedMember(&m_A, "s.prm", *prm, nullptr), nullptr);
    size_t size = 0;
    EXPECT_EQ(PcDataMember(nullptr, "a.prp", &size), nullptr);
    EXPECT_EQ(PcDataMember(&m_A, nullptr, &size), nullptr);
    EXPECT_EQ(PcDataMember(&m_A, "a.prp", &size), nullptr);   // no PC installation: console rules
}

TEST_F(PcDataHub, CachesByArchiveAndKey)
{
    hosttest::LogCapture log;
    // The two spellings share a hub key but hold different bytes. "<one>" for the second spelling
    // therefore proves a cache hit, and "<two>" after the release proves a new read under the name
    // then asked for.
    m_A.m_Members["a/b.TEX"] = "one";
    m_A.m_Members["A\\B.tex"] = "two";
    m_B.m_Members["a/b.TEX"] = "bee";
    EXPECT_EQ(Get(&m_A, "a/b.TEX"), "<one>");
    EXPECT_EQ(Get(&m_A, "A\\B.tex"), "<one>");   // the same key: the cached bytes
    EXPECT_EQ(Get(&m_B, "a/b.TEX"), "<bee>");    // another archive: its own entry
    EXPECT_EQ(s_lConversions, 2);
    // Three bytes become five because Bracket adds one character on each side.
    EXPECT_TRUE(log.Has("pc data: converted a/b.TEX (3 to 5 bytes, 0 ms)")) << log.All();

    // A third spelling is used on purpose: a release goes by the key, not by the name the member
    // was converted under.
    PcDataReleaseMember(&m_A, "A/b.tex");
    EXPECT_EQ(Get(&m_A, "A\\B.tex"), "<two>");
    EXPECT_EQ(s_lConversions, 3);
    PcDataReleaseArchive(&m_A);
    EXPECT_EQ(Get(&m_B, "a/b.TEX"), "<bee>");   // left alone
    EXPECT_EQ(s_lConversions, 3);
    EXPECT_EQ(Get(&m_A, "a/b.TEX"), "<one>");
    EXPECT_EQ(s_lConversions, 4);
    PcDataReleaseArchive(nullptr);
    EXPECT_EQ(Get(&m_B, "a/b.TEX"), "<bee>");
    EXPECT_EQ(Get(&m_A, "a/b.TEX"), "<one>");
    // Both archives lost their entries, so the count goes from 4 to 6.
    EXPECT_EQ(s_lConversions, 6);

    // Names that do not fit a key are read as they are, never mistaken for each other.
    const std::string fits = std::string(251, 'x') + ".a";
    const std::string longA = std::string(300, 'x') + ".a";
    m_A.m_Members[fits] = "F";
    m_A.m_Members[longA] = "A";
    // The first name has 253 characters and is converted. The second has 302 and is declined
    // although the archive holds it.
    EXPECT_EQ(Get(&m_A, fits.c_str()), "<F>");
    EXPECT_EQ(Get(&m_A, longA.c_str()), "-");
}

TEST_F(PcDataHub, TheNinthMemberEvictsTheOldest)
{
    for (int i = 0; i < 9; ++i)
        m_A.m_Members["m" + std::to_string(i) + ".x"] = std::to_string(i);
    // These eight fill the cache, leaving m0 as the oldest entry.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Get(&m_A, ("m" + std::to_string(i) + ".x").c_str()), "<" + std::to_string(i) + ">");
    EXPECT_EQ(Get(&m_A, "m0.x"), "<0>");   // a hit refreshes m0
    EXPECT_EQ(s_lConversions, 8);
    // After the hit on m0 the order from the oldest is m1 to m7, then m0, so m1 makes room.
    EXPECT_EQ(Get(&m_A, "m8.x"), "<8>");   // evicts m1, now the oldest
    EXPECT_EQ(s_lConversions, 9);
    EXPECT_EQ(Get(&m_A, "m0.x"), "<0>");
    // The hits on m0 and m2 move both to the new end and leave m3 as the oldest. That is why
    // converting m1 next pushes out m3, and the last request has to convert it again.
    EXPECT_EQ(Get(&m_A, "m2.x"), "<2>");
    EXPECT_EQ(s_lConversions, 9);
    EXPECT_EQ(Get(&m_A, "m1.x"), "<1>");   // converted again (evicts m3)
    EXPECT_EQ(s_lConversions, 10);
    EXPECT_EQ(Get(&m_A, "m3.x"), "<3>");
    EXPECT_EQ(s_lConversions, 11);
}

TEST_F(PcDataHub, NothingIsCachedWithoutOutput)
{
    hosttest::LogCapture log;
    m_A.m_Members["a.x"] = "data";
    m_A.m_Members["empty.x"] = "";
    const SPcConverter none{"X", NoOutput};
    const SPcConverter fails{"X", Fails};
    EXPECT_EQ(Get(&m_A, "a.x", none), "-");
    // Success without output is not remembered, so asking again runs the converter again and the
    // count reaches 2. A refusal behaves otherwise, as the next test shows.
    EXPECT_EQ(Get(&m_A, "a.x", none), "-");
    EXPECT_EQ(s_lConversions, 2);
    EXPECT_EQ(Get(&m_A, "a.x", fails), "-");
    EXPECT_TRUE(log.Has("pc data: cannot convert a.x; the member is used as it is")) << log.All();
    EXPECT_EQ(Get(&m_A, "empty.x"), "-");      // zero length: not converted
    EXPECT_EQ(Get(&m_A, "missing.x"), "-");
    // Only the refusal added to the count; the empty and the missing member never reached a
    // converter.
    EXPECT_EQ(s_lConversions, 3);
}

TEST_F(PcDataHub, ARefusedMemberIsConvertedOnceWhileItsArchiveLasts)
{
    hosttest::LogCapture log;
    m_A.m_Members["a.x"] = "data";
    m_B.m_Members["a.x"] = "data";
    const SPcConverter fails{"X", Fails};
    // The file layer asks for a member's size, then loads it, and reads it again later.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(&m_A, "a.x", fails), "-");
        // The refusal has to survive this release. If it went with the member, each round would
        // convert and log again, and the count would be 3 instead of 1.
        PcDataReleaseMember(&m_A, "a.x");
    }
    EXPECT_EQ(Get(&m_A, "A.X", fails), "-");   // the same key
    EXPECT_EQ(s_lConversions, 1);
    EXPECT_EQ(log.Count("pc data: cannot convert a.x; the member is used as it is"), 1) << log.All();
    // Another archive's member of that name is its own; a released archive starts afresh.
    EXPECT_EQ(Get(&m_B, "a.x", fails), "-");
    EXPECT_EQ(s_lConversions, 2);
    PcDataReleaseArchive(&m_A);
    EXPECT_EQ(Get(&m_A, "a.x", fails), "-");
    EXPECT_EQ(s_lConversions, 3);
    m_A.m_Members["b.x"] = "fine";
    // One refused member must not stop the hub from converting others in the same archive.
    EXPECT_EQ(Get(&m_A, "b.x"), "<fine>");
}

TEST_F(PcDataHub, ReadsSiblingsRaw)
{
    m_A.m_Members["Scenes\\A.PRM"] = "mesh";
    m_A.m_Members["Scenes\\A.MAT"] = "materials";
    m_A.m_Members["Scenes\\B.PRM"] = "lone";
    // The hub asks for the same folder and stem with the extension replaced, and MemoryArchive
    // finds it only on an exact match. The materials come without brackets, so they did not pass
    // through the converter.
    EXPECT_EQ(Get(&m_A, "Scenes\\A.PRM"), "<mesh>materials");
    EXPECT_EQ(Get(&m_A, "Scenes\\B.PRM"), "<lone>");
}

// Mismatches are counted and returned as the thread's status, so the checks stay on the main
// thread. Releasing after each read makes one thread drop the entry while the other may be asking
// for it.
int SDLCALL Worker(void* data)
{
    MemoryArchive* archive = static_cast<MemoryArchive*>(data);
    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        if (Get(archive, "Shared.x") != "<shared member bytes>")
            ++wrong;
        PcDataReleaseMember(archive, "Shared.x");
    }
    return wrong;
}

TEST_F(PcDataHub, TwoThreadsOnOneMember)
{
    // The member is added before the threads start; from then on they only read the map, which
    // needs no lock.
    m_A.m_Members["Shared.x"] = "shared member bytes";
    SDL_Thread* a = SDL_CreateThread(Worker, "hub a", &m_A);
    SDL_Thread* b = SDL_CreateThread(Worker, "hub b", &m_A);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Starting at -1 makes a status that was never filled in fail the test. The number of
    // conversions is not checked because it depends on how the releases interleave.
    int wrongA = -1, wrongB = -1;
    SDL_WaitThread(a, &wrongA);
    SDL_WaitThread(b, &wrongB);
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

}  // namespace
