// The synthetic scene kit (tests/fixtures/scenekit) read back by the engine's own readers: the
// objects blob through the packed-data chunk, the property stream through the packed reader.
#include "engine/foundation/fszip.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SKitScene {
    kvntest::TempDir dir;
    std::string gms, buf, prp;
};

bool MakeKit(SKitScene& kit, int extra)
{
    kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/scenekit.py"), "sample", kit.dir.path(), std::to_string(extra)});
    if (r.exitCode != 0) {
        ADD_FAILURE() << r.err;
        return false;
    }
    std::string base = kit.dir / "SCENES/KITSCENE/KitScene.";
    return kvntest::ReadFile(base + "gms", &kit.gms) && kvntest::ReadFile(base + "buf", &kit.buf) &&
           kvntest::ReadFile(base + "prp", &kit.prp);
}

uint32_t Word(const std::vector<uint8_t>& data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data.data() + at, 4);
    return v;
}

// Records what the packed reader's visit reports, one line per item.
class CRecorder : public ISerializerVisitor {
public:
    void Data(ZToken, const char* text) override { m_Lines.push_back(std::string("text ") + (text ? text : "")); }
    void Data(ZToken, bool& v) override { m_Lines.push_back(v ? "bool 1" : "bool 0"); }
    void Data(ZToken, int& v) override { m_Lines.push_back("int " + std::to_string(v)); }
    void Container(ZToken, unsigned n) override { m_Lines.push_back("container " + std::to_string(n)); }
    void BeginObject(ZToken t) override { m_Lines.push_back("object " + std::to_string(static_cast<int>(t))); }
    void EndObject() override { m_Lines.push_back("end"); }
    void BeginArray(ZToken, unsigned n) override { m_Lines.push_back("array " + std::to_string(n)); }
    void End() override { m_bEnded = true; }
    std::vector<std::string> m_Lines;
    bool m_bEnded = false;
};

}  // namespace

TEST(SceneKit, ObjectsBlobUnpacksToTheDocumentedIndex)
{
    SKitScene kit;
    ASSERT_TRUE(MakeKit(kit, 2));
    ZPackedDataChunk chunk;
    ASSERT_TRUE(chunk.Set(reinterpret_cast<const uint8_t*>(kit.gms.data()), static_cast<uint32_t>(kit.gms.size()), false));
    std::vector<uint8_t> data(chunk.m_lUncompressedSize);
    ASSERT_TRUE(chunk.unzip(data.data(), static_cast<uint32_t>(data.size())));
    chunk.cleanup();

    // Index: Hall opens a level with Lamp and Crate; Yard goes one level up; two more boxes.
    const char* names[] = {"Hall", "Lamp", "Crate", "Yard", "Box00000", "Box00001"};
    const uint32_t ups[] = {0, 0, 0, 1, 0, 0};
    const bool opens[] = {true, false, false, false, false, false};
    uint32_t index = Word(data, 0);
    ASSERT_EQ(Word(data, index), 6u);
    ASSERT_EQ(Word(data, 0x3c), 6u);   // highest old object number
    for (uint32_t j = 0; j < 6; ++j) {
        uint32_t code = Word(data, index + 4 + 8 * j);
        uint32_t record = (code & 0xFFFFFF) * 4;
        ASSERT_LE(record + 0x38, data.size());
        EXPECT_EQ(code >> 25, ups[j]) << j;
        EXPECT_EQ((code >> 24 & 1) != 0, opens[j]) << j;
        uint32_t name = Word(data, record);
        ASSERT_LT(name, kit.buf.size());
        EXPECT_STREQ(kit.buf.c_str() + name, names[j]);
        EXPECT_EQ(Word(data, record + 0x30), j + 1);
    }
}

TEST(SceneKit, PropertyStreamReadsBackThroughThePackedReader)
{
    SKitScene kit;
    ASSERT_TRUE(MakeKit(kit, 0));
    ZMemoryInputStream source(kit.prp.data(), static_cast<unsigned>(kit.prp.size()));
    ZPackedInput in(source, nullptr);
    ASSERT_FALSE(in.IsFailed());
    EXPECT_EQ(in.GetObjectCount(), 6u);   // ROOT, Hall, Lamp, Crate, Yard and Crate's event
    CRecorder rec;
    for (int i = 0; i < 200 && !rec.m_bEnded && in.Visit(rec); ++i) {
    }
    ASSERT_TRUE(rec.m_bEnded);
    ASSERT_FALSE(in.IsFailed());
    // Every object starts with the scene-object base's entries: position, matrix (float elements
    // not recorded), prim, inactive flag and bounding box.
    auto object = [&in](const char* name) {
        return std::vector<std::string>{"object " + std::to_string(static_cast<int>(in.GetToken(name))), "array 3",
                                        "array 9", "int 0", "bool 0", "array 6"};
    };
    std::vector<std::string> expected = {
        "container 3", "text KitSpeeds", "int 2", "int 3", "array 3", "int 1", "int 2", "int 3",
        "text KitTitle", "int 12", "text Kit", "text KitTarget", "int 16", "text Hall\\Lamp"};
    auto add = [&expected](std::vector<std::string> lines) {
        expected.insert(expected.end(), lines.begin(), lines.end());
    };
    // Then the class's default properties, bases first. The root is a room: the group's float
    // (not recorded here) and two flags, the tree group's three flags (it is the dynamic
    // container), then the room's exit count, neighbour count (a byte, not recorded), audio
    // environment, noise level, location, empty shadow samples, two flags, both record offsets,
    // environment light and the three-float scene value (elements not recorded). Standard
    // objects carry their invisible flag.
    add(object("ROOT"));
    add({"bool 0", "bool 0", "bool 1", "bool 0", "bool 0", "int 0", "int 0", "int 2", "int 0", "container 0",
         "bool 0", "bool 0", "int -1", "int -1", "text ", "array 3", "end", "container 0", "container 2"});
    add(object("Hall"));
    add({"bool 0", "bool 0", "end", "container 0", "container 2"});
    add(object("Lamp"));
    add({"bool 0", "end", "container 0", "container 0"});
    add(object("Crate"));
    add({"bool 0", "end", "container 1", "text KitUnknownEvent", "object -1", "end", "container 0"});
    add(object("Yard"));
    add({"bool 0", "end", "container 0", "container 0", "bool 0"});
    EXPECT_EQ(rec.m_Lines, expected);
    EXPECT_GE(static_cast<int>(in.GetToken("Controllers")), 0);
    EXPECT_EQ(static_cast<int>(in.GetToken("NotInTheStream")), ZToken::Unknown);
}

TEST(SceneKit, PythonSelfCheck)
{
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("scenekit/scenekit.py"), "selftest"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "selftest ok\n");
}
