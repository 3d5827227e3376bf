// The script state of a saved game, read into two live script events of the KVTEST module. The
// first byte picks the road: 2, the rest is a save of KVLIB people and use points in mid-use,
// read into four such events, which then run a few frames; 3, a save of a KVLIB dog and poodle,
// read into two; 4, a save of two KVLIB civilians (a trail follower and a footstep
// investigator), read into two; 5, a save of a KVLIB car, radio, television and level control,
// read into four and sent their messages; 6, a save of a KVLIB bird (with its watcher thread) and an alligator, read
// into two; 7, a save of six KVLIB people at their chairs, bed and meal (one with its eating
// thread) and one bleeding out, read into six, which then run a few frames; 8, a save of three
// KVLIB civilians, one smoking at a smoking point and two talking at a talk point, read into
// five, which then run a few frames; 9, a save of three KVLIB guards (one searching a visitor
// with the device drawn, one carrying a weapon to the storage, one waiting there for a weapon),
// read into three, which then run a few frames; 10, a save of a KVLIB guard hiding where it
// stands in its flight, read into one; 11, a save of two KVLIB people talking, between two lines,
// read into two; 12, a save of a KVLIB car with a rider seated in it, a person knocked out with a
// revive pending and a zombie rising, read into four; 13, a save of two KVLIB camera guards (one
// watching at its post, one on its way to its chair), read into two; 14, a save of a KVLIB kissing
// couple mid-kiss, read into two; 15, a save of a KVLIB bartender mid-pour, read into one; 16, a
// save of a KVLIB civilian drinking at a bar guest spot and the spot, read into two; 17, a save of
// such a spot alone (its guest gone), read into one; 18, a save of the HIDEOUT module's level
// control, canary and four happy rats (two counted, with the rats' statics), read into six; 19, a
// save of the M00 module's level control mid-briefing or its office mid-phone-call (the target,
// the secretary and the gate guard beside the level control), read into four; 20, a save of the M01
// module's level control, its cellist mid-performance and the son leading the agent with his
// catch-up walks nested to their bound, read into four; 21, a save of the M02 module's level
// control mid-alarm and its fuse-box guard mid-repair, read into two; 24, a save of the M05
// module's level control, phone controller, backup controller and two house guards, read into
// five; 25, a save of the M06 module's level control, two walkie carriers (one mid-line on the shared channel, or the
// channel busy under a speaker that is no carrier), its assassin leader (waiting for the money,
// or mid-report), the delivery guy and the door and office guards (the door's refusal count and
// last rejection time also out of range), read into seven; 27, a save of the M09
// module's level control at the ceremony's fourth speech, its wedding bell, groom and bride, its
// guard base, garbage waiter (mid-throw), passed-out guest (mid-sickness) and dog, read into
// eight; 28, a save of the M10 module's level control in its car sequence's fifth step, its
// sound control and a room civilian, read into three; 26, a save of the M08
// module's level control (gang members counted), food-cycle controller (a slot filled and
// claimed) and hall waiter waiting for the boss, read into three; 23, a save of
// the M04 module's coffee corner (its machine, three points and their users in mid-use), read
// into seven; 22, a save of the M03 module's stage controller mid-performance (its rooms
// quieted), its deaf-maker and its level control, read into three; 30, a save of the M12
// module's level control past its showdown, its exhibit alarm waiting out its ten seconds, its
// main hall after the call, its entrance mid-admission, its sweep controller, the albino in his
// showdown dialogue, the west-wing bomb mid-sequence, the storm and the basement camera showing,
// read into nine; 29, a save of the
// M11 module's pyro controller mid-cue, its level control, projector controller, pyro rig and the
// CIA agent (his counters at their ends, every flag bit set), read into five; 31, a save of the
// M13 module's level control, a wheelchair and the man in it
// mid-turn, read into three; all then run a few frames;
// otherwise even,
// the rest is the stream as a save holds it; odd, the next bytes
// make the scripts work (forks, alien calls, queued calls and messages), their save is written
// and then changed at the places and to the values the remaining bytes say, so the loader sees
// well-formed streams with hostile contents. After the load the events are deleted, which frees
// everything rebuilt. With KVN_SCRIPTSAVE_SEED_CHECK set (the CTest run fuzz.scriptsave_seeds),
// a library road's input that is not taken whole ends the run with a failure that says how to
// write the seeds anew.
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SScriptSaveFuzzScene {
    SScriptSaveFuzzScene()
    {
        new kvntest::TestSysInterface();
        new ZEngineDataBase("fuzz");
        new ZEventBuffer(1u << 20);
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    }
};

class SFuzzSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SFuzzSource final : public IScriptSaveSource {
public:
    SFuzzSource(const uint8_t* data, size_t size) : m_pData(data), m_lSize(size) {}
    bool Get(void* data, uint32_t size) override
    {
        if (size > m_lSize - m_lAt)
            return false;
        std::memcpy(data, m_pData + m_lAt, size);
        m_lAt += size;
        return true;
    }
    size_t At() const { return m_lAt; }

private:
    const uint8_t* m_pData;
    size_t m_lSize;
    size_t m_lAt = 0;
};

ZScriptC* NewFuzzScript(const char* level = "KVTEST", const char* cls = "kvtest_proto")
{
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    if (!script)
        __builtin_trap();
    ScriptEngine::AttachSceneScripts(level);
    script->m_bAttached = true;
    script->m_pClass = ZScriptC::FindScript(cls);
    if (!script->m_pClass)
        __builtin_trap();
    script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, 0);
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
    script->Init2();
    return script;
}

// Makes the scripts work by the bytes, saves them and changes the save where the bytes say.
std::string WorkedSave(ZScriptC* a, ZScriptC* b, const uint8_t* data, size_t size)
{
    using namespace KvProto;
    Reset();
    const uint8_t plan = size > 0 ? data[0] : 0;
    g_iSteps = 0;
    if (plan & 1)
        g_aSteps[g_iSteps++] = {kFork, 0, &g_Forked, 0};
    if (plan & 2)
        g_aSteps[g_iSteps++] = {kAlien, 0, nullptr, b->m_rEvent};
    g_aSteps[g_iSteps++] = {kSleep, 1.5f, nullptr, 0};
    g_aSteps[g_iSteps++] = {kCall, 0, nullptr, 0};
    b->SchedUpdate();
    a->SchedUpdate();
    if (plan & 4) {
        g_eHandler = kHandlerQueue;
        a->Command(2050, nullptr);
    }
    if (plan & 8) {
        int32_t frame = plan;
        b->m_pInfo->m_pRoot->m_nFlags |= _ScriptState::kBusy;
        b->Command(2058, &frame);
    }
    a->PreSaveGame();
    b->PreSaveGame();
    SFuzzSink sink;
    ScriptSaveWrite(*a, sink);
    ScriptSaveWrite(*b, sink);
    std::string bytes = sink.m_Bytes;
    // Changes: {u16 position, u8 value} triples.
    for (size_t at = 1; at + 3 <= size && !bytes.empty(); at += 3) {
        const size_t position = (data[at] | (data[at + 1] << 8)) % bytes.size();
        bytes[position] = static_cast<char>(data[at + 2]);
    }
    return bytes;
}

// The library roads' seeds are written by the library's save tests; a seed written before the
// library's records grew is refused, and the fuzz runs lose its mid-state without a word.
void RefuseStaleSeed(uint8_t road, bool loaded, size_t at, size_t size)
{
    const char* root = std::getenv("KVN_SOURCE_DIR");
    root = root ? root : "<source>";
    std::fprintf(stderr,
                 "scriptsave: a seed of road %u no longer loads whole (%s, %zu of %zu bytes read); the "
                 "library's save records changed since it was written. Write the seeds anew from the build "
                 "folder:\n  KVN_SOURCE_DIR=%s KELVANE_WRITE_SCRIPTSAVE_CORPUS=%s/fuzz/corpus/scriptsave ./kvn_tests "
                 "--gtest_filter='UseableSave.*:AnimalSave.*:CivilianSave.*:ControllerSave.*:BirdAlligatorSave.*:HumanSeatSave.*:GuardSave.*:CivilianDoor.ASaveMid*:Armed.ASaveMid*:HumanFlightPlay.ASave*:HumanDialogue.ASave*:HumanOutOfControl.ARider*:Cameraguard.AGuard*:Kissingcouple.ACouple*:Armedbartender.ABartender*:UseableBarguest.AGuest*:HideoutModule.ASave*:M00Module.ASave*:M01Meeting.ASave*:M02Guards.ASave*:M05Backup.ASave*:M06Walkie.ASave*:M06Save.*:M09Bell.ASave*:M08Save.*:CoffeeCorner.ASave*:M03Stage.ASave*:M12Save.ASave*:M11Save.ASave*:M13Save.*:M10Save.ASave*'\n",
                 road, loaded ? "taken with bytes left over" : "refused", at, size, root, root);
    std::fflush(stderr);
    std::_Exit(1);
}

