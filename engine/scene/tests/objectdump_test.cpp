// KELVANE_DUMP_OBJECTS: after a load each object with its local position; at the end of a run
// also its world position, through every parent's transform.
#include "engine/scene/objectdump.h"
#include "engine/scene/tests/geomtestsupport.h"

#include "engine/foundation/envswitch.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <cstdlib>
#include <string>

namespace {

// Turns the dump switch on for each test and off again afterwards. EnvSwitchForget follows every
// change of the variable, so that a remembered value does not outlive it.
class ObjectDump : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        setenv("KELVANE_DUMP_OBJECTS", "1", 1);
        EnvSwitchForget();
    }
    void TearDown() override
    {
        unsetenv("KELVANE_DUMP_OBJECTS");
        EnvSwitchForget();
        GeomTest::TearDown();
    }
    // Returns the captured log lines as one text, each ended by a newline, so a search can also
    // pin down where a line ends.
    std::string Dump(const char* prefix)
    {
        kvntest::ScriptLogCapture log;
        DumpSceneObjects(*m_pDb, prefix);
        std::string all;
        for (const auto& line : log.m_Lines)
            all += line.second + "\n";
        return all;
    }
};

TEST_F(ObjectDump, TheEndListsWorldPositions)
{
    ZGROUP* hall = Group(m_pRoot, "Hall");
    const float hallAt[3] = {100.0f, 0.0f, -20.0f};
    hall->m_pBaseGeom->SetPos(hallAt);
    ZGROUP* shelf = Group(hall, "Shelf");
    const float shelfAt[3] = {0.0f, 10.0f, 0.0f};
    shelf->m_pBaseGeom->SetPos(shelfAt);
    kvntest::STestGeom* box = Object(shelf, "Box");
    const float boxAt[3] = {5.0f, 0.0f, 1.0f};
    box->m_pBaseGeom->SetPos(boxAt);

    // Both dumps see the same scene and differ only in the prefix, so it is the prefix that brings
    // in the world positions.
    const std::string loaded = Dump("objects: ");
    EXPECT_NE(loaded.find("objects:       Box "), std::string::npos) << loaded;
    EXPECT_NE(loaded.find(" (5, 0, 1)\n"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("world"), std::string::npos) << loaded;

    const std::string ended = Dump("objects at end: ");
    EXPECT_NE(ended.find("objects at end:   Hall ZGROUP (100, 0, -20) world (100, 0, -20)\n"), std::string::npos)
        << ended;
    // World is the sum along the parents, as none is rotated: 100 + 0 + 5, 0 + 10 + 0 and -20 + 0
    // + 1.
    EXPECT_NE(ended.find(" (5, 0, 1) world (105, 10, -19)\n"), std::string::npos) << ended;
}

}  // namespace
