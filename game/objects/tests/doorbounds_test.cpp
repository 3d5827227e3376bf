// What a door tells the scene before it starts: its record's box grows by both swept boxes, and
// a part whose collision primitive is too large to test loses its collision.
#include "game/objects/door.h"

#include "engine/events/tests/eventstestsupport.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/tests/primtestsupport.h"
#include "engine/scene/basegeom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kvntest;

namespace {

class DoorBounds : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        g_lPrimToFreeCount = 0;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = m_pStore = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        const std::string& file = KitSamplePrims().data;
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        const unsigned used = m_pModule->CompactPrimBuffer(block, unsigned(file.size()));
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
    }
    void TearDown() override
    {
        DeleteScene();
        EventsTest::TearDown();
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
    }
    // A chain of strip prims with these entry counts; negative counts lack the collision bit.
    uint32_t Chain(const std::vector<int>& entries)
    {
        uint32_t next = 0;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            unsigned char record[72] = {};
            const uint16_t count = uint16_t(*it < 0 ? -*it : *it);
            std::memcpy(record + 8, &next, 4);
            std::memcpy(record + 30, &count, 2);
            record[52] = *it < 0 ? 0x02 : 0x22;
            next = m_pStore->AddPrimDataUnique(record, sizeof record, true);
        }
        return next;
    }
    ZRenderBaseDll* m_pModule = nullptr;
    ZPrimControlSDL* m_pStore = nullptr;
};

TEST_F(DoorBounds, ACollisionPrimitiveTooLargeToTestCostsThePartItsCollision)
{
    struct SCase {
        std::vector<int> entries;
        bool keeps;
    };
    // Above 256 entries collision goes; from 129 to 256 the walk ends; 128 or fewer walk on.
    const SCase cases[] = {{{200}, true},       {{300}, false},      {{200, 300}, true}, {{128, 300}, false},
                           {{256, 300}, true},  {{257}, false},      {{-300}, true},     {{-300, 300}, false},
                           {{100, 120}, true},  {{129, 1000}, true}};
    for (const SCase& c : cases) {
        ZGEOM* leaf = Object(m_pRoot, "Leaf");
        leaf->m_pBaseGeom->m_lControl |= 0x20;
        leaf->SetPrim(Chain(c.entries));
        CDoorBase::VerifyCollision(leaf);
        EXPECT_EQ((leaf->m_pBaseGeom->m_lControl & 0x20) != 0, c.keeps) << ::testing::PrintToString(c.entries);
    }
}

TEST_F(DoorBounds, TheBoundPassSeesBothSweepsBeforeTheDoorStarts)
{
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
    leaf->m_pBaseGeom->SetCen(cen);
    leaf->m_pBaseGeom->SetSize(size);
    leaf->m_pBaseGeom->m_lControl |= 0x20;
    leaf->SetPrim(Chain({300}));
    float lo[3] = {-1.0f, 0.0f, 0.0f}, hi[3] = {1.0f, 200.0f, 90.0f};
    int partsAfterBounds = -1;
    CDoorBase* door = Add<CDoorBase>(leaf, "SingleDoor", [&](CDoorBase& d) {
        float extra[3] = {};
        d.ExpandBounds(lo, hi, extra, leaf->m_pBaseGeom);
        partsAfterBounds = d.m_Parts.Count();
    });
    ASSERT_NE(door, nullptr);
    // A quarter turn either way about the hinge: x -90..90, z -1..90.
    const float wantLo[3] = {-90.0f, 0.0f, -1.0f}, wantHi[3] = {90.0f, 200.0f, 90.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], wantLo[k], 1e-3f) << k;
        EXPECT_NEAR(hi[k], wantHi[k], 1e-3f) << k;
    }
    EXPECT_EQ(partsAfterBounds, 0);
    EXPECT_EQ(door->m_Parts.Count(), 1);
    EXPECT_EQ(leaf->m_pBaseGeom->m_lControl & 0x20, 0u);
    // Asked again while it runs, it keeps its parts and its boxes.
    float keptCentre[3];
    std::memcpy(keptCentre, door->m_vBoxCentrePos, sizeof keptCentre);
    float lo2[3] = {0, 0, 0}, hi2[3] = {0, 0, 0}, extra[3] = {};
    door->ExpandBounds(lo2, hi2, extra, leaf->m_pBaseGeom);
    EXPECT_EQ(door->m_Parts.Count(), 1);
    EXPECT_EQ(std::memcmp(keptCentre, door->m_vBoxCentrePos, sizeof keptCentre), 0);
    EXPECT_NEAR(lo2[0], -90.0f, 1e-3f);
}

}  // namespace
