// The event table of the save image: saved through the packed serializer and loaded into a
// scene whose events differ, and tables from damaged or hostile saves.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstring.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/skipsavegroup.h"

#include <map>
#include <string>

namespace {

using kvntest::SceneTest;
using kvntest::STraceEvent;

class STableRoutine : public STraceEvent {
public:
    STableRoutine() : STraceEvent("routine") {}
};
ZRoutineRegistration<STableRoutine> s_TableRoutine("ZGEOM_TableRoutine", "TableRoutine", "ZGEOM", 0);

class SSkipGroup : public ZGEOM {
public:
    SSkipGroup() : ZGEOM(nullptr, nullptr) {}
    unsigned GetObjectId() const override { return 0x5; }
    void CalcCenSize() override {}
};
class SChild : public ZGEOM {
public:
    SChild() : ZGEOM(nullptr, nullptr) {}
    unsigned GetObjectId() const override { return 0x2; }
    void CalcCenSize() override {}
};

class SceneEventTable : public SceneTest {
protected:
    // The table in a one-stream packed file with names and tags.
    std::string Save()
    {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr,
                                 ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            writer.Exchange("Events", *m_pBuffer);
            writer.End();
        }
        return out.data;
    }

    void Load(const std::string& bytes)
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Events", *m_pBuffer);
        reader.End();
    }

    // A table written by hand: count, indices and type names.
    std::string Table(unsigned count, const std::vector<unsigned long>& refs, const std::vector<zstring>& types)
    {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            struct STable : ZSerializable {
                unsigned m_nCount;
                std::vector<unsigned long> m_Refs;
                std::vector<zstring> m_Types;
                void SaveObject(IOutputSerializerStream& s) override
                {
                    s.ExchangeContainer(s.GetToken("NumberOfEvents"), m_nCount);
                    s.ExchangeArray(s.GetToken("REFs"), m_Refs.data(), static_cast<unsigned>(m_Refs.size()));
                    s.ExchangeArray(s.GetToken("REFTypes"), m_Types.data(), static_cast<unsigned>(m_Types.size()));
                }
            } table;
            table.m_nCount = count;
            table.m_Refs = refs;
            table.m_Types = types;
            writer.Exchange("Events", table);
            writer.End();
        }
        return out.data;
    }

    // Slot -> (saved index, type) of every live event.
    std::map<uint32_t, std::pair<uint32_t, std::string>> Live()
    {
        std::map<uint32_t, std::pair<uint32_t, std::string>> live;
        for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot) {
            if (ZEventBase* event = m_pBuffer->SlotEvent(slot)) {
                const char* name = event->EventName();
                live[slot] = {m_pBuffer->SlotIndex(slot), name ? name : ""};
            }
        }
        return live;
    }

    void TearDown() override
    {
        ZSkipSaveGroup::m_Id = 0;
        ZSkipSaveGroup::m_Mask = 0;
        SceneTest::TearDown();
    }
};