// The car's, the level control's, the radio's and the television's messages, as their handlers
// take them (the destroying ones apart).
const unsigned short kControllerMessages[] = {
    kScriptMsg_car_follow_path, kScriptMsg_tesker_stop_box_enter, kScriptMsg_tesker_slow_box_enter,
    kScriptMsg_run_over_tesker, kScriptMsg_tesker_slow_box_exit, kScriptMsg_tesker_stop_box_exit,
    kScriptMsg_pathfinished, kScriptMsg_levelctrl_lightswitchchanged, kScriptMsg_radiooff, kScriptMsg_tvoff,
    kScriptMsg_radioon, kScriptMsg_tvon, kScriptMsg_radiocontroller_tkarriving, kScriptMsg_tvcontroller_tkarriving,
    kScriptMsg_checkinsideenter, kScriptMsg_radiocontroller_switchchannel, kScriptMsg_tvcontroller_switchchannel};
const unsigned short kControllerEnds[] = {kScriptMsg_radiodestroyed, kScriptMsg_tvdestroyed};

void SendControllerMessages(const std::vector<ZScriptC*>& scripts, const unsigned short* ids, size_t count)
{
    uint64_t payload[17] = {};  // the largest of their payloads, 136 bytes
    for (size_t i = 0; i < count; ++i) {
        for (ZScriptC* s : scripts)
            s->Command(ids[i], payload);
    }
}

