#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/tests/savedscenetest.h"

#include <random>
#include <string>

namespace kvntest {
namespace {

// A saved game of a scene of 200 objects with events, restored into a freshly made scene.
class SceneGeomSave : public SavedSceneTest {
protected:
    std::string Save()
    {
        StringOutput control;
        {
            ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME,
                              false);
            out.Exchange("GeomBuffer", *m_pBuffer);
            out.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            out.End();
        }
        return control.data;
    }

    bool Load(const std::string& bytes)
    {
        StringInput source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
        return !stream.IsFailed();
    }
};

TEST_F(SceneGeomSave, TreeOfTwoHundredObjectsComesBackAsSaved)
{
    BuildTree(200);
    ASSERT_EQ(m_pBuffer->UsedRecords(), 201u);
    const std::string before = Dump();
    const std::string saved = Save();
    FreshScene();
    ASSERT_TRUE(Load(saved));
    const std::string after = Dump();
    EXPECT_EQ(after, before);
    EXPECT_EQ(Save(), saved) << "saving the restored scene writes the same bytes";
}

TEST_F(SceneGeomSave, TheSavedTableDecidesWhichObjectsExist)
{
    BuildTree(30);
    // A gap in the saved table: the first plain object is deleted before saving.
    unsigned gap = 1;
    while (!m_pBuffer->SlotUsed(gap) || m_pBuffer->Record(gap)->m_pGeom->IsA<ZGROUP>())
        ++gap;
    m_pBuffer->Record(gap)->m_pGeom->Delete();
    const std::string before = Dump(31);
    const std::string saved = Save();
    const unsigned groupClass = ZGROUP::m_OldClassInfo.m_lKey;
    const unsigned otherClass =
        m_pBuffer->Record(gap + 2)->m_pGeom->GetGeomType() == groupClass ? STestGeom::kClass : groupClass;

    // The restored scene's own objects: one in the gap, one of a later generation, one of the
    // saved generation but another class, one past the saved slots.
    FreshScene();
    auto place = [&](unsigned index, unsigned classId) {
        void* memory = m_pBuffer->AllocBaseGeomDirect(index);
        ZBaseGeom* record = m_pBuffer->AllocGeom("stranger", int(classId), ::new (memory) ZBaseGeom);
        m_pRoot->AttachGeom(record, false);
    };
    place(gap, STestGeom::kClass);
    place(gap + 1 + kSlots, STestGeom::kClass);
    place(gap + 2, otherClass);
    place(40, STestGeom::kClass);
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(m_pRoot->FindGeom("stranger"), nullptr);
    EXPECT_EQ(m_pBuffer->UsedRecords(), 31u) << "30 saved objects and the root; the one past them stays";
    EXPECT_EQ(Dump(31), before);
    ASSERT_TRUE(m_pBuffer->SlotUsed(40));
    EXPECT_EQ(m_pBuffer->Record(40)->m_pParent, nullptr);
}

TEST_F(SceneGeomSave, DamagedSavesStopWithoutReadingPastTheirData)
{
    BuildTree(40);
    const std::string saved = Save();
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = saved;
        if (round % 2)
            bytes.resize(rng() % bytes.size());
        for (int k = 0; k < 4; ++k)
            bytes[rng() % bytes.size()] = char(rng());
        FreshScene();
        Load(bytes);  // whatever it makes of them, it stays inside the data
    }
}

// A saved group's child list is outside data: a direct ref there names a slot whatever it holds,
// and a free slot must not become a child.
TEST_F(SceneGeomSave, ADirectRefToAFreeSlotInAChildListIsSkipped)
{
    ZGEOM* a = Object(m_pRoot, "a");
    ASSERT_NE(a, nullptr);
    const uint32_t ref = uint32_t(m_pBuffer->GeomPtrToRef(a->m_pBaseGeom));
    const uint32_t freeSlot = 5;
    ASSERT_FALSE(m_pBuffer->SlotUsed(freeSlot));
    const uint32_t direct = uint32_t(ZGeomBuffer::kDirectRefBit) + ZGeomBuffer::kDirectSlotBytes * freeSlot;
    const std::string saved = Save();
    int patched = 0;
    for (size_t at = saved.find(std::string(reinterpret_cast<const char*>(&ref), 4)); at != std::string::npos;
         at = saved.find(std::string(reinterpret_cast<const char*>(&ref), 4), at + 1)) {
        std::string bytes = saved;
        bytes.replace(at, 4, reinterpret_cast<const char*>(&direct), 4);
        FreshScene();
        Load(bytes);
        ++patched;
        EXPECT_FALSE(m_pBuffer->SlotUsed(freeSlot));
        for (ZBaseGeom* child = m_pRoot->m_pFirstChild; child; child = child->Next())
            EXPECT_TRUE(m_pBuffer->SlotUsed(m_pBuffer->SlotOf(child))) << "patched at " << at;
    }
    EXPECT_GT(patched, 0);
}

// A loaded record's event list replaces the object's: the events it does not name are no longer
// the object's, and none of them may keep pointing at it once it is deleted.
TEST_F(SceneGeomSave, EventsARecordLeavesOutNoLongerNameTheirObject)
{
    for (const bool savedWithEvent : {false, true}) {
        FreshScene();
        STestGeom* a = Object(m_pRoot, "a");
        ASSERT_NE(a, nullptr);
        ZEventBase* kept = savedWithEvent ? a->AddEvent("GeomTestRoutine") : nullptr;
        StringOutput record;
        {
            ZPackedOutput out(record, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
            out.Exchange("Object", *static_cast<ZSerializable*>(a));
            out.End();
        }
        ZEventBase* extra = a->AddEvent("GeomTestRoutine");
        ASSERT_NE(extra, nullptr);
        const uint32_t extraRef = extra->m_rEvent;
        {
            StringInput source(record.data);
            ZInputStream in(source);
            ZPackedInput stream(in, nullptr);
            stream.Exchange("Object", *static_cast<ZSerializable*>(a));
            ASSERT_FALSE(stream.IsFailed());
        }
        ZEventBuffer& events = *ZEventBuffer::m_Instance;
        if (kept) {
            EXPECT_EQ(events.ConvEventRefToPtr(kept->m_rEvent), kept);
            EXPECT_EQ(kept->m_pGeom, a);
        }
        const ZGEOM* gone = a;
        a->Delete();
        if (ZEventBase* left = events.ConvEventRefToPtr(extraRef))
            EXPECT_NE(left->m_pGeom, gone) << (savedWithEvent ? "saved with an event" : "saved without events");
    }
}

}  // namespace
}  // namespace kvntest
