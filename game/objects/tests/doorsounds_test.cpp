// A door's sounds on the sound module over the kit's sound block: serial start sounds wait for the
// first one to end (and a sound the door cuts short starts nothing), parallel ones start together,
// a listener in a room that opens into the door's room gets the sound without its graph-tested
// bit; and the exit's sound openness of a closed door or window keeps 1 − share.
#include "game/objects/door.h"
#include "game/objects/window.h"

#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/zroom.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace kvntest;

namespace {

// The kit module, with a listener room to choose and the exit openness it is told.
class SDoorSound : public TestSynthSound {
public:
    ZGEOM* GetListenerRoom() const override { return m_pListenerRoom; }
    void AdjustExit(ZROOM* room, int i, float openness) override { m_Exits.emplace_back(room, i, openness); }
    ZGEOM* m_pListenerRoom = nullptr;
    std::vector<std::tuple<ZROOM*, int, float>> m_Exits;
};

class DoorSounds : public SoundKitSceneTest<EventsTest, SDoorSound> {
protected:
    void SetUp() override
    {
        SoundKitSceneTest::SetUp();
        m_pHall = Room(m_pRoot, "Hall");
    }
    CDoorBase* Door(ESoundState startMode)
    {
        ZGEOM* leaf = Object(m_pHall, "Leaf");
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        return Add<CDoorBase>(leaf, "SingleDoor", [&](CDoorBase& d) {
            d.m_eOpenDirection = _IN;
            d.m_eStartSoundMode = startMode;
            d.m_rOpenSound = Id("sound_a");
            d.m_rOpenSound2 = Id("sound_b");
            d.m_rCloseSound = Id("sound_c");
            d.m_rCloseSound2 = Id("sound_b");
        });
    }
    void Frame(CDoorBase* door)
    {
        At(g_pSysInterface->m_FrameTime.secs + 51, 0.05f);
        door->FrameUpdate();
    }
    void Stopped(CDoorBase* door, uint64_t ref, uint32_t id)
    {
        SSndMsg message{uint32_t(ref), id, 0};
        door->Command(Msg("MSG_SOUNDNOTIFYSTOPPED"), &message);
    }

    ZROOM* m_pHall = nullptr;
};

TEST_F(DoorSounds, SerialStartSoundsWaitForTheFirstToStop)
{
    CDoorBase* door = Door(SERIAL);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->RequestOpen(nullptr));
    Frame(door);
    const uint64_t first = door->m_rFirstSound;
    ASSERT_EQ(Playing(first), int(Id("sound_a")));
    EXPECT_EQ(door->m_rSecondSound, 0u);
    ZSoundObject* sound = m_pSound->SRefToPtr(uint32_t(first));
    EXPECT_NE(sound->m_lFlags & 0x8000000u, 0u);
    // Another sound object's end starts nothing.
    Stopped(door, first + 1, Id("sound_a"));
    EXPECT_EQ(door->m_rSecondSound, 0u);
    // The first one's own end starts the second.
    Stopped(door, first, Id("sound_a"));
    EXPECT_EQ(Playing(door->m_rSecondSound), int(Id("sound_b")));

    // Turned back while its open sound plays, the door's close cuts the open sound short: the open
    // sound's second part does not follow, and the close sound's waits.
    CDoorBase* other = Door(SERIAL);
    ASSERT_TRUE(other->RequestOpen(nullptr));
    for (int i = 0; i < 6; ++i)
        Frame(other);
    ASSERT_EQ(Playing(other->m_rFirstSound), int(Id("sound_a")));
    ASSERT_TRUE(other->RequestClose(nullptr));
    Frame(other);
    EXPECT_EQ(Playing(other->m_rFirstSound), int(Id("sound_c")));
    EXPECT_EQ(other->m_rSecondSound, 0u);
}

TEST_F(DoorSounds, ParallelStartSoundsStartTogether)
{
    CDoorBase* door = Door(PARALLEL);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->RequestOpen(nullptr));
    Frame(door);
    EXPECT_EQ(Playing(door->m_rFirstSound), int(Id("sound_a")));
    EXPECT_EQ(Playing(door->m_rSecondSound), int(Id("sound_b")));
}

TEST_F(DoorSounds, AListenerNextDoorHearsTheDoorThroughTheGraphAgain)
{
    CDoorBase* door = Door(PARALLEL);
    ASSERT_NE(door, nullptr);
    ZROOM* next = Room(m_pRoot, "Next");
    ZROOM* far = Room(m_pRoot, "Far");
    next->m_pExits = new ZROOM::ZExit[1]();
    next->m_nExits = 1;
    next->m_pExits[0].m_pNeighbor = m_pHall;
    next->m_pExits[0].m_nFlags = ZROOM::kExitToNeighbor | ZROOM::kExitsResolved;
    struct SCase {
        ZGEOM* listener;
        bool cleared;
    };
    for (const SCase& c : {SCase{far, false}, SCase{next, true}, SCase{nullptr, false}}) {
        m_pSound->m_pListenerRoom = c.listener;
        const uint64_t ref = door->PlaySound(Id("sound_a"));
        ZSoundObject* sound = m_pSound->SRefToPtr(uint32_t(ref));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(CDoorBase::ListenerRoomOpensInto(m_pSound, m_pHall), c.cleared);
        if (c.cleared)
            EXPECT_EQ(sound->m_lFlags & ZSoundObject::kGraphTested, 0u);
        door->StopSound(ref);
    }
}

TEST_F(DoorSounds, AClosedDoorOrWindowPassesWhatItsShareLeaves)
{
    ZGEOM* frame = Object(m_pHall, "Frame");
    CDoorBase* door = Add<CDoorBase>(frame, "SingleDoor", [](CDoorBase& d) { d.m_fSoundOpenness = 0.3f; });
    ASSERT_NE(door, nullptr);
    auto* window = Add<ZWindowNormal>(frame, "WindowNormal", [](ZWindowNormal& w) { w.m_bClosed = true; });
    ASSERT_NE(window, nullptr);
    door->m_nGate = window->m_nGate = 0;
    struct SCase {
        EDoorState state;
        float openness;
    };
    // A closed window passes sound only while the door on its geom stands fully open.
    for (const SCase& c : {SCase{DS_CLOSED, 0.7f}, SCase{DS_OPENING, 0.7f}, SCase{DS_OPEN, 1.0f}}) {
        door->m_eDoorState = c.state;
        m_pSound->m_Exits.clear();
        window->PostInit2();
        ASSERT_EQ(m_pSound->m_Exits.size(), 1u);
        EXPECT_EQ(std::get<0>(m_pSound->m_Exits[0]), m_pHall);
        EXPECT_FLOAT_EQ(std::get<2>(m_pSound->m_Exits[0]), c.openness) << int(c.state);
    }
    // The door's own exit: 0.7 closed, 0.85 half open, 1 open.
    for (const auto& [openness, passed] : {std::pair{0.0f, 0.7f}, std::pair{-0.5f, 0.85f}, std::pair{1.0f, 1.0f}}) {
        m_pSound->m_Exits.clear();
        door->AdjustOpenness(openness, door->m_fSoundOpenness);
        ASSERT_EQ(m_pSound->m_Exits.size(), 1u);
        EXPECT_FLOAT_EQ(std::get<2>(m_pSound->m_Exits[0]), passed) << openness;
    }
}

}  // namespace