void DeleteScript(ZScriptC* script)
{
    std::vector<ZScheduledEvent*> threads;
    if (ZScheduledEvent* t = script->m_pScheduled) {
        do {
            threads.push_back(t);
            t = t->GetNextThread();
        } while (t && t != script->m_pScheduled);
    }
    ZEventBase::Delete(script);
    for (ZScheduledEvent* t : threads)
        delete t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SScriptSaveFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    // A first byte of 2: the rest is a save of the library's people and use points in mid-use
    // (KVLIB: a person on a seat, the seat, a person in an animation player, the player); of 3, a
    // save of its animals (a guard dog and a poodle); of 4, of two civilians; of 5, a save of its
    // controllers (a car, a radio, a television and a level control); of 6, of its boids (a
    // perched bird watching for the player, an alligator dragging its prey); of 7, of six of its
    // people (standing up with the chair out, turning, seated, asleep, eating, bleeding out); of
    // 8, of a smoker in mid-puff and a talking pair with their two points; of 9, of four guards
    // mid-search, mid-storage and mid-drag; of 10, of a guard hiding in its flight; of 11, of a talking pair;
    // of 12, of a car and three people out of their own control; of 13, of two camera guards; of
    // 14, of a kissing couple; of 15, of a bartender; of 16, of a guest and its bar guest spot; of
    // 17, of a spot whose guest is gone; of 18, of the hideout's level control, canary and rats; of
    // 19, of the tutorial's level control mid-briefing; of 20, of M01's level control, cellist,
    // son and agent; of 21, of the party level's control mid-alarm and its fuse-box guard
    // mid-repair; of 24, of M05's level control (its counters at their ends), phone mid-ring,
    // backup controller mid-arrival over stale cars and two guards (their table of bodies with a
    // repeated and a stale ref, the dog flag set with nobody running); of 25, of M06's level control, two walkie
    // carriers mid-line, its leader, delivery guy, door and office guards; of 27, of the wedding's level control at its fourth speech, its bell,
    // groom and bride; of 28, of the hotel's level control waiting for its car, its sound control and
    // a room guest; of 26, of the river boat's level control, kitchen and hall waiter; of 23, of the clinic's coffee corner (the
    // machine, three points, their users: one drinking, one at the machine, one waiting for it); of 22, of the opera's
    // stage controller mid-performance, its deaf-maker, its level control, the singer and the actor; of 30, of the museum's
    // level control, exhibit alarm, main hall, entrance and sweep, the albino mid-dialogue, the
    // west-wing bomb mid-sequence, the storm and the basement camera showing; of 29, of the party's pyro controller
    // mid-cue, its level control, projector, rig and CIA agent; of 31, of M13's level control, a wheelchair and
    // the man in it mid-turn.
    if ((data[0] >= 2 && data[0] <= 22) || data[0] == 23 || data[0] == 24 || data[0] == 25 || data[0] == 26 || data[0] == 27 ||
        data[0] == 30 || data[0] == 29 || data[0] == 31 || data[0] == 28) {
        const char* level = data[0] == 18   ? "Hideout.ps2"
                            : data[0] == 19 ? "M00.ps2"
                            : data[0] == 20 ? "M01.ps2"
                            : data[0] == 21 ? "M02.ps2"
                            : data[0] == 23 ? "M04.ps2"
                            : data[0] == 22 ? "M03.ps2"
                            : data[0] == 24 ? "M05.ps2"
                            : data[0] == 25 ? "M06.ps2"
                            : data[0] == 27 ? "M09.ps2"
                            : data[0] == 28 ? "M10.ps2"
                            : data[0] == 26 ? "M08.ps2"
                            : data[0] == 30 ? "M12.ps2"
                            : data[0] == 29 ? "M11.ps2"
                            : data[0] == 31 ? "M13.ps2"
                                            : "KVLIB";
        if (!ScriptEngine::AttachSceneScripts(level))
            __builtin_trap();
        const std::vector<const char*> classes =
            data[0] == 18 ? std::vector<const char*>{"hideout_hideout_levelcontrol", "hideout_hideout_canary",
                                                     "hideout_hideout_happyrat", "hideout_hideout_happyrat",
                                                     "hideout_hideout_happyrat", "hideout_hideout_happyrat"}
            : data[0] == 19 ? std::vector<const char*>{"m00_m00_levelcontrol", "m00_swingking", "m00_secretary",
                                                     "m00_m00_gateguard"}
            : data[0] == 20 ? std::vector<const char*>{"m01_m01_levelcontrol", "m01_m01_donchilean",
                                                       "m01_m01_donchileanson", "m01_m01_moviestaragent"}
            : data[0] == 21 ? std::vector<const char*>{"m02_m02_levelcontrol", "m02_m02_fuseboxguard"}
            : data[0] == 22 ? std::vector<const char*>{"m03_m03_stagecontroller", "m03_m03_stagecontrollerdeaf",
                                                       "m03_m03_levelcontrol", "m03_m03_operasinger",
                                                       "m03_m03_actormauser"}
            : data[0] == 24 ? std::vector<const char*>{"m05_m05_levelcontrol", "m05_m05_phonecontroller",
                                                       "m05_m05_backupcontroller", "m05_m05_guard", "m05_m05_guard"}
            : data[0] == 25 ? std::vector<const char*>{"m06_m06_levelcontrol", "m06_m06_armedwalkie",
                                                       "m06_m06_armedwalkie", "m06_m06_assassinleader",
                                                       "m06_m06_deliveryguy", "m06_m06_costumeguarddoor",
                                                       "m06_m06_costumeguardoffice"}
            : data[0] == 27 ? std::vector<const char*>{"m09_m09_levelcontrol", "m09_m09_weddingbellscript",
                                                     "m09_m09_crapganggroom", "m09_m09_blackwiddow",
                                                     "m09_m09_guard", "m09_m09_garbagewaiter",
                                                     "m09_m09_passedout", "m09_m09_dog"}
            : data[0] == 28 ? std::vector<const char*>{"m10_m10_levelcontrol", "m10_m10_soundcontrol",
                                                       "m10_m10_civilian_room"}
            : data[0] == 26 ? std::vector<const char*>{"m08_m08_levelcontrol", "m08_foodcyclecontroller", "m08_bosshallwaiter"}
            : data[0] == 30 ? std::vector<const char*>{"m12_m12_levelcontrol", "m12_m12_montrealarmcontroller",
                                                     "m12_m12_mainhallcontroller", "m12_m12_entrancecontroller",
                                                     "m12_m12_sweepcontroller", "m12_m12_albinoassassin",
                                                     "m12_m12_wwbombcontroller", "m12_m12_thundercontroller",
                                                     "m12_m12_suitcasebasementcontroller"}
            : data[0] == 29 ? std::vector<const char*>{"m11_m11_pyrocontroller", "m11_m11_levelcontrol",
                                                     "m11_m11_projectorcontroller", "m11_m11_pyrorigcontroller",
                                                     "m11_m11_agentcia"}
            : data[0] == 31 ? std::vector<const char*>{"m13_m13_levelcontrol", "m13_wheelchair", "m13_wheelchairguy"}
            : data[0] == 23 ? std::vector<const char*>{"m04_m04_coffeemachinecontroller", "m04_useable_drinkcoffeeandrefill",
                                                     "m04_useable_drinkcoffeeandrefill", "m04_useable_drinkcoffeeandrefill",
                                                     "m04_m04_civilian", "m04_m04_civilian", "m04_m04_civilian"}
            : data[0] == 2 ? std::vector<const char*>{"kvlib_testguard", "alllevels_useable_useable_sitdown",
                                                    "kvlib_testguard", "alllevels_useable_useable_playanim"}
                         : data[0] == 3 ? std::vector<const char*>{"alllevels_dog", "alllevels_poodle"}
                         : data[0] == 4 ? std::vector<const char*>{"alllevels_civilian", "alllevels_civilian"}
                                        : data[0] == 5 ? std::vector<const char*>{"alllevels_vehicles_car", "alllevels_radiocontroller",
                                                                   "alllevels_tvcontroller", "alllevels_levelcontrol"}
                                                       : data[0] == 6 ? std::vector<const char*>{"alllevels_bird", "alllevels_alligator"}
                                                       : data[0] == 8 ? std::vector<const char*>{"alllevels_civilian", "alllevels_civilian",
                                                                                                 "alllevels_civilian", "alllevels_useable_useable_smoking",
                                                                                                 "alllevels_useable_useable_talk"}
                                                       : data[0] == 9 ? std::vector<const char*>(4, "alllevels_guard")
                                                       : data[0] == 10 ? std::vector<const char*>{"kvlib_testguard"}
                                                       : data[0] == 11 ? std::vector<const char*>(2, "alllevels_human")
                                                       : data[0] == 12 ? std::vector<const char*>{"alllevels_vehicles_car", "kvlib_testguard",
                                                                                                  "kvlib_testguard", "kvlib_testguard"}
                                                       : data[0] == 13 ? std::vector<const char*>(2, "alllevels_cameraguard")
                                                       : data[0] == 14 ? std::vector<const char*>(2, "alllevels_kissingcouple")
                                                       : data[0] == 15 ? std::vector<const char*>{"alllevels_armedbartender"}
                                                       : data[0] == 16 ? std::vector<const char*>{"alllevels_civilian",
                                                                                                  "alllevels_useable_useable_barguest"}
                                                       : data[0] == 17 ? std::vector<const char*>{"alllevels_useable_useable_barguest"}
                                                                      : std::vector<const char*>(6, "kvlib_testguard");
        std::vector<ZScriptC*> scripts;
        for (const char* c : classes)
            scripts.push_back(NewFuzzScript(level, c));
        SFuzzSource source(data + 1, size - 1);
        bool loaded = ScriptLoadTable(source);
        for (ZScriptC* s : scripts)
            loaded = loaded && ScriptLoadThreads(*s, source);
        ScriptLoadForget();
        if (std::getenv("KVN_SCRIPTSAVE_SEED_CHECK") && !(loaded && source.At() == size - 1))
            RefuseStaleSeed(data[0], loaded, source.At(), size - 1);
        // Taken, the restored controllers are first sent the messages they take (the restored
        // indices meet the switches, the stops and the arrival), each to all four in a fixed order
        // with a zeroed payload; the destroying ones come after the frames.
        if (loaded && data[0] == 5)
            SendControllerMessages(scripts, kControllerMessages, sizeof kControllerMessages / sizeof kControllerMessages[0]);
        // Taken, the restored uses run on a few frames (their frames' values as the save gave
        // them); refused or taken, the events are deleted alike.
        for (int frame = 0; loaded && frame < 3; ++frame) {
            for (ZScriptC* s : scripts)
                s->SchedUpdate();
        }
        if (loaded && data[0] == 5)
            SendControllerMessages(scripts, kControllerEnds, sizeof kControllerEnds / sizeof kControllerEnds[0]);
        for (ZScriptC* s : scripts)
            DeleteScript(s);
        ScriptEngine::DetachSceneScripts();
        if (ScriptEngine::GetAttachCount() != 0)
            __builtin_trap();
        return 0;
    }
    if (!ScriptEngine::AttachSceneScripts("KVTEST"))
        __builtin_trap();
    ZScriptC* a = NewFuzzScript();
    ZScriptC* b = NewFuzzScript();
    const std::string stream = (data[0] & 1) ? WorkedSave(a, b, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    SFuzzSource source(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    if (ScriptLoadTable(source) && ScriptLoadThreads(*a, source))
        ScriptLoadThreads(*b, source);
    ScriptLoadForget();
    // The events free their scripts; their threads go back to the scheduler's pool here.
    DeleteScript(a);
    DeleteScript(b);
    ScriptEngine::DetachSceneScripts();
    if (ScriptEngine::GetAttachCount() != 0)
        __builtin_trap();
    return 0;
}
