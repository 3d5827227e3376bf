// Sound events heard by actors: distances, rooms, turns, merging and the help-request rule.
#include "engine/scene/classregistry.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/eventcontroller.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A geom that keeps what it heard.
class SHearer : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        // Other messages and null data return 0 and leave m_Heard alone, so its size counts event
        // deliveries.
        if (id != CEVENTCONTROLLER::m_msgEvent.Id() || !data)
            return 0;
        auto* heard = static_cast<REFTAB*>(data);
        // One delivery becomes one inner vector, so m_Heard[i].size() is the number of events
        // heard together. The entries are copied out because the table belongs to the sender.
        std::vector<SHeardEvent> frame;
        for (int i = 0; i < heard->Count(); ++i) {
            SHeardEvent event;
            std::memcpy(&event, heard->GetRefPtrNr(i), sizeof event);
            frame.push_back(event);
        }
        m_Heard.push_back(frame);
        return 0;
    }
    std::vector<std::vector<SHeardEvent>> m_Heard;
    static constexpr unsigned kClass = 0x2007F9;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SHearer, SHearer::kClass, "ZSTDOBJ")

namespace {

const bool s_bHearerRegistered = ZRegisterGeomClass<SHearer>();

// The position in the table is the event kind that AddEvent takes. Kind 0 is refused, and so is 3,
// since three kinds are registered.
const SAudioEvent kEvents[] = {
    {0, "None", 0.0f, 0, 0},
    {0, "Shot", 10.0f, 0, 5},
    {0, "HelpRequestLoud", 10.0f, 0, 0},
};
// Indexed by a room's m_eNoiseLevel. The reach of an event is loudness x 100 x factor: 10 x 100 x
// 1.0 = 1,000 units at level 2, and 500 at level 1 unless the event is a help request.
const SAudioEventNoiseLevel kLevels[] = {{0, 0.25f}, {0, 0.5f}, {0, 1.0f}};

class SoundEvents : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pSys->m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("events");
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The room exists before the graph is initialised, because that is when rooms are matched
        // to graph entries by name.
        m_pRoom = Room(m_pRoot, "Hall");
        m_pRoom->m_eNoiseLevel = 2;
        // A graph that names the hall, so line tests within it succeed.
        const std::string graph = std::string("\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 20) +
                                  std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12) + std::string("Hall\0\0\0\0\0", 9);
        // The strings above are built with explicit lengths because a plain C string would end at
        // its first zero byte. The graph gets its own copy of the block, as it frees the block
        // once it has read it.
        m_Sound.InstallSoundGraph(kvntest::CopyBlock(graph), int(graph.size()));
        m_Sound.InitializeSoundGraph();
        m_Sound.RegisterAudioEvents(kEvents, 3, kLevels, 3);
        Clock(100);
    }
    void TearDown() override
    {
        // The scene is popped while the system still points at the sound module. The pointer is
        // cleared before the geoms are deleted, and m_Sound itself outlives both as a fixture
        // member.
        m_Sound.PopScene();
        m_pSys->m_pSoundModule = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        DeleteScene();
        GeomTest::TearDown();
    }
    void Clock(int32_t t) { m_pSys->m_FurtherTime.secs = t; }
    // Places the actor on the x axis, so its distance to an event at the origin is simply x. The
    // control bits that make it first class are set before ActorRegister, so it joins the
    // controller with its class already decided.
    SHearer* Hearer(const char* name, float x, bool firstClass = false)
    {
        auto* geom = static_cast<SHearer*>(m_pRoom->CreateGeom(name, SHearer::kClass, false));
        const float pos[3] = {x, 0.0f, 0.0f};
        geom->m_pBaseGeom->SetPos(pos);
        if (firstClass)
            geom->m_pBaseGeom->SetControl(0x1000, 0x800);
        m_Sound.ActorRegister(geom);
        return geom;
    }
    CEVENTCONTROLLER* Controller() { return m_Sound.GetEventController(); }

    kvntest::TestSynthSound m_Sound;
    ZROOM* m_pRoom = nullptr;
};

