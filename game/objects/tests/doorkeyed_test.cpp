// Door part poses against numpy (tests/fixtures/scenekit/doorkeys.py): a swinging leaf turns by
// sign(x) · π/4 · (1 − cos π|x|) about its up axis, and a keyed leaf plays the kit's "KEYS"
// animation, sampled at end × 0.04 seconds for full openness, carried over to where it is placed.
#include "game/objects/door.h"
#include "game/objects/doorparts.h"

#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

std::vector<std::vector<double>> Rows(const std::string& text, const std::string& kind)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != kind)
            continue;
        std::vector<double> row;
        while (words >> word)
            row.push_back(std::stod(word));
        rows.push_back(row);
    }
    return rows;
}

// Logical rows x, y, z of an orientation held with its rows reversed.
double Logical(const float* m, int row, int col)
{
    return m[(2 - row) * 3 + col];
}

class DoorKeyed : public EventsTest {
protected:
    static void SetUpTestSuite() { s_pFixture = new SceneFixture("scenekit/doorkeys.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        EventsTest::SetUp();
        ASSERT_TRUE(s_pFixture->Ok());
        m_Static = s_pFixture->File("static.bin");
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(m_Static.data());
        m_pDb->m_lStaticSize = uint32_t(m_Static.size());
    }
    void TearDown() override
    {
        DeleteScene();
        EventsTest::TearDown();
    }
    // A leaf 2 thick, 200 high and 90 wide, turned 20 degrees about y and placed at (100, 0, 50).
    CDoorBase* Leaf(EDoorType type, bool keys)
    {
        ZGEOM* leaf = Object(m_pRoot, "Leaf");
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        const float a = 20.0f * float(M_PI) / 180.0f;
        const float placed[9] = {std::sin(a), 0.0f, std::cos(a), 0.0f, 1.0f, 0.0f, std::cos(a), 0.0f, -std::sin(a)};
        const float at[3] = {100.0f, 0.0f, 50.0f};
        leaf->SetMatPos(placed, at);
        if (keys)
            GiveExtraData(leaf, s_pFixture->File("extra.bin"));
        return Add<CDoorBase>(leaf, "SingleDoor", [type](CDoorBase& door) { door.m_eDoorType = type; });
    }
    static SceneFixture* s_pFixture;
    std::string m_Static;
};

SceneFixture* DoorKeyed::s_pFixture = nullptr;

TEST_F(DoorKeyed, ASwingingLeafTurnsAsNumpyTurnsIt)
{
    const auto rows = Rows(s_pFixture->Out(), "swing");
    ASSERT_EQ(rows.size(), 7u);
    CDoorBase* door = Leaf(DT_NORMAL, false);
    ASSERT_NE(door, nullptr);
    for (const auto& row : rows) {
        // swing X ANGLE L00 .. L22
        SCOPED_TRACE(row[0]);
        EXPECT_NEAR(CSwingDoorAnim::SwingAngle(float(row[0])), row[1], 1e-5);
        door->SetPercentOpen(float(row[0]));
        float m[9];
        door->m_pGeom->GetMat(m);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(Logical(m, i / 3, i % 3), row[2 + i], 1e-5) << i;
    }
}

TEST_F(DoorKeyed, AKeyedLeafPlaysTheKitKeysAsNumpyPlaysThem)
{
    const auto rows = Rows(s_pFixture->Out(), "keyed");
    ASSERT_EQ(rows.size(), 8u);
    CDoorBase* door = Leaf(DT_MATPOSANIM, true);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(dynamic_cast<CMatPosDoorAnim*>(door->PartAnim(0)), nullptr);
    const auto time = Rows(s_pFixture->Out(), "keyedtime");
    ASSERT_EQ(time.size(), 1u);
    EXPECT_NEAR(door->m_fNormalOpenTime, time[0][0], 1e-6);
    EXPECT_NEAR(door->m_fSlowOpenTime, 2.0 * time[0][0], 1e-6);
    for (const auto& row : rows) {
        // keyed X L00 .. L22 PX PY PZ
        SCOPED_TRACE(row[0]);
        door->SetPercentOpen(float(row[0]));
        float m[9], p[3];
        door->m_pGeom->GetMatPos(m, p);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(Logical(m, i / 3, i % 3), row[1 + i], 1e-5) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row[10 + i], 1e-5 * std::fmax(1.0, std::fabs(row[10 + i]))) << i;
    }
}

TEST_F(DoorKeyed, AKeyedDoorWithoutKeysSwings)
{
    CDoorBase* door = Leaf(DT_MATPOSANIM, false);
    ASSERT_NE(door, nullptr);
    EXPECT_NE(dynamic_cast<CSwingDoorAnim*>(door->PartAnim(0)), nullptr);
    EXPECT_FLOAT_EQ(door->m_fNormalOpenTime, 0.6f);
    // A keyed door opens over its animation and ends at the last key.
    CDoorBase* keyed = Leaf(DT_MATPOSANIM, true);
    ASSERT_NE(keyed, nullptr);
    ASSERT_TRUE(keyed->RequestOpen(nullptr));
    for (int i = 0; i < 40 && keyed->m_eDoorState == DS_OPENING; ++i) {
        At(1024 + 41 * (i + 1), 0.04f);
        keyed->FrameUpdate();
    }
    EXPECT_EQ(keyed->m_eDoorState, DS_WAITCLOSE);
    EXPECT_EQ(std::fabs(keyed->m_fPercentOpen), 1.0f);
}

}  // namespace
