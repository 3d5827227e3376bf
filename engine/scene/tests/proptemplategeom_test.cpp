// Property templates that reach the scene: geom refs by path in scene properties and by number
// in saved games, pointers to objects, records and events, message ids by name.
#include "engine/foundation/packed.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/eventbuffer.h"

#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

// The record holds members with virtual operations: offsetof is supported there by both
// compilers, which only warn.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using S = ISerializerStream;
// The content kind is passed separately from these flags. It decides which properties take part
// and whether objects are written as paths or as numbers.
constexpr unsigned kType = S::TYPE_TAGS | S::TYPE_NAMES | S::TYPE_STRINGTABLE;

// One member for each form of reference under test. The pointers start null, so a test that wants
// to prove a load wrote null has to put something else there first, as the scene test does with
// m_apTwo[0].
struct SRefs : ZSerializableBase {
    ZGEOMREF m_rTarget;
    ZGEOMREF m_arSix[6];
    kvntest::STestGeom* m_pObject = nullptr;
    ZBaseGeom* m_pRecord = nullptr;
    ZEventBase* m_pEvent = nullptr;
    ZGEOM* m_apTwo[2] = {};
    ZMsg m_Msg;
    static const RTP::ZPropertyInfo Info;
};

// Makes one node of the property list: the next node, the mask, the operations for T and the
// member's byte offset. Bit n of the mask admits content kind n, so 0x3 takes part in kinds 0 and
// 1, 0x2 in kind 1 alone, and 0x7 also in kind 2.
#define KVN_P(T, next, mask, member) \
    {{next, nullptr, mask, &RTP::ZDataProperty<T>::s_Ops}, offsetof(SRefs, member)}
using TObject = kvntest::STestGeom*;
using TTwo = ZGEOM* [2];
using TSix = ZGEOMREF[6];
// Records and events are saved-game properties only; the rest take part in both kinds.
const RTP::ZDataProperty<ZMsg> s_Msg = KVN_P(ZMsg, nullptr, 0x7, m_Msg);
// The nodes are defined from the tail up because each one takes the address of the node defined
// before it.
const RTP::ZDataProperty<TTwo> s_Two = KVN_P(TTwo, &s_Msg, 0x3, m_apTwo);
const RTP::ZDataProperty<ZEventBase*> s_Event = KVN_P(ZEventBase*, &s_Two, 0x2, m_pEvent);
const RTP::ZDataProperty<ZBaseGeom*> s_Record = KVN_P(ZBaseGeom*, &s_Event, 0x2, m_pRecord);
const RTP::ZDataProperty<TObject> s_Object = KVN_P(TObject, &s_Record, 0x3, m_pObject);
const RTP::ZDataProperty<TSix> s_Six = KVN_P(TSix, &s_Object, 0x3, m_arSix);
const RTP::ZDataProperty<ZGEOMREF> s_Target = KVN_P(ZGEOMREF, &s_Six, 0x3, m_rTarget);
#undef KVN_P
// The list starts at s_Target, so a load runs target, six, object, record, event, two, message.
// That order is the stream layout: a scene stream written by hand must follow it and leave out the
// record and the event, whose mask excludes kind 0.
const RTP::ZPropertyInfo SRefs::Info = {&s_Target, nullptr, nullptr};

class ScenePropTemplate : public kvntest::GeomTest {
protected:
    std::string Write(unsigned content, const std::function<void(ISerializerStream&)>& body)
    {
        kvntest::StringOutput control;
        {
            ZPackedOutput out(control, nullptr, S::EType(kType), S::EContent(content), false);
            body(out);
            out.End();
        }
        return control.data;
    }
    // Loads refs through the property list. The result comes from the reader's failure state, so a
    // name that resolves to nothing still counts as a successful read.
    bool Read(const std::string& bytes, SRefs& refs)
    {
        kvntest::StringInput source(bytes);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        RTP::LoadSerializable(refs, SRefs::Info, reader);
        return !reader.IsFailed();
    }
};