TEST_F(SceneEventTable, ALoadBringsTheScenesEventsInLineWithTheSave)
{
    // The saved scene: slot 0 a plain event, slot 1 a routine, slot 2 an event under a
    // skip-save group, slot 3 a routine of the next generation.
    ZEventBase* plain = m_pBuffer->NewEvent<ZEventBase>();
    ZBaseConRout* routine = s_TableRoutine.m_Short.m_pfnCreate(s_TableRoutine.m_Short);
    STraceEvent* skipped = Make("skipped");
    ZBaseConRout* gone = s_TableRoutine.m_Full.m_pfnCreate(s_TableRoutine.m_Full);
    ZEventBase::Delete(gone);
    ZEventBase::m_DirectRef = static_cast<int>(3 + ZEventBuffer::kSlots + 1);
    ZBaseConRout* reborn = s_TableRoutine.m_Full.m_pfnCreate(s_TableRoutine.m_Full);
    ASSERT_TRUE(plain && routine && skipped && reborn);
    ASSERT_EQ(reborn->m_rEvent, 4u + ZEventBuffer::kSlots);

    ZSkipSaveGroup::m_Id = 0x1;
    ZSkipSaveGroup::m_Mask = 0x3;
    SSkipGroup group;
    SChild child;
    ZBaseGeom groupRecord, childRecord;
    group.m_pBaseGeom = &groupRecord;
    groupRecord.m_pGeom = &group;
    child.m_pBaseGeom = &childRecord;
    childRecord.m_pGeom = &child;
    childRecord.m_pParent = &groupRecord;
    skipped->m_pGeom = &child;
    EXPECT_TRUE(skipped->SkipSave());
    EXPECT_FALSE(routine->SkipSave());

    std::string saved = Save();
    auto before = Live();
    skipped->m_pGeom = nullptr;
    // The objects and records live on the stack here: unlink them before they go.
    group.m_pBaseGeom = nullptr;
    child.m_pBaseGeom = nullptr;
    groupRecord.m_pGeom = nullptr;
    childRecord.m_pGeom = nullptr;
    childRecord.m_pParent = nullptr;

    // The loading scene: slot 0 holds an unknown event, slot 1 the same routine, slot 2 an
    // event whose ref differs from the placeholder's, slot 3 is empty, slot 5 an extra event.
    for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
        ZEventBase::Delete(m_pBuffer->SlotEvent(slot));
    ZEventBase::m_DirectRef = static_cast<int>(1 + ZEventBuffer::kSlots);
    Make("stranger");
    ZEventBase::m_DirectRef = 2;
    s_TableRoutine.m_Short.m_pfnCreate(s_TableRoutine.m_Short);
    ZEventBase::m_DirectRef = static_cast<int>(3 + ZEventBuffer::kSlots);
    Make("other generation");
    ZEventBase::m_DirectRef = 6;
    Make("after the last");
    uint32_t keptRef = 2;
    ZEventBase* kept = m_pBuffer->ConvEventRefToPtr(keptRef);

    Load(saved);
    auto after = Live();
    EXPECT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);                          // recreated as a plain event
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(keptRef), kept);  // matching ref: kept as it is
    EXPECT_EQ(after.count(2), 0u);                           // "@": deleted, nothing created
    EXPECT_EQ(after[3], before[3]);                          // recreated with its generation
    EXPECT_EQ(after[5].first, 5u);                           // after the last saved slot: left alone
    EXPECT_NE(saved.find('@'), std::string::npos);
}

TEST_F(SceneEventTable, TypeNamesAreSavedAsTheEventsShortNames)
{
    m_pBuffer->NewEvent<ZEventBase>();
    s_TableRoutine.m_Full.m_pfnCreate(s_TableRoutine.m_Full);
    std::string saved = Save();
    EXPECT_NE(saved.find("TableRoutine"), std::string::npos);
    EXPECT_EQ(saved.find("ZGEOM_TableRoutine"), std::string::npos);
}

TEST_F(SceneEventTable, HostileTablesAreBoundedBeforeUse)
{
    Make("a");  // slot 0
    ZEventBase::m_DirectRef = 10;
    Make("b");  // slot 9
    const uint32_t gen32767 = 32767u * ZEventBuffer::kSlots;
    struct {
        const char* what;
        unsigned count;
        std::vector<unsigned long> refs;
        std::vector<zstring> types;
        size_t liveAfter;
    } cases[] = {
        // More entries than slots: the table is ignored.
        {"count above the slots", 9000, {}, {}, 2},
        // A generation no ref can carry, then a slot going backwards: both skipped. The one
        // good entry (slot 4) deletes slot 0 on its way and creates nothing of an unknown name.
        {"bad entries", 3, {4, 40000ul * ZEventBuffer::kSlots + 7, 2}, {"Unregistered", "", ""}, 1},
        // The largest generation a ref carries works.
        {"last generation", 1, {gen32767 + 20}, {""}, 1},
    };
    for (const auto& c : cases) {
        std::vector<unsigned long> refs = c.refs;
        std::vector<zstring> types = c.types;
        refs.resize(std::min<size_t>(refs.size(), c.count));
        Load(Table(c.count, refs, types));
        EXPECT_EQ(Live().size(), c.liveAfter) << c.what;
        EXPECT_EQ(ZEventBase::m_DirectRef, 0) << c.what;
    }
    EXPECT_NE(m_pBuffer->ConvEventRefToPtr(gen32767 + 21), nullptr);

    // A table cut short reads as damaged and changes nothing.
    std::string cut = Table(3, {1, 2, 3}, {"", "", ""});
    auto before = Live();
    Load(cut.substr(0, cut.size() / 2));
    EXPECT_EQ(Live(), before);
}

}  // namespace
