// A saved game with a car holding a path request in a stop zone, a television in its arrival
// program, a cycling radio in mid-track and a level control with its debug line: their variables
// and states restore, save again byte for byte, and the next 300 frames trace as they did unsaved
// (the car starting its held path on the stop-box exit, the television back to its channel).
#include "scripts/library/controllers/tests/controllerstestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kvntest::ControllersBench;
using kvntest::SPropBytes;

class ControllerSave : public ControllersBench {};

TEST_F(ControllerSave, ACarHeldInAStopZoneAndATelevisionInItsArrivalProgramRestoreAndRunOn)
{
    for (uint32_t id : {11u, 12u})
        m_SoundLengths[id] = 3.0f;
    ZScriptC* car = NewScript("Car", "alllevels_vehicles_car", SPropBytes{}.U32(5).U32(77).m_Bytes);
    SPropBytes radioProps;
    radioProps.U32(11).U32(12).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(99).U8(1).U8(1).F32(0.5f).F32(0.0f);
    ZScriptC* radio = NewScript("Radio", "alllevels_radiocontroller", radioProps.m_Bytes);
    uint32_t screens[5], emitters[5];
    SPropBytes tvProps;
    for (int i = 0; i < 5; ++i) {
        screens[i] = static_cast<uint32_t>(Object(m_pRoot, ("Screen" + std::to_string(i)).c_str())->GetRef());
        emitters[i] = static_cast<uint32_t>(Object(m_pRoot, ("Emitter" + std::to_string(i)).c_str())->GetRef());
        m_SoundLengths[emitters[i]] = 4.0f;
        if (i < 4)
            tvProps.U32(i < 2 ? screens[i] : 0).U32(i < 2 ? emitters[i] : 0);
    }
    tvProps.U32(screens[4]).U32(emitters[4]).U8(0);
    ZScriptC* tv = NewScript("Tv", "alllevels_tvcontroller", tvProps.m_Bytes);
    ZScriptC* control = NewScript("Control", "alllevels_levelcontrol", {});
    const std::vector<ZScriptC*> all = {car, radio, tv, control};
    Frames(3);
    // The car drives to its path's end, the player steps into a stop zone, a request comes.
    SCarFollowPathMsg first{901, 1.0f, 0, 0};
    Send(car, kScriptMsg_car_follow_path, &first);
    Frames(2);
    Send(car, kScriptMsg_pathfinished);
    Frames(2);
    Send(car, kScriptMsg_tesker_stop_box_enter);
    SCarFollowPathMsg held{902, 1.5f, 1, 903};
    Send(car, kScriptMsg_car_follow_path, &held);
    Frames(2);
    ASSERT_NE(CarVars(Root(car))->m_nCarFlags & kCarPathPending, 0);
    // The television shows channel 1, then the player arrives.
    int32_t channel[4] = {1, 0, 0, 0};
    Send(tv, kScriptMsg_tvcontroller_switchchannel, channel);
    Until(m_fNow + 7.0f);
    Send(tv, kScriptMsg_tvcontroller_tkarriving);
    Until(m_fNow + 2.0f);
    ASSERT_EQ(TvVars(Root(tv))->m_iCurrentChannel, kTvArrivalChannel);
    ASSERT_STREQ(StateOf(tv), "ChooseNextChannelState");
    LevelcontrolVars(Root(control))->m_iLightDebugLine = 12;
    ASSERT_STREQ(StateOf(radio), "ChooseNextTrackState");

    const SCarVars carBefore = *CarVars(Root(car));
    const STvVars tvBefore = *TvVars(Root(tv));
    const SRadioVars radioBefore = *RadioVars(Root(radio));
    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    const std::string saved = save();
    // The script-save fuzz target's seeds of the controllers' road (its first byte 5): as saved,
    // and with the indices and seat bytes out of range and a pause below zero.
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS")) {
        kvntest::WriteScriptSaveSeed("controllers_midstate", '\5', saved);
        CarVars(Root(car))->m_anSeatTaken[2] = 0xFF;
        TvVars(Root(tv))->m_iSavedChannel = 1000;
        TvVars(Root(tv))->m_iRequestedChannel = -7;
        RadioVars(Root(radio))->m_iCurrentTrack = 99;
        RadioVars(Root(radio))->m_iRequestedTrack = 4;
        RadioVars(Root(radio))->m_fTrackPause = -2.0f;
        kvntest::WriteScriptSaveSeed("controllers_outofrange", '\5', save());
        *CarVars(Root(car)) = carBefore;
        *TvVars(Root(tv)) = tvBefore;
        *RadioVars(Root(radio)) = radioBefore;
    }
    // From here on unsaved: 300 frames with the player leaving the stop zone at frame 10 and the
    // car reaching the end of its held path at frame 40; the natives and messages in order.
    const float savedAt = m_fNow;
    const auto ends = m_SoundEnds;
    const auto due = m_Due;
    const uint32_t nextSound = m_lNextSound;
    auto run = [&] {
        m_fNow = savedAt;
        m_SoundEnds = ends;
        m_Due = due;
        m_lNextSound = nextSound;
        const size_t trace = m_pWorld->m_Trace.size();
        for (int n = 0; n < 300; ++n) {
            if (n == 10)
                Send(car, kScriptMsg_tesker_stop_box_exit);
            if (n == 40)
                Send(car, kScriptMsg_pathfinished);
            Frames(1);
        }
        std::vector<std::string> out;
        for (size_t i = trace; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            if (l.find("__") != std::string::npos || l.rfind("send ", 0) == 0)
                out.push_back(l);
        }
        return out;
    };
    const std::vector<std::string> unsaved = run();
    EXPECT_EQ(TvVars(Root(tv))->m_iCurrentChannel, 1);
    EXPECT_EQ(std::count(unsaved.begin(), unsaved.end(), Sent(kScriptMsg_car_path_finished, 903)), 1);
    // The game goes on before the load.
    Send(car, kScriptMsg_tesker_stop_box_exit);
    Send(tv, kScriptMsg_tvoff);
    Send(radio, kScriptMsg_radiodestroyed);
    LevelcontrolVars(Root(control))->m_iLightDebugLine = -1;
    Frames(3);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(std::memcmp(CarVars(Root(car)), &carBefore, sizeof carBefore), 0);
    EXPECT_EQ(std::memcmp(TvVars(Root(tv)), &tvBefore, sizeof tvBefore), 0);
    EXPECT_EQ(std::memcmp(RadioVars(Root(radio)), &radioBefore, sizeof radioBefore), 0);
    EXPECT_EQ(LevelcontrolVars(Root(control))->m_iLightDebugLine, 12);
    EXPECT_STREQ(StateOf(car), "IdleState");
    EXPECT_STREQ(StateOf(tv), "ChooseNextChannelState");
    EXPECT_STREQ(StateOf(radio), "ChooseNextTrackState");
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(TvVars(Root(tv))->m_iCurrentChannel, 1);
}

