// The tests' level-control holder: a home it makes for a test without a world leaves the test's
// render module and geom instance counts as they were, a class made by its routine name gets the
// room it needs however much larger than the held type it is, and a level control in a buffer
// the test has already ended is not looked up in it again.
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A mission class far larger than the base the holder is asked for.
class SHolderBulkyLevelControl : public ZTK3LevelControl {
public:
    unsigned char m_aBulk[16384] = {};
};

const ZLevelControlRegistration<SHolderBulkyLevelControl> s_HolderBulkyRegistration("ZBoxPrimitive_LevelControlKvHolderBulky",
                                                                                    "LevelControlKvHolderBulky");

// No system object, scene database or event buffer for the test's scope.
class LevelControlHolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pSysInterface = nullptr;
        g_pEngineData = nullptr;
        ZEventBuffer::m_Instance = nullptr;
    }
    void TearDown() override
    {
        g_pSysInterface = m_pSys;
        g_pEngineData = m_pDb;
        ZEventBuffer::m_Instance = m_pBuffer;
    }
    ZSysInterface* m_pSys = g_pSysInterface;
    ZEngineDataBase* m_pDb = g_pEngineData;
    ZEventBuffer* m_pBuffer = ZEventBuffer::m_Instance;
};

TEST_F(LevelControlHolder, AHomeLeavesTheRenderModuleAndTheInstanceCountsAlone)
{
    ZRenderBaseDll* const before = g_pRenderDll;
    // Only compared, never used.
    alignas(void*) static unsigned char s_Render[8];
    g_pRenderDll = reinterpret_cast<ZRenderBaseDll*>(s_Render);
    ZFactory<ZGEOM>& geoms = ZGEOM::GetFactory();
    ZGEOMCLASSINFO* info = geoms.Begin().m_pRecord;
    ASSERT_NE(info, nullptr);
    const unsigned count = info->m_lInstanceCount;
    info->m_lInstanceCount = 7;
    {
        kvntest::STestLevelControl<> level;
        EXPECT_TRUE(level);
        EXPECT_EQ(g_pSysInterface, nullptr) << "the home's system object is its own";
    }
    EXPECT_EQ(g_pRenderDll, reinterpret_cast<ZRenderBaseDll*>(s_Render));
    EXPECT_EQ(info->m_lInstanceCount, 7u);
    info->m_lInstanceCount = count;
    g_pRenderDll = before;
}

TEST_F(LevelControlHolder, AClassMadeByItsNameGetsTheRoomItNeeds)
{
    for (const char* name : {"LevelControlKvHolderBulky", "ZBoxPrimitive_LevelControlKvHolderBulky"}) {
        kvntest::STestLevelControl<ZTK3LevelControl> level(name);
        ASSERT_TRUE(level) << name;
        EXPECT_NE(dynamic_cast<SHolderBulkyLevelControl*>(level.get()), nullptr);
    }
}

TEST_F(LevelControlHolder, ALevelControlWhoseBufferEndedFirstIsLeftAlone)
{
    kvntest::TestSysInterface system;
    ZEngineDataBase database("levelcontrol");
    auto buffer = std::make_unique<ZEventBuffer>(1u << 16);
    ZEventBuffer::m_Instance = buffer.get();
    auto holder = std::make_unique<kvntest::STestLevelControl<>>();
    ASSERT_TRUE(*holder);
    // The test's world ends its events, then its buffer.
    ZEventBase::Delete(holder->get());
    buffer.reset();
    ASSERT_EQ(ZEventBuffer::m_Instance, nullptr);
    holder.reset();
}

}  // namespace