TEST_F(SoundEvents, DistanceRefsAndMerging)
{
    SHearer* near = Hearer("Near", 999.0f);
    kvntest::STestGeom* source = Object(m_pRoom, "Source");
    const float at[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(m_Sound.AddEvent(source, at, 0, 0, 0, 0));
    EXPECT_FALSE(m_Sound.AddEvent(source, at, 3, 0, 0, 0));   // past the registered kinds
    // The clock moves past 100, the time at which Near registered.
    Clock(101);
    EXPECT_TRUE(m_Sound.AddEvent(source, at, 1, 0, 70000, 0));
    const float nearer[3] = {500.0f, 0.0f, 0.0f};
    // This event merges with the previous one, and the nearer position counts: 999 - 500 = 499 is
    // the distance expected below, not 999.
    EXPECT_TRUE(m_Sound.AddEvent(source, nearer, 1, 0, 70000, 0));         // same kind and first ref
    // An event whose first ref is the hearer itself is accepted but not delivered to that hearer,
    // which is why a single event is heard.
    EXPECT_TRUE(m_Sound.AddEvent(source, at, 1, 0, near->GetRef(), 0)); // names the hearer
    m_Sound.DispatchSoundEvents();
    ASSERT_EQ(near->m_Heard.size(), 1u);
    ASSERT_EQ(near->m_Heard[0].size(), 1u);
    EXPECT_FLOAT_EQ(near->m_Heard[0][0].m_fDistance, 499.0f);
    EXPECT_EQ(near->m_Heard[0][0].m_lFirstRef, 70000u);
    EXPECT_EQ(Controller()->EventCount(), 0);   // nobody is behind the clock any more

    // 1,001 units from an event of loudness 10: out of reach.
    SHearer* far = Hearer("Far", 1001.0f);
    // With Near gone, Far is the only actor left, so the result depends on its distance alone.
    // AddEvent still returns true, since acceptance says nothing about who hears.
    m_Sound.ActorRemove(near);
    Clock(102);
    EXPECT_TRUE(m_Sound.AddEvent(source, at, 1, 0, 80000, 0));
    m_Sound.DispatchSoundEvents();
    EXPECT_TRUE(far->m_Heard.empty());
}

TEST_F(SoundEvents, ActorsTakeTurnsByClass)
{
    std::vector<SHearer*> first = {Hearer("F1", 10, true), Hearer("F2", 20, true)};
    std::vector<SHearer*> second = {Hearer("S1", 30), Hearer("S2", 40), Hearer("S3", 50)};
    kvntest::STestGeom* source = Object(m_pRoom, "Source");
    const float at[3] = {0.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 6; ++frame) {
        Clock(200 + frame);
        // A new first ref in each frame keeps these events from merging with earlier ones. The
        // farthest actor is 50 units away, so distance excludes nobody and only the turns decide
        // who hears.
        m_Sound.AddEvent(source, at, 1, 0, uint64_t(100000 + frame), 0);
        m_Sound.DispatchSoundEvents();
    }
    // Six frames: each first-class actor heard three times, each second-class one twice.
    for (SHearer* h : first)
        EXPECT_EQ(h->m_Heard.size(), 3u) << h->GetName();
    for (SHearer* h : second)
        EXPECT_EQ(h->m_Heard.size(), 2u) << h->GetName();
}

// Two first-class actors x 3 and three second-class actors x 2 both make 6 deliveries over 6
// frames, so a smaller class gets its turn more often.
TEST_F(SoundEvents, HelpRequestsKeepTheirRadiusInQuietRooms)
{
    m_pRoom->m_eNoiseLevel = 1;   // factor 0.5
    kvntest::STestGeom* source = Object(m_pRoom, "Source");
    const float at[3] = {0.0f, 0.0f, 0.0f};
    Clock(300);
    m_Sound.AddEvent(source, at, 2, 0, 1, 0);
    m_Sound.AddEvent(source, at, 1, 0, 2, 0);
    // The two events differ in kind and first ref, so they stay separate. Nothing is dispatched,
    // which leaves them in the controller to be read in the order they were added.
    ASSERT_EQ(Controller()->EventCount(), 2);
    float radii[2];
    for (int i = 0; i < 2; ++i) {
        SSoundEvent event;
        std::memcpy(&event, Controller()->m_Events.GetRefPtrNr(i), sizeof event);
        // By now the stored loudness is already the radius in units, with the room factor applied.
        radii[i] = event.m_fLoudness;
    }
    EXPECT_FLOAT_EQ(radii[0], 1000.0f);
    EXPECT_FLOAT_EQ(radii[1], 500.0f);
}

TEST_F(SoundEvents, WithoutAGraphNobodyHearsAndEventsArePrunedEveryFrame)
{
    SHearer* hearer = Hearer("Hearer", 10.0f);
    kvntest::STestGeom* source = Object(m_pRoom, "Source");
    m_Sound.InstallSoundGraph(nullptr, 0);
    // Popping and pushing the scene drops the graph that SetUp installed. The hearer then has to
    // be registered again with the new scene.
    m_Sound.PopScene();
    m_Sound.PushScene("events");
    ASSERT_EQ(m_Sound.GetGraph(), nullptr);
    m_Sound.ActorRegister(hearer);
    const float at[3] = {0.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 4; ++frame) {
        Clock(400 + frame);
        EXPECT_TRUE(m_Sound.AddEvent(source, at, 1, 0, uint64_t(1000 + frame), 0));
        m_Sound.DispatchSoundEvents();
        // With no graph an event does not wait for actors whose turn has yet to come. The hearer
        // is 10 units away, so its silence is not a matter of distance.
        EXPECT_EQ(Controller()->EventCount(), 0) << frame;
    }
    EXPECT_TRUE(hearer->m_Heard.empty());
}

}  // namespace