// The script-save fuzz target's seeds of the controllers' road still load fully into a car, a
// radio, a television and a level control of this build: a change of the library's records that
// moves their save shows here, rather than as seeds the fuzz target quietly refuses.
TEST_F(ControllerSave, TheFuzzSeedsOfTheControllersRoadLoadFully)
{
    const char* root = std::getenv("KVN_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    SPropBytes radioProps;
    radioProps.U32(11).U32(12).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(99).U8(1).U8(1).F32(0.5f).F32(0.0f);
    const std::vector<ZScriptC*> all = {NewScript("Car", "alllevels_vehicles_car", SPropBytes{}.U32(5).U32(77).m_Bytes),
                                          NewScript("Radio", "alllevels_radiocontroller", radioProps.m_Bytes),
                                          NewScript("Tv", "alllevels_tvcontroller", std::vector<uint8_t>(41, 0)),
                                          NewScript("Control", "alllevels_levelcontrol", {})};
    Frames(3);
    for (const char* name : {"controllers_midstate", "controllers_outofrange"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(root) + "/fuzz/corpus/scriptsave/" + name, std::ios::binary);
        const std::string seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(seed.empty());
        EXPECT_EQ(seed[0], '\5') << "the first byte picks the controllers' road";
        EXPECT_TRUE(kvntest::ScriptLoadBytes(seed.substr(1), all))
            << "write the seeds again: KELVANE_WRITE_SCRIPTSAVE_CORPUS=<dir> runs ControllerSave";
    }
}

}  // namespace