TEST_F(ScenePropTemplate, SceneStreamsNameObjectsByPath)
{
    ZGROUP* rooms = Group(m_pRoot, "Rooms");
    kvntest::STestGeom* door = Object(rooms, "Door01");
    kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
    // A scene property stream: paths for refs and pointers, numbers in the array, a message name.
    const std::string bytes = Write(0, [&](ISerializerStream& out) {
        // The group is named Rooms and the object Door01; the lower-case path must still find
        // them, so the lookup ignores case.
        const char* path = "rooms\\door01";
        out.Exchange(static_cast<const char*>(nullptr), path);
        out.BeginArray(out.GetToken(nullptr), 6);
        for (unsigned i = 0; i < 6; ++i) {
            // Inside the array the refs are plain numbers even in a scene stream. A single
            // non-zero entry at index 4 shows that positions are kept.
            unsigned ref = i == 4 ? static_cast<unsigned>(lamp->GetRef()) : 0;
            out.Exchange(static_cast<const char*>(nullptr), ref);
        }
        out.EndArray();
        const char* object = "Lamp";
        out.Exchange(static_cast<const char*>(nullptr), object);
        // The record and the event would come before this pair but take no part in kind 0, so
        // nothing is written for them.
        out.BeginArray(out.GetToken(nullptr), 2);
        const char* first = "";
        const char* second = "Rooms\\NoSuchThing";
        out.Exchange(static_cast<const char*>(nullptr), first);
        out.Exchange(static_cast<const char*>(nullptr), second);
        out.EndArray();
        const char* message = "OpenDoor";
        out.Exchange(static_cast<const char*>(nullptr), message);
    });
    SRefs refs;
    // Filled beforehand so that the null expected below can only come from loading the empty name.
    refs.m_apTwo[0] = door;
    ASSERT_TRUE(Read(bytes, refs));
    EXPECT_EQ(refs.m_rTarget, door->GetRef());
    EXPECT_EQ(refs.m_arSix[4], lamp->GetRef());
    EXPECT_EQ(refs.m_arSix[0], 0ul);
    EXPECT_EQ(refs.m_pObject, lamp);
    EXPECT_EQ(refs.m_apTwo[0], nullptr);  // the empty name
    EXPECT_EQ(refs.m_apTwo[1], nullptr);  // a name that resolves to nothing
    EXPECT_NE(refs.m_Msg, 0);
    EXPECT_EQ(refs.m_Msg, m_pDb->RegisterZMsg("OpenDoor", 0, nullptr, 0));
}

TEST_F(ScenePropTemplate, RefTablesFromSceneStreamsHoldTheNamedObjects)
{
    kvntest::STestGeom* door = Object(m_pRoot, "Door01");
    kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
    const std::string bytes = Write(0, [](ISerializerStream& out) {
        for (int table = 0; table < 2; ++table) {
            unsigned count = 3;
            out.ExchangeContainer(out.GetToken(nullptr), count);
            for (const char* name : {"Lamp", "Missing", "door01"}) {
                const char* text = name;
                out.Exchange(ZToken(ZToken::Void), text);
            }
        }
    });
    REFTAB32 embedded;
    REFTAB* pointer = nullptr;
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    RTP::Exchanger<REFTAB32>::Load(reader, nullptr, embedded);
    // The pointer starts null and the load makes the table, which then belongs to the caller and
    // is deleted at the end.
    RTP::Exchanger<REFTAB*>::Load(reader, nullptr, pointer);
    EXPECT_FALSE(reader.IsFailed());
    for (REFTAB* table : {static_cast<REFTAB*>(&embedded), pointer}) {
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->Count(), 3);
        EXPECT_EQ(table->GetRefNr(0), lamp->GetRef());
        // A missing name keeps its place as 0, so the entries after it do not move: Door01 stays
        // at index 2.
        EXPECT_EQ(table->GetRefNr(1), 0ul);
        EXPECT_EQ(table->GetRefNr(2), door->GetRef());
    }
    EXPECT_EQ(pointer->GetEleSize(), 1);
    delete pointer;
}

