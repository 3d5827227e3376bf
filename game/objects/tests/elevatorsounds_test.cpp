// A car's sounds on the sound module over the kit's sound block: the moving sound runs from the
// departure to the arrival and is freed there; without a sound geom nothing plays.
#include "game/objects/elevator.h"

#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/zroom.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

using namespace kvntest;

namespace {

// Drives a real car from call to arrival and checks the sound object behind its moving sound, once
// with a speaker and once without. The fixture builds the car with its sounds, and the test then
// steps it from state to state. Running out of frames raises no error while stepping, so the test
// must check the state itself.
class ElevatorSounds : public SoundKitSceneTest<EventsTest> {
protected:
    void SetUp() override
    {
        SoundKitSceneTest::SetUp();
        m_pHall = Room(m_pRoot, "Hall");
    }
    CElevatorHouse* Car(bool withSoundGeom)
    {
        ZGROUP* car = Group(m_pHall, "Car");
        ZGEOM* speaker = Object(car, "Speaker");
        auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
        house->m_fSpeed = 3.0f;
        house->m_msgMoveTo = Msg("CallCar");
        house->m_rStartSound = Id("sound_a");
        house->m_rMoveSound = Id("sound_b");
        house->m_rArriveSound = Id("sound_c");
        house->m_rSoundGeom = withSoundGeom ? speaker->GetRef() : 0;
        return house;
    }
    void Run(CElevatorHouse* house, EELEVATORSTATE until)
    {
        for (int i = 0; i < 400 && house->m_eState != until; ++i) {
            // The clock counts 1/1024 s, so 34 ticks go with a frame of 1/30 s (1024 / 30 = 34.1).
            At(g_pSysInterface->m_FrameTime.secs + 34, 1.0f / 30.0f);
            house->FrameUpdate();
        }
    }

    ZROOM* m_pHall = nullptr;
};

TEST_F(ElevatorSounds, TheMovingSoundRunsFromDepartureToArrival)
{
    for (const bool withSoundGeom : {true, false}) {
        CElevatorHouse* house = Car(withSoundGeom);
        ZGEOM* top = Object(m_pHall, "Top");
        // High enough to need a trip: a target only 5 units up counts as the current floor, and
        // the car would never be moving up.
        const float high[3] = {0, 120, 0};
        top->SetPos(high);
        house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(top->GetRef())));
        Run(house, ES_MOVING_UP);
        ASSERT_EQ(house->m_eState, ES_MOVING_UP);
        // Kept because the car's own reference is 0 after the arrival, while the old object must
        // still be asked whether it plays.
        const uint64_t moving = house->m_rMoveSoundObj;
        EXPECT_EQ(Playing(moving), withSoundGeom ? int(Id("sound_b")) : 0);
        Run(house, ES_ARRIVED);
        house->FrameUpdate();
        EXPECT_EQ(house->m_rMoveSoundObj, 0u);
        EXPECT_EQ(Playing(moving), 0);
    }
}

}  // namespace
