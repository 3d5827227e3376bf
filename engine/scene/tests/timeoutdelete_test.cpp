/*
 * Tests CTimeOutDelete, an event added to a geom that deactivates or deletes it once a time has
 * passed. StartCountdown turns m_fTimeOut into a deadline in ticks, counted from the global frame
 * time, and FrameUpdate compares that deadline with the clock and carries out m_eOperation. The
 * tests move the clock by hand, so At must come before the StartCountdown, Command or FrameUpdate
 * that is to see the new time. The last test fills the same fields from a property stream instead.
 */
#include <gtest/gtest.h>

#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/propstreamsupport.h"
#include "engine/scene/timeoutdelete.h"

using namespace kvntest;

namespace {

class SceneTimeOutDelete : public GeomTest {
protected:
    CTimeOutDelete* TimeOut(ZGEOM* geom, float seconds, int operation)
    {
        auto* event = static_cast<CTimeOutDelete*>(geom->AddEvent("TimeOutDelete"));
        EXPECT_NE(event, nullptr);
        // ASSERT_ cannot be used in a function that returns a value, so a null event is reported,
        // skipped here and handed back to the caller.
        if (event) {
            event->m_fTimeOut = seconds;
            event->m_eOperation = operation;
            event->m_nRestartMessage = 9;
        }
        return event;
    }
    // The field is called secs but counts ticks, 1024 to the second in the deadlines below.
    static void At(int32_t ticks) { g_pSysInterface->m_FrameTime.secs = ticks; }
};

}  // namespace

TEST_F(SceneTimeOutDelete, DeactivatesAtTheDeadlineTick)
{
    STestGeom* obj = Object(m_pRoot, "X");
    CTimeOutDelete* event = TimeOut(obj, 2.5f, CTimeOutDelete::TO_DEACTIVATE);
    ASSERT_NE(event, nullptr);
    At(1000);
    event->StartCountdown();
    // 2.5 s * 1024 = 2560 ticks, added to the start at 1000.
    EXPECT_EQ(event->m_tDeadline.secs, 3560);
    // One tick before the deadline nothing may happen; the deadline tick itself already counts as
    // expired, as the update at 4560 shows.
    At(3559);
    event->FrameUpdate();
    EXPECT_FALSE(obj->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    At(2000);
    // 9 is the m_nRestartMessage set by TimeOut, so the countdown starts again from the current
    // tick: 2000 + 2560 = 4560.
    event->Command(9, nullptr);  // restart: the deadline moves on
    EXPECT_EQ(event->m_tDeadline.secs, 4560);
    At(4560);
    event->FrameUpdate();
    EXPECT_TRUE(obj->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
}

TEST_F(SceneTimeOutDelete, DeactivatingAPoolMemberFreesItAndDeleteDeletes)
{
    ZGROUP* templ = Group(m_pRoot, "T");
    auto* member = static_cast<ZAllocMany*>(templ->CreateGeom("M", ZAllocMany::m_OldClassInfo.m_lKey, false));
    member->m_bMember = true;
    auto* pool = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("P", ZAllocMany::m_OldClassInfo.m_lKey, false));
    // The size and template are set before ClassInit2 and PostClassInit, which prepare the pool.
    pool->m_nPoolSize = 1;
    pool->m_Template = templ->GetRef();
    pool->ClassInit2();
    pool->PostClassInit();
    // The pool hands out the existing member itself, not a new object, which takes its free count
    // from 1 to 0.
    ASSERT_EQ(pool->Duplicate(m_pRoot, nullptr, false), member);
    EXPECT_EQ(pool->m_nFreeCount, 0);
    CTimeOutDelete* event = TimeOut(member, 0.0f, CTimeOutDelete::TO_DEACTIVATE);
    // With a time-out of 0 the deadline is the current tick, so the first FrameUpdate fires.
    // Deactivating a pool member gives it back, and the free count returns to 1.
    At(0);
    event->StartCountdown();
    event->FrameUpdate();
    EXPECT_EQ(pool->m_nFreeCount, 1);

    STestGeom* doomed = Object(m_pRoot, "D");
    // The reference is taken while the object is alive, since doomed must not be used after the
    // deletion; RefToPtr then shows whether the object still exists.
    const unsigned long ref = doomed->GetRef();
    CTimeOutDelete* kill = TimeOut(doomed, 1.0f, CTimeOutDelete::TO_DELETE);
    At(0);
    kill->StartCountdown();
    At(1023);
    kill->FrameUpdate();
    EXPECT_NE(ZGEOM::RefToPtr(ref), nullptr);
    At(1024);
    kill->FrameUpdate();
    EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr);
}

TEST_F(SceneTimeOutDelete, SceneStreamSetsTheRoutineInPropertyOrder)
{
    using S = ISerializerStream;
    static const ZEnumItem kNames[] = {{nullptr, 1, "TO_DELETE"}};
    static const ZEnumInfo kOperation = {&kNames[0], "EOperation", 4};
    // The values carry no property names, so they must be written in the order in which
    // LoadProperties exchanges them: time, message, start flag, operation.
    const std::string bytes = WritePropertyStream(S::CONTENT_SCENEPROPERTIES, [](S& out) {
        float seconds = 2.5f;
        const char* message = "RestartTimer";
        bool start = true;
        int operation = 1;
        out.Exchange(static_cast<const char*>(nullptr), seconds);
        out.Exchange(static_cast<const char*>(nullptr), message);
        out.Exchange(static_cast<const char*>(nullptr), start);
        out.ExchangeEnum(out.GetToken(nullptr), &operation, 1, kOperation);
    }, S::TYPE_TAGS | S::TYPE_NAMES | S::TYPE_STRINGTABLE | S::TYPE_ENUMNAMES);
    STestGeom* obj = Object(m_pRoot, "X");
    auto* event = static_cast<CTimeOutDelete*>(obj->AddEvent("TimeOutDelete"));
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(ReadPropertyStream(bytes, [&](ZPackedInput& in) { LoadProperties(*event, in); }));
    EXPECT_EQ(event->m_fTimeOut, 2.5f);
    // The message is stored as an id, not as text; registering the same name here must give that
    // same id.
    EXPECT_EQ(event->m_nRestartMessage, m_pDb->RegisterZMsg("RestartTimer", 0, nullptr, 0));
    EXPECT_TRUE(event->m_bStartAtInit);
    EXPECT_EQ(event->m_eOperation, CTimeOutDelete::TO_DELETE);
}