namespace {

// A load replaces the hearing actors with the saved ones: an actor registered by the loading
// scene that was not hearing at the save (removed, as a dead one is) hears nothing, and the
// saved order is kept, so the loaded list saves again alike.
TEST_F(SoundEvents, ALoadReplacesTheHearersWithTheSavedOnes)
{
    SHearer* a = Hearer("A", 10.0f);
    SHearer* b = Hearer("B", 20.0f);
    SHearer* deaf = Hearer("Deaf", 30.0f);
    m_Sound.ActorRemove(deaf);
    // Saves the controller to a string, so two states can be compared byte for byte.
    const auto save = [&] {
        return kvntest::SaveToString(
            [&](ISerializerStream& s) { Controller()->Save(static_cast<IOutputSerializerStream&>(s)); });
    };
    const std::string saved = save();
    // The loading scene registers its actors again, in its own order.
    m_Sound.ActorRemove(a);
    m_Sound.ActorRemove(b);
    // Deaf is registered again and the other two in reverse order, so the load has both an extra
    // actor to drop and an order to restore.
    m_Sound.ActorRegister(deaf);
    m_Sound.ActorRegister(b);
    m_Sound.ActorRegister(a);
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { Controller()->Load(s); }));
    EXPECT_EQ(Controller()->ActorCount(), 2);
    EXPECT_EQ(Controller()->FindActor(deaf), nullptr);
    EXPECT_TRUE(save() == saved);
    kvntest::STestGeom* source = Object(m_pRoom, "Source");
    const float at[3] = {0.0f, 0.0f, 0.0f};
    Clock(300);
    m_Sound.AddEvent(source, at, 1, 0, 90000, 0);
    // Actors take turns, so one dispatch may not reach A. Three are enough for the two loaded
    // actors. Deaf is 30 units from the event, well within reach, so only its absence from the
    // list keeps it from hearing.
    for (int frame = 0; frame < 3; ++frame)
        m_Sound.DispatchSoundEvents();
    EXPECT_TRUE(deaf->m_Heard.empty());
    EXPECT_FALSE(a->m_Heard.empty());
}

}  // namespace
