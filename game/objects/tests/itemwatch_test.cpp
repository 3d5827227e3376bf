// An item watch tells the scripts of every watcher that still exists when its item is picked up
// (0) or put down (1), with the item's ref.
#include "game/objects/itemwatch.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace itemwatchtest {

// Stands in for a watcher's script: keeps every "itemwatch" record.
class SScriptCatcher : public ZEventBase {
public:
    const char* EventName() override { return "ScriptC"; }
    int Command(unsigned short id, void* data) override
    {
        // The id is tested before the data is touched, and a null payload is ignored. The record
        // is copied out, so the test can still read it after the sending call has returned.
        if (id == ZItemWatch::kMsgItemWatch && data) {
            ZItemWatch::SItemWatch record;
            std::memcpy(&record, data, sizeof record);
            m_Records.push_back(record);
        }
        return 0;
    }
    std::vector<ZItemWatch::SItemWatch> m_Records;
};

class ItemWatch : public kvntest::GeomTest {
protected:
    // The scene is deleted while the base fixture is still set up, and ZItem::NukeIt comes last,
    // once no item of the scene is left.
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZItem::NukeIt();
    }
    // Returns null when the event buffer makes no catcher, so the caller has to check the result
    // before using it.
    SScriptCatcher* Script(ZGEOM* geom)
    {
        auto* script = ZEventBuffer::m_Instance->NewEvent<SScriptCatcher>();
        if (script)
            geom->AttachEvent(*script);
        return script;
    }
};

TEST_F(ItemWatch, WatchersHearPickUpAndPutDown)
{
    auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Key", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    t->m_pBaseGeom->MakeInactive();
    ZItem* key = t->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(key, nullptr);
    auto* watch = static_cast<ZItemWatch*>(key->AddEvent("ZItem_ItemWatch"));
    ASSERT_NE(watch, nullptr);
    kvntest::STestGeom* guard = Object(m_pRoot, "Guard");
    kvntest::STestGeom* boss = Object(m_pRoot, "Boss");
    SScriptCatcher* guardScript = Script(guard);
    SScriptCatcher* bossScript = Script(boss);
    ASSERT_TRUE(guardScript && bossScript);
    kvntest::STestGeom* gone = Object(m_pRoot, "Gone");
    // The ref is read before the delete, because the object cannot be asked for it afterwards. It
    // is added between the two live watchers, so a loop that gave up at the dead ref would leave
    // Boss without records.
    const unsigned long goneRef = gone->GetRef();
    ZGEOM::Delete(gone);
    watch->m_Watchers.Add(guard->GetRef());
    watch->m_Watchers.Add(goneRef);
    watch->m_Watchers.Add(boss->GetRef());
    watch->OnPickup();
    watch->OnPutdown();
    // Two records each, in call order: index 0 comes from OnPickup and index 1 from OnPutdown. A
    // watcher told twice would fail the count.
    for (SScriptCatcher* script : {guardScript, bossScript}) {
        ASSERT_EQ(script->m_Records.size(), 2u);
        EXPECT_EQ(script->m_Records[0].m_rItem, key->GetRef());
        EXPECT_EQ(script->m_Records[0].m_lEvent, ZItemWatch::kPickedUp);
        EXPECT_EQ(script->m_Records[1].m_lEvent, ZItemWatch::kPutDown);
    }
}

}  // namespace itemwatchtest