TEST_F(ScenePropTemplate, SavedGamesKeepNumbers)
{
    kvntest::STestGeom* door = Object(m_pRoot, "Door01");
    kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
    ZEventBase* event = ZEventBuffer::m_Instance->NewEvent<ZEventBase>();
    ASSERT_NE(event, nullptr);
    SRefs a;
    a.m_rTarget = door->GetRef();
    a.m_arSix[5] = lamp->GetRef();
    a.m_pObject = lamp;
    a.m_pRecord = door->m_pBaseGeom;
    a.m_pEvent = event;
    a.m_apTwo[1] = door;
    a.m_Msg = 77;
    const std::string bytes = Write(1, [&](ISerializerStream& out) { RTP::SaveSerializable(a, SRefs::Info, out); });
    EXPECT_EQ(bytes.find("Door01"), std::string::npos);  // numbers, not names

    SRefs b;
    ASSERT_TRUE(Read(bytes, b));
    EXPECT_EQ(b.m_rTarget, a.m_rTarget);
    EXPECT_EQ(b.m_arSix[5], a.m_arSix[5]);
    EXPECT_EQ(b.m_pObject, lamp);
    EXPECT_EQ(b.m_pRecord, door->m_pBaseGeom);
    EXPECT_EQ(b.m_pEvent, event);
    EXPECT_EQ(b.m_apTwo[0], nullptr);
    EXPECT_EQ(b.m_apTwo[1], door);
    EXPECT_EQ(b.m_Msg, 77);

    // Stale refs give null pointers once the objects and the event are gone.
    lamp->Delete();
    ZEventBase::Delete(event);
    // The same bytes are read again. Their numbers are resolved to objects at load time, so
    // deleting the objects first is what makes this read find nothing for them.
    SRefs c;
    ASSERT_TRUE(Read(bytes, c));
    EXPECT_EQ(c.m_pObject, nullptr);
    EXPECT_EQ(c.m_pEvent, nullptr);
    EXPECT_EQ(c.m_pRecord, door->m_pBaseGeom);
}

TEST_F(ScenePropTemplate, MessageIdsOutsideSceneAndSavedStreamsAreLeftAlone)
{
    // Kind 2: only the message id takes part, and it reads nothing.
    const std::string bytes = Write(2, [](ISerializerStream& out) {
        // The stream holds just this int. If the message id consumed anything during the load, the
        // later exchange of after would not return 5.
        int after = 5;
        out.Exchange("after", after);
    });
    SRefs refs;
    refs.m_Msg = 33;
    // The reader is built here and not through Read because it has to stay open for the exchange
    // after the load.
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    RTP::LoadSerializable(refs, SRefs::Info, reader);
    int after = 0;
    reader.Exchange("after", after);
    EXPECT_EQ(refs.m_Msg, 33);
    EXPECT_EQ(after, 5);

    // An empty message name is 0.
    const std::string empty = Write(0, [](ISerializerStream& out) {
        const char* text = "";
        out.Exchange(static_cast<const char*>(nullptr), text);
    });
    ZMsg msg = 9;
    kvntest::StringInput source2(empty);
    ZInputStream in2(source2);
    ZPackedInput reader2(in2, nullptr);
    RTP::Exchanger<ZMsg>::Load(reader2, nullptr, msg);
    EXPECT_EQ(msg, 0);
}

TEST_F(ScenePropTemplate, RefsAndMessagesAreSavedOnlyInSavedGames)
{
    // A death test runs its statement in a child process, so the two aborted saves leave this
    // fixture intact.
    ZGEOMREF ref = 5;
    ZMsg msg = 3;
    EXPECT_DEATH(Write(0, [&](ISerializerStream& out) { RTP::Exchanger<ZGEOMREF>::Save(out, nullptr, ref); }), "geom ref");
    EXPECT_DEATH(Write(0, [&](ISerializerStream& out) { RTP::Exchanger<ZMsg>::Save(out, nullptr, msg); }), "message id");
    // Kind 2 saves no message id and writes nothing.
    std::string bytes = Write(2, [&](ISerializerStream& out) { RTP::Exchanger<ZMsg>::Save(out, nullptr, msg); });
    std::string none = Write(2, [](ISerializerStream&) {});
    EXPECT_EQ(bytes, none);
}

}  // namespace
