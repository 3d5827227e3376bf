// Every message the level modules' own classes handle, delivered with payload bytes from the
// input, every native answered from the input. The first byte picks the module: HIDEOUT (its
// level control, its canary and two happy rats), M00 (its level control; or its office's target,
// secretary and guards), M02 (its level
// control with three guards, or four more guards), M01 (its level control, the cellist, the
// son and the agent), M05 (its level control, phone, barbecue and backup controllers), M06
// (its level control, two walkie carriers and the secret service agent; its leader, delivery guy
// and friend; or its four costume guards) or M09 (its level
// control, the wedding bell and two guests) or M08 (its level control, food-cycle controller,
// hall waiter and elevator man; or its boss, VIP waiter, hall waiter and elevator man) or M04
// (its level control, the coffee machine and point, a civilian; some steps call the point's
// reservation or use with a user from the input instead of a message) or M03 (its level control, stage
// controller, deaf-maker and physics object), M05's two backup guards beside its level control
// and backup controller, M01's movie star, M12 (its level control with the sweep, alarm and
// entrance controllers, or the main hall beside them), M11 (its level control, projector,
// pyro, karaoke and rig controllers) M13 (its level control, chair, man and journalist; or
// its priest, driver, a man and his chair) or M10 (its level control, sound control and
// character bases) or M12's high noon (the albino beside the west-wing bomb, the storm and
// the basement camera; or the sprinklers beside the albino, the bomb and the level control) or
// M05's house (its guard, sniffing agent, dog guard and dog; or its clown beside a guard and the
// level control) or M09's characters (its guard base, garbage waiter, passed-out guest and dog;
// or its three use points beside a guest using one); the instances' property bytes come next, as the
// scene would give them. Then each step is one byte, the message
// (from the module's table of handled ids) and the instance it goes to, followed by its payload:
// as many bytes as the message's engine layout takes, at most 256 (its references within 32 bits,
// as the engine holds them). After each step every thread of
// the instances runs once; a list's count is kept within a list geom's 64. A later module adds its instances and its table here.
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptservices.h"
#include "fuzz/scriptanswerfuzz.h"
#include "fuzz/scriptinstancefuzz.h"
#include "script/scriptmsgids.h"

#include <SDL3/SDL_log.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace scriptanswerfuzz;
using namespace scriptinstancefuzz;

constexpr int kMissionGeoms = 4;

struct SMissionFuzzScene {
    SMissionFuzzScene()
    {
        new kvntest::TestSysInterface();
        ZEngineDataBase* db = new ZEngineDataBase("fuzz");
        auto* buffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 16, 0x2000, 1u << 20);
        db->m_pGeomBuffer = buffer;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        auto* root = static_cast<ZROOM*>(buffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        db->m_pRoot = root;
        for (int i = 0; i < kMissionGeoms; ++i)
            m_apGeoms[i] = root->CreateGeom(i == 0 ? "Control" : "Character", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    }
    ZGEOM* m_apGeoms[kMissionGeoms] = {};
};

struct SMissionModule {
    const char* m_pLevel;
    const char* m_apClasses[kMissionGeoms];  // null: no instance on that geom
    uint32_t m_alPropertyBytes[kMissionGeoms];
    const unsigned short* m_pIds;
    size_t m_nIds;
    int m_iPoint = -1;  // a use point whose slots 0 and 6 the input calls, with
    int m_iUser = -1;   // this instance (or a word of the input, or none) as its user
};

// The ids each module's classes handle themselves (others pass on to the library, whose own
// targets cover them), and one that none takes.
constexpr unsigned short kHideoutIds[] = {kScriptMsg_ho_leavehideout, kScriptMsg_ho_happyfunness,
                                          kScriptMsg_actordamage,     kScriptMsg_actordead,
                                          kScriptMsg_tk3explodebomb,  kScriptMsg_lnkanimend};
constexpr unsigned short kM00Ids[] = {
    kScriptMsg_itemwatch,        kScriptMsg_characterkilled,  kScriptMsg_checkinsideenter,
    kScriptMsg_breakutilbox,     kScriptMsg_utilboxrepaired,  kScriptMsg_tk3explodebomb,
    kScriptMsg_m00_tkincontrolroom, kScriptMsg_m00_physicstweak, kScriptMsg_m00_exit,
    kScriptMsg_msg_soundnotifystopped, kScriptMsg_lightswitchchanged};
// The office's characters: the target, his secretary and the five guards.
constexpr unsigned short kM00OfficeIds[] = {
    kScriptMsg_checkinsideroomenter,   kScriptMsg_checkinsideroomleave,      kScriptMsg_perception,
    kScriptMsg_m00_swingkingpip,       kScriptMsg_m00_startdialog,           kScriptMsg_m00_startbuzzcounter,
    kScriptMsg_m00_callsecretary,      kScriptMsg_checkinsideenter,          kScriptMsg_m00_missionbriefingdone,
    kScriptMsg_m00_triggergateguardbackup, kScriptMsg_objectvisible,         kScriptMsg_lnkanimend,
    kScriptMsg_pathfinished};
constexpr unsigned short kM02Ids[] = {
    kScriptMsg_breakutilbox,          kScriptMsg_utilboxrepaired,       kScriptMsg_m02_laserbeamalarm,
    kScriptMsg_m02_bunnytarget,       kScriptMsg_m02_guardturnlaseron,  kScriptMsg_m02_laserbeamalarmon,
    kScriptMsg_m02_laserbeamalarmoff, kScriptMsg_tk_turnedalarmoff,     kScriptMsg_tk_turnedalarmon,
    kScriptMsg_m02_trespass,          kScriptMsg_m02_mumbleinsleep,     kScriptMsg_m02_teskertrespass,
    kScriptMsg_m02_masterdead,        kScriptMsg_perception,            kScriptMsg_objectvisible,
    kScriptMsg_itemwatch,             kScriptMsg_checkinsideenter,      kScriptMsg_checkinsideleave,
    kScriptMsg_m02_completelevelhelipad, kScriptMsg_lnkanimend};
constexpr unsigned short kM01Ids[] = {
    kScriptMsg_characterkilled,   kScriptMsg_m01_exitplane,      kScriptMsg_waypointnotify,
    kScriptMsg_perception,        kScriptMsg_enterzombiestate,   kScriptMsg_checkinsideenter,
    kScriptMsg_checkinsideleave,  kScriptMsg_m01_agentreadytomeetdonson, kScriptMsg_m01_agentnotreadytomeetdonson,
    kScriptMsg_m01_agentisleaving, kScriptMsg_m01_donsonready,    kScriptMsg_m01_donsonnotready,
    kScriptMsg_m01_guardreadytoescort, kScriptMsg_m01_arrivedatdruglab, kScriptMsg_m01_donsondead,
    kScriptMsg_m01_followagent,   kScriptMsg_m01_guardagent,     kScriptMsg_m01_missioncomplete,
    kScriptMsg_m01_escapecheck,   kScriptMsg_m01_donsonsniffscoke, kScriptMsg_m01_startfilmingstar,
    kScriptMsg_lnkanimend};
// M05: its own messages 2238-2257 and 2591-2621, and the engine's its controllers take.
constexpr unsigned short kM05Ids[] = {
    2238, 2239, 2240, 2241, 2242, 2243, 2244, 2245, 2246, 2247, 2248, 2249, 2250, 2251, 2252, 2253, 2254,
    2255, 2256, 2257, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2598, 2599, 2600, 2601, 2602, 2603, 2604,
    2605, 2606, 2607, 2608, 2609, 2610, 2611, 2612, 2613, 2614, 2615, 2616, 2617, 2618, 2619, 2620, 2621,
    kScriptMsg_itemwatch, kScriptMsg_characterkilled, kScriptMsg_checkinsideenter, kScriptMsg_checkinsideleave,
    kScriptMsg_breakutilbox, kScriptMsg_utilboxrepaired, kScriptMsg_itemplaced, kScriptMsg_msg_soundnotifystopped,
    kScriptMsg_perception, kScriptMsg_lightswitchchanged};
constexpr unsigned short kM03Ids[] = {
    kScriptMsg_characterkilled,          kScriptMsg_evm03_chanderlerblownup,
    kScriptMsg_evm03_exitboxenter,       kScriptMsg_evm03_lightrigblownup,
    kScriptMsg_evm03_singerdead,         kScriptMsg_checkinsideenter,
    kScriptMsg_checkinsideleave,         kScriptMsg_msg_soundnotifystarted,
    kScriptMsg_evm03_operasingerisdead,  kScriptMsg_evm03_actorarrived,
    kScriptMsg_evm03_choreographeriaminneutralstate, kScriptMsg_evm03_rehersalover,
    kScriptMsg_evm03_tellalltoleavestage, kScriptMsg_evm03_makedeaf,
    kScriptMsg_evm03_makeundeaf,         kScriptMsg_physicreleasebone,
    kScriptMsg_m03_physicvelocity,       kScriptMsg_lightswitchchanged};
// The M03 singer's and actor's: their class handlers', the stage dispatchers', the shot rules'.
constexpr unsigned short kM03CharacterIds[] = {
    // (Placed so that each reaches the instance it is for: a step's byte picks both.)
    kScriptMsg_checkinsideenter,            kScriptMsg_checkinsideleave,
    kScriptMsg_evm03_cometostage,           kScriptMsg_evm03_cometostageagain,
    kScriptMsg_perception,                  kScriptMsg_actordamage,
    kScriptMsg_evm03_legalfortktoshootnow,  kScriptMsg_evm03_tkplayingmauseractor,
    kScriptMsg_evm03_actorshotsinger,       kScriptMsg_evm03_tkshouldhavefiredshootnow,
    kScriptMsg_evm03_rehearsal,             kScriptMsg_evm03_actboys,
    kScriptMsg_evm03_dialogchoreactor,      kScriptMsg_evm03_actorshootingnow,
    kScriptMsg_evm03_rehersalover,          kScriptMsg_waypointnotify,
    kScriptMsg_evm03_actorleavestage,       kScriptMsg_evm03_actorgobackyouarelate,
    kScriptMsg_evm03_tkplayingoneoftheactors, kScriptMsg_evm03_guardrunningdead,
    kScriptMsg_evm03_singerstartrehearsalcamera, kScriptMsg_evm03_lookforlastactor};
// M05's backup guards (with and without a car) beside the level control and the backup
// controller: the M05 ids and the animation ends that reach a riding guard.
constexpr unsigned short kM05GuardIds[] = {
    2238, 2239, 2240, 2241, 2242, 2243, 2244, 2245, 2246, 2247, 2248, 2249, 2250, 2251, 2252, 2253, 2254,
    2255, 2256, 2257, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2598, 2599, 2600, 2601, 2602, 2603, 2604,
    2605, 2606, 2607, 2608, 2609, 2610, 2611, 2612, 2613, 2614, 2615, 2616, 2617, 2618, 2619, 2620, 2621,
    kScriptMsg_perception, kScriptMsg_lnkanimend, kScriptMsg_scriptlnkubanimend, kScriptMsg_objectvisible,
    kScriptMsg_characterkilled, kScriptMsg_itemwatch};

// M05's house guards, dog and clown: the M05 ids and the engine's messages they take (the check
// volumes, the notify point, sightings, path and animation ends, the camera, the dizziness).
constexpr unsigned short kM05HouseIds[] = {
    2238, 2239, 2240, 2241, 2242, 2243, 2244, 2245, 2246, 2247, 2248, 2249, 2250, 2251, 2252, 2253, 2254,
    2255, 2256, 2257, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2598, 2599, 2600, 2601, 2602, 2603, 2604,
    2605, 2606, 2607, 2608, 2609, 2610, 2611, 2612, 2613, 2614, 2615, 2616, 2617, 2618, 2619, 2620, 2621,
    kScriptMsg_perception, kScriptMsg_objectvisible, kScriptMsg_checkinsideenter, kScriptMsg_checkinsideleave,
    kScriptMsg_waypointnotify, kScriptMsg_pathfinished, kScriptMsg_lnkanimend, kScriptMsg_scriptlnkubanimend,
    kScriptMsg_cam_entercamera, kScriptMsg_cam_leavecamera, kScriptMsg_dizzybyinfection, kScriptMsg_characterkilled};

// M06's property bytes: a walkie carrier's (the armed character's 28, its four lists) and the
// agent's (the guard's 37), as the module's test checks.
constexpr uint32_t kM06WalkieBytes = 44, kM06GuardBytes = 37;
constexpr unsigned short kM06Ids[] = {
    kScriptMsg_characterkilled,      kScriptMsg_m06_briefcasepickedup,  kScriptMsg_m06_playwalkiespeech,
    kScriptMsg_m06_walkiespeechref,  kScriptMsg_m06_walkiepickedup,     kScriptMsg_m06_startfloats,
    kScriptMsg_m06_stopfloats,       kScriptMsg_m06_raymondpos,         kScriptMsg_m06_assassininmeeting,
    kScriptMsg_m06_exit,             kScriptMsg_m06_tease,              kScriptMsg_m06_deliversuitcaseready,
    kScriptMsg_m06_moneydelivered,   kScriptMsg_msg_soundnotifystopped, kScriptMsg_perception,
    kScriptMsg_actordamage,          kScriptMsg_checkinsideroomenter,   kScriptMsg_checkinsideroomleave,
    kScriptMsg_lnkanimend,           kScriptMsg_actordead};
// M06's money delivery: the leader (a walkie carrier's 44 bytes and his seven refs), the delivery
// guy and his friend (the civilian's 19 bytes and their ten and two refs); the costume guards
// (the guard's 37 bytes, the two lists, then each class's own refs).
constexpr uint32_t kM06LeaderBytes = 72, kM06GuyBytes = 59, kM06FriendBytes = 27, kM06CostumeBytes = 45;
constexpr unsigned short kM06DeliveryIds[] = {
    2629, 2630, 2631, 2632, 2633, 2634, 2635, 2636, 2637, 2638, 2639,
    kScriptMsg_itemplaced,           kScriptMsg_itemplaced,             kScriptMsg_checkinsideenter,
    kScriptMsg_checkinsideleave,     kScriptMsg_waypointnotify,         kScriptMsg_perception,
    kScriptMsg_actordamage,          kScriptMsg_checkinsideroomenter,   kScriptMsg_checkinsideroomleave,
    kScriptMsg_m06_briefcasepickedup, kScriptMsg_m06_walkiespeechref,   kScriptMsg_msg_soundnotifystopped,
    kScriptMsg_evm06attacktesker,    kScriptMsg_accessgranted,          kScriptMsg_lnkanimend,
    kScriptMsg_pathfinished,         kScriptMsg_patherror,              kScriptMsg_enterdialog,
    kScriptMsg_actordead};
constexpr unsigned short kM09Ids[] = {
    kScriptMsg_teskerchangeclothes, kScriptMsg_cutend, kScriptMsg_itemwatch, kScriptMsg_characterkilled,
    kScriptMsg_checkinsideenter, kScriptMsg_checkinsideleave, kScriptMsg_activate, kScriptMsg_deactivate,
    kScriptMsg_m09_exittkboat, kScriptMsg_m09_exitpriestboat, kScriptMsg_m09_crapganggroomarrived,
    kScriptMsg_m09_blackwiddowarrived, kScriptMsg_m09_priestarrived, kScriptMsg_m09_speechdone,
    kScriptMsg_m09_weddingbell, kScriptMsg_m09_weddingover, kScriptMsg_m09_stoplookat, kScriptMsg_perception,
    kScriptMsg_consumeobjectthreadinterrupted, kScriptMsg_m09_waitforme, kScriptMsg_m09_drinkoffer,
    kScriptMsg_m09_heretopickupemptyglass, kScriptMsg_m09_fireworksbegin, kScriptMsg_m09_fireworksend,
    kScriptMsg_m09_youshouldtakeapiss, kScriptMsg_m09_chatcouple, kScriptMsg_m09_abortwedding,
    kScriptMsg_m09_nevermind, kScriptMsg_m09_takethedrink, kScriptMsg_m09_allobjectivescomplete};
// The M09 characters': the guests' and the guard's, the dog's zones and bark, the walks' and the
// animations' ends, harm.
constexpr unsigned short kM09CharacterIds[] = {
    kScriptMsg_checkinsideenter, kScriptMsg_checkinsideleave, kScriptMsg_m09_weddingbell,
    kScriptMsg_m09_weddingover,  kScriptMsg_m09_stoplookat,   kScriptMsg_perception,
    kScriptMsg_m09_dogbarking,   kScriptMsg_pathfinished,     kScriptMsg_lnkanimend,
    kScriptMsg_actordamage,      kScriptMsg_actordead,        kScriptMsg_m09_chatcouple,
    kScriptMsg_m09_drinkoffer,   kScriptMsg_m09_abortwedding, kScriptMsg_activate};

// M08's own messages and those its level control, food-cycle controller, hall waiter and
// elevator man take.
constexpr unsigned short kM08Ids[] = {
    kScriptMsg_m08_pickuppictures,      kScriptMsg_m08_droppictures,          kScriptMsg_m08_putdowncake,
    kScriptMsg_m08_plateinbuffetone,    kScriptMsg_m08_plateinbuffettwo,      kScriptMsg_m08_staythereillspankyou,
    kScriptMsg_m08_comeandsaluteme,     kScriptMsg_m08_impissingcomeandsee,   kScriptMsg_m08_waiterspankcanceled,
    kScriptMsg_m08_illwaitforyoutospankme, kScriptMsg_m08_inpokerroom,        kScriptMsg_m08_pokerguycomeplaypoker,
    kScriptMsg_forcestopanim,           kScriptMsg_m08_platereadyforserving,  kScriptMsg_m08_startmicro,
    kScriptMsg_m08_stopmicro,           kScriptMsg_m08_exit,                  kScriptMsg_m08_trigger1,
    kScriptMsg_m08_trigger2,            kScriptMsg_characterkilled,           kScriptMsg_itemwatch,
    kScriptMsg_itemplaced,              kScriptMsg_actionoff,                 kScriptMsg_actionon,
    kScriptMsg_pathfinished,            kScriptMsg_lnkanimend,                kScriptMsg_objectvisible,
    kScriptMsg_checkinsideenter,        kScriptMsg_checkinsideleave,          kScriptMsg_waypointnotify,
    kScriptMsg_patherror,               kScriptMsg_pathcanceled};
// M04: the level messages 2205-2226 (the level's classes that take them are still to come; they
// pass on to the library) and those its civilian's library classes take.
constexpr unsigned short kM04Ids[] = {
    2205, 2206, 2207, 2208, 2209, 2210, 2211, 2212, 2213, 2214, 2215, 2216, 2217, 2218, 2219, 2220, 2221, 2222,
    2223, 2224, 2225, 2226, kScriptMsg_perception, kScriptMsg_makedeaf, kScriptMsg_unmakedeaf, kScriptMsg_actordead};

// M12: its own messages 2321-2324 and 2826-2869, and the engine's its level control and
// controllers take.
constexpr unsigned short kM12Ids[] = {
    2321, 2322, 2323, 2324, 2826, 2827, 2828, 2829, 2830, 2831, 2832, 2833, 2834, 2835, 2836, 2837, 2838, 2839,
    2840, 2841, 2842, 2843, 2844, 2845, 2846, 2847, 2848, 2849, 2850, 2851, 2852, 2853, 2854, 2855, 2856, 2857,
    2858, 2859, 2860, 2861, 2862, 2863, 2864, 2865, 2866, 2867, 2868, 2869, kScriptMsg_characterkilled,
    kScriptMsg_activate, kScriptMsg_itemplaced, kScriptMsg_checkinsideenter, kScriptMsg_checkinsideleave,
    // the albino's and the high-noon controllers'
    kScriptMsg_tk3explodebomb, kScriptMsg_teskerisdead, kScriptMsg_firealarm, kScriptMsg_perception,
    kScriptMsg_actordamage, kScriptMsg_actordead, kScriptMsg_deactivate};

// M11: every id of its range, 2299-2319 and 2754-2825 (most pass on to the library), the
// engine's its level control takes, and those the CIA agent takes (the sighting, the room's
// entry and leave, a perception, an animation's end, the event camera's cancel).
constexpr auto kM11Ids = [] {
    std::array<unsigned short, 21 + 72 + 3 + 6> ids{};
    size_t n = 0;
    for (unsigned short id = 2299; id <= 2319; ++id)
        ids[n++] = id;
    for (unsigned short id = 2754; id <= 2825; ++id)
        ids[n++] = id;
    ids[n++] = kScriptMsg_characterkilled;
    ids[n++] = kScriptMsg_checkinsideenter;
    ids[n++] = kScriptMsg_checkinsideleave;
    ids[n++] = kScriptMsg_objectvisible;
    ids[n++] = kScriptMsg_checkinsideroomenter;
    ids[n++] = kScriptMsg_checkinsideroomleave;
    ids[n++] = kScriptMsg_perception;
    ids[n++] = kScriptMsg_lnkanimend;
    ids[n++] = kScriptMsg_canceleventcamera;
    return ids;
}();
// M13: its level messages 2325-2333 (2331 is another level's) and 2870-2873, and the engine's
// messages its chair, man, journalist and priest take.
constexpr unsigned short kM13Ids[] = {
    kScriptMsg_disablewheelchairlock, kScriptMsg_enterlimo,       kScriptMsg_lowerpodium,
    kScriptMsg_podiumintooven,        kScriptMsg_wcgotocar,       kScriptMsg_wcreachedcar,
    kScriptMsg_creditsend,            kScriptMsg_settarget,       kScriptMsg_walktoposcommand,
    kScriptMsg_walktorefcommand,      kScriptMsg_wcgpanic,        kScriptMsg_talkpointreached,
    kScriptMsg_actorpushed,           kScriptMsg_actorpushedfalling, kScriptMsg_waypointnotify,
    kScriptMsg_pathfinished,          kScriptMsg_patherror,       kScriptMsg_pathcanceled,
    kScriptMsg_actordamage,           kScriptMsg_perception,      kScriptMsg_checkdistanceenter,
    kScriptMsg_lnkanimend};
// M10: what its level control, sound control and bases take (the sightings the room classes
// mark, the killthread its delayed command's thread takes), and the level's messages the classes
// still to come will take.
constexpr unsigned short kM10Ids[] = {
    kScriptMsg_teskerchangeclothes,   kScriptMsg_characterkilled,      kScriptMsg_checkinsideenter,
    kScriptMsg_checkinsideleave,      kScriptMsg_car_path_finished,    kScriptMsg_m10_passengerarrived,
    kScriptMsg_m10_tkmeetingsheik,    kScriptMsg_m10_exit,             kScriptMsg_killthread,
    kScriptMsg_objectvisible,         kScriptMsg_objectvisibleupdate,  kScriptMsg_m10_arrived,
    kScriptMsg_perception,            kScriptMsg_m10_getoutofcar,      kScriptMsg_m10_teleportintocar,
    kScriptMsg_evm10_showeventcam,    kScriptMsg_m10_masterarrived,    kScriptMsg_m10_dialogbegins,
    kScriptMsg_evm10_orderdrink,      kScriptMsg_evm10_picturedone,    kScriptMsg_evm10_atpoint,
    kScriptMsg_activate,              kScriptMsg_lnkanimend,           kScriptMsg_pathfinished,
    kScriptMsg_levelctrl_lightswitchchanged};

// Property bytes: the level controls' refs, the canary's bird values and perch, the rats' base
// values and happy place, M05's phone, barbecue and backup controllers' values, M06's walkie
// carriers' armed values and four lists and its agent's guard values.
const SMissionModule kModules[] = {
    {"Hideout.ps2",
     {"hideout_hideout_levelcontrol", "hideout_hideout_canary", "hideout_hideout_happyrat", "hideout_hideout_happyrat"},
     {8, 46, 18, 18},
     kHideoutIds,
     sizeof kHideoutIds / sizeof kHideoutIds[0]},
    {"M00.ps2", {"m00_m00_levelcontrol", nullptr, nullptr, nullptr}, {32, 0, 0, 0}, kM00Ids,
     sizeof kM00Ids / sizeof kM00Ids[0]},
    // M02: the level control's twenty words; the guards' civilian and guard bytes (37), the camera
    // guard's 18 more, then each class's own words.
    {"M02.ps2",
     {"m02_m02_levelcontrol", "m02_m02_laserbeamguard", "m02_m02_staffwelcomeguard", "m02_m02_friskalarmguard"},
     {80, 91, 45, 45},
     kM02Ids,
     sizeof kM02Ids / sizeof kM02Ids[0]},
    {"M02.ps2",
     {"m02_m02_pilot", "m02_m02_pierguard", "m02_m02_studioguard", "m02_m02_fuseboxguard"},
     {53, 41, 37, 57},
     kM02Ids,
     sizeof kM02Ids / sizeof kM02Ids[0]},
    // M01: the level control's five refs; the cellist's, the son's and the agent's armed-civilian
    // values and their eight, eleven and five refs.
    {"M01.ps2",
     {"m01_m01_levelcontrol", "m01_m01_donchilean", "m01_m01_donchileanson", "m01_m01_moviestaragent"},
     {20, 60, 72, 48},
     kM01Ids,
     sizeof kM01Ids / sizeof kM01Ids[0]},
    {"M05.ps2",
     {"m05_m05_levelcontrol", "m05_m05_phonecontroller", "m05_m05_bbqcontroller", "m05_m05_backupcontroller"},
     {108, 28, 12, 32},
     kM05Ids,
     sizeof kM05Ids / sizeof kM05Ids[0]},
    {"M06.ps2", {"m06_m06_levelcontrol", "m06_m06_armedwalkie", "m06_m06_armedwalkie", "m06_m06_secretservice"},
     {32, kM06WalkieBytes, kM06WalkieBytes, kM06GuardBytes},
     kM06Ids,
     sizeof kM06Ids / sizeof kM06Ids[0]},
    // M09: its level control, the wedding bell and two guests (the armed civilian's 28 bytes and
    // spot, cheer target and use object).
    {"M09.ps2", {"m09_m09_levelcontrol", "m09_m09_weddingbellscript", "m09_m09_civilian", "m09_m09_civilian"},
     {76, 4, 40, 40}, kM09Ids, sizeof kM09Ids / sizeof kM09Ids[0]},
    // M08: the level control's eighteen values, the controller's seven, the civilian's 19 bytes
    // and the hall waiter's boss or the elevator man's three refs.
    {"M08.ps2", {"m08_m08_levelcontrol", "m08_foodcyclecontroller", "m08_bosshallwaiter", "m08_foodelevatorguy"},
     {72, 28, 23, 31},
     kM08Ids,
     sizeof kM08Ids / sizeof kM08Ids[0]},
    // M08's people: the boss (the guard's 37 bytes and his 21 values), the VIP waiter (the waiter
    // base's 21 bytes and her six refs), the hall waiter and the elevator man.
    {"M08.ps2", {"m08_boatboss", "m08_bosswaiter", "m08_bosshallwaiter", "m08_foodelevatorguy"},
     {121, 45, 23, 31},
     kM08Ids,
     sizeof kM08Ids / sizeof kM08Ids[0]},
    // The level control, the coffee machine, the coffee point (cup, place, machine) and a civilian
    // (the library civilian's 19 bytes, the four switches).
    {"M04.ps2",
     {"m04_m04_levelcontrol", "m04_m04_coffeemachinecontroller", "m04_useable_drinkcoffeeandrefill", "m04_m04_civilian"},
     {0, 0, 12, 23},
     kM04Ids,
     sizeof kM04Ids / sizeof kM04Ids[0],
     2,
     3},
    // M03: its level control's eight refs, the stage controller's fifteen values, the deaf-maker's
    // list, the physics object's three refs.
    {"M03.ps2",
     {"m03_m03_levelcontrol", "m03_m03_stagecontroller", "m03_m03_stagecontrollerdeaf", "m03_m03_physics"},
     {32, 60, 4, 12},
     kM03Ids,
     sizeof kM03Ids / sizeof kM03Ids[0]},
    // M05's backup guards: the guard's 37 bytes and the two refs (support waypoint, car).
    {"M05.ps2",
     {"m05_m05_backupguard", "m05_m05_backupguard", "m05_m05_levelcontrol", "m05_m05_backupcontroller"},
     {45, 45, 108, 32},
     kM05GuardIds,
     sizeof kM05GuardIds / sizeof kM05GuardIds[0]},
    // M01's movie star: the civilian values and her three refs.
    {"M01.ps2", {"m01_m01_moviestar", nullptr, nullptr, nullptr}, {31, 0, 0, 0}, kM01Ids,
     sizeof kM01Ids / sizeof kM01Ids[0]},
    // M12: the level control's fourteen refs, the sweep's two lists, the alarm's seven values, the
    // entrance's receiver; then the main hall's two lists beside the entrance, sweep and level
    // control.
    {"M12.ps2",
     {"m12_m12_levelcontrol", "m12_m12_sweepcontroller", "m12_m12_montrealarmcontroller", "m12_m12_entrancecontroller"},
     {56, 8, 28, 4},
     kM12Ids,
     sizeof kM12Ids / sizeof kM12Ids[0]},
    {"M12.ps2",
     {"m12_m12_mainhallcontroller", "m12_m12_entrancecontroller", "m12_m12_sweepcontroller", "m12_m12_levelcontrol"},
     {8, 4, 8, 56},
     kM12Ids,
     sizeof kM12Ids / sizeof kM12Ids[0]},
    // M11: its level control's seventeen refs, the projector's seven values, the pyro controller's
    // ten and the karaoke controller; then the pyro controller beside its rig.
    {"M11.ps2",
     {"m11_m11_levelcontrol", "m11_m11_projectorcontroller", "m11_m11_pyrocontroller", "m11_m11_karokecontroller"},
     {68, 28, 40, 0},
     kM11Ids.data(),
     kM11Ids.size()},
    {"M11.ps2",
     {"m11_m11_pyrocontroller", "m11_m11_pyrorigcontroller", "m11_m11_karokecontroller", "m11_m11_levelcontrol"},
     {40, 4, 0, 68},
     kM11Ids.data(),
     kM11Ids.size()},
    // M13: the level control, the chair (the base functions' 10 bytes, occupant and hit box), the
    // man (the armed civilian's 28 bytes and his seven refs) and the journalist (the civilian's 19
    // and six refs); or the priest (three refs), the driver (his car), a man and his chair.
    {"M13.ps2", {"m13_m13_levelcontrol", "m13_wheelchair", "m13_wheelchairguy", "m13_journalist"},
     {0, 18, 56, 43},
     kM13Ids,
     sizeof kM13Ids / sizeof kM13Ids[0]},
    {"M13.ps2", {"m13_priest", "m13_limodriver", "m13_wheelchairguy", "m13_wheelchair"},
     {31, 23, 56, 18},
     kM13Ids,
     sizeof kM13Ids / sizeof kM13Ids[0]},
    // M10: its level control's 32 refs, the sound control's seven, a room civilian (the civilian's
    // 19 bytes, four switches, five refs and a byte) and the VIP guard (the guard's 37, three).
    {"M10.ps2", {"m10_m10_levelcontrol", "m10_m10_soundcontrol", "m10_m10_civilian_room", "m10_m10_guard_viplounge"},
     {128, 28, 44, 40},
     kM10Ids,
     sizeof kM10Ids / sizeof kM10Ids[0]},
    // M10's other bases: the civilian, the armed room character (the armed values' 28 bytes, three
    // switches, the area's 21), the guard room and the staff member.
    {"M10.ps2", {"m10_m10_civilian", "m10_m10_armed_room", "m10_m10_guard_room", "m10_m10_staffsittobekilled"},
     {23, 52, 61, 23},
     kM10Ids,
     sizeof kM10Ids / sizeof kM10Ids[0]},
    // M03's singer and actor (the civilian's 19 bytes, then thirteen and sixteen refs) beside the
    // stage controller and the level control.
    {"M03.ps2", {"m03_m03_operasinger", "m03_m03_actormauser", "m03_m03_stagecontroller", "m03_m03_levelcontrol"},
     {71, 83, 60, 32},
     kM03CharacterIds,
     sizeof kM03CharacterIds / sizeof kM03CharacterIds[0]},
    // M12's high noon: the albino (the armed civilian's 28 bytes and his 22 values), the west-wing
    // bomb's eight values, the storm's nine and the basement camera's two; then the sprinklers'
    // list beside the albino, the bomb and the level control.
    {"M12.ps2",
     {"m12_m12_albinoassassin", "m12_m12_wwbombcontroller", "m12_m12_thundercontroller",
      "m12_m12_suitcasebasementcontroller"},
     {116, 32, 36, 8},
     kM12Ids,
     sizeof kM12Ids / sizeof kM12Ids[0]},
    {"M12.ps2",
     {"m12_m12_sprinklercontroller", "m12_m12_albinoassassin", "m12_m12_wwbombcontroller", "m12_m12_levelcontrol"},
     {4, 116, 32, 56},
     kM12Ids,
     sizeof kM12Ids / sizeof kM12Ids[0]},
    // M06's money delivery: the leader, the delivery guy, his friend and the level control; then
    // the door, hotel and office guards beside the costume guard base.
    {"M06.ps2",
     {"m06_m06_assassinleader", "m06_m06_deliveryguy", "m06_m06_deliveryguyfriend", "m06_m06_levelcontrol"},
     {kM06LeaderBytes, kM06GuyBytes, kM06FriendBytes, 32},
     kM06DeliveryIds,
     sizeof kM06DeliveryIds / sizeof kM06DeliveryIds[0]},
    {"M06.ps2",
     {"m06_m06_costumeguarddoor", "m06_m06_costumeguardhotel", "m06_m06_costumeguardoffice", "m06_m06_costumeguard"},
     {kM06CostumeBytes + 4, kM06CostumeBytes + 4, kM06CostumeBytes + 16, kM06CostumeBytes},
     kM06DeliveryIds,
     sizeof kM06DeliveryIds / sizeof kM06DeliveryIds[0]},
    // M11: the CIA agent (the armed civilian's 28 bytes and his 23 refs) beside the level control
    // and the projector.
    {"M11.ps2",
     {"m11_m11_agentcia", "m11_m11_levelcontrol", "m11_m11_projectorcontroller", "m11_m11_karokecontroller"},
     {120, 68, 28, 0},
     kM11Ids.data(),
     kM11Ids.size()},
    // M05's house: the guard's 37 bytes and the M05 guard's five refs (57), the sniffing agent's
    // five values after them (77), the dog guard's four refs (73), the dog's 28 and its eight refs;
    // the clown's civilian values and his ten refs beside a guard and the level control.
    {"M05.ps2",
     {"m05_m05_guard", "m05_m05_sniffingfbi", "m05_m05_dogguard", "m05_m05_dog"},
     {57, 77, 73, 60},
     kM05HouseIds,
     sizeof kM05HouseIds / sizeof kM05HouseIds[0]},
    {"M05.ps2",
     {"m05_m05_clown", "m05_m05_guard", "m05_m05_levelcontrol", nullptr},
     {59, 57, 108, 0},
     kM05HouseIds,
     sizeof kM05HouseIds / sizeof kM05HouseIds[0]},
    // M00's office: the target (the civilian's 19 bytes, thirteen refs and two sounds), the
    // secretary (eight refs), the gate guard (four) and the flirting guard (the guard's 37, four);
    // then the elevator guard (one ref), the frisk guard, the patrol and the target again.
    {"M00.ps2", {"m00_swingking", "m00_secretary", "m00_m00_gateguard", "m00_flirtingguard"},
     {79, 51, 35, 53},
     kM00OfficeIds,
     sizeof kM00OfficeIds / sizeof kM00OfficeIds[0]},
    {"M00.ps2", {"m00_guardinelevator", "m00_m00_friskguard", "m00_outsidepatrol", "m00_swingking"},
     {41, 37, 37, 79},
     kM00OfficeIds,
     sizeof kM00OfficeIds / sizeof kM00OfficeIds[0]},
    // M09's characters: the guard base (the guard's 37 bytes), the garbage waiter (the guest's 40
    // and four refs), the passed-out guest (four refs and a sound) and the dog (its 28 and the
    // listener list); then the three use points (a count; the smoking spot's 14 bytes twice)
    // beside a guest who uses the idle spot.
    {"M09.ps2", {"m09_m09_guard", "m09_m09_garbagewaiter", "m09_m09_passedout", "m09_m09_dog"},
     {37, 56, 60, 32},
     kM09CharacterIds,
     sizeof kM09CharacterIds / sizeof kM09CharacterIds[0]},
    {"M09.ps2",
     {"m09_m09_useable_ambientsmoking", "m09_m09_useable_smoking_lean", "m09_m09_useable_smoking_widdow",
      "m09_m09_civilian"},
     {4, 14, 14, 40},
     kM09CharacterIds,
     sizeof kM09CharacterIds / sizeof kM09CharacterIds[0],
     0,
     3},
};

// The payload buffer of a step: room for the largest engine body of the tables' ids (the level
// controls' levelctrl_lightswitchchanged, 136 bytes), since a delivery reads a laid-out message's
// whole engine body. Checked at the first input: a table given a larger body stops the target.
constexpr size_t kPayloadRoom = 256;

void CheckPayloadRoom()
{
    for (const SMissionModule& m : kModules)
        for (size_t i = 0; i < m.m_nIds; ++i)
            if (GetNativeMessageBodySize(m.m_pIds[i]) > static_cast<int>(kPayloadRoom)) {
                std::fprintf(stderr, "missionmessages fuzz: message %u has an engine body of %d bytes, over %zu\n",
                             m.m_pIds[i], GetNativeMessageBodySize(m.m_pIds[i]), kPayloadRoom);
                std::abort();
            }
}

// Queues a slot of the point's table on its thread (as a user's handler would ask it), with a
// user from the input: the module's user instance, none, or any word.
void QueuePointCall(ZScriptC* point, ZScriptC* user)
{
    if (!point->m_pInfo || !point->m_pInfo->m_pRoot)
        return;
    _ScriptState* root = point->m_pInfo->m_pRoot;
    const uint32_t w = Take32();
    uint32_t who = w;
    if ((w & 3u) == 0 && user && user->m_pInfo && user->m_pInfo->m_pRoot)
        who = ScriptSF::FindScriptStateByRef(user->m_pInfo->m_pRoot->m_rGeom, "alllevels.basefunc");
    else if ((w & 3u) == 1)
        who = 0;
    const uint32_t slot = (w & 4u) ? 0u : 6u;
    if (!root->m_ppFunctions || slot >= root->m_lFunctionCount || !root->m_ppFunctions[slot])
        return;
    const uint16_t flags = root->m_nFlags;
    const bool idle = root->m_pFirstCall == nullptr;
    root->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
    {
        struct SUser {
            uint32_t m_rUser;
            uint32_t m_lResult;
        };
        KvHandlerArgs<SUser> call(KvFunctionOf<SUser>{root->m_ppFunctions[slot]});
        call.Locals() = {who, 0};
        call.Queue(root);
    }
    root->m_nFlags = flags;
    if (idle && root->m_pFirstCall && root->m_pThread)
        root->m_pThread->Sleep(0.0f);
}

// The input's answer, but a list's count within what a list geom of a scene holds.
uint32_t MissionAnswer(const ScriptInterface* row, ScriptCall* call)
{
    AnswerFromInput(row, call);
    if (row->m_pName && std::strcmp(row->m_pName, "Zlist__Getcount") == 0)
        call->m_lWordResult %= 64u;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SMissionFuzzScene scene;
    static const bool s_bRoomChecked = (CheckPayloadRoom(), true);
    (void)s_bRoomChecked;
    if (size < 1)
        return 0;
    g_pScriptCallHook = &MissionAnswer;
    s_pData = data + 1;
    s_lLeft = size - 1;
    const SMissionModule& m = kModules[data[0] % (sizeof kModules / sizeof kModules[0])];
    ZScriptC* scripts[kMissionGeoms] = {};
    int made = 0;
    for (int i = 0; i < kMissionGeoms; ++i) {
        if (!m.m_apClasses[i])
            continue;
        ZScriptC* s = ScriptFuzzInstance(m.m_apClasses[i], scene.m_apGeoms[i], m.m_pLevel);
        uint8_t props[128] = {};  // the largest block: the M08 boss's, 121 bytes
        const uint32_t want = m.m_alPropertyBytes[i];
        const size_t n = s_lLeft < want ? s_lLeft : want;
        std::memcpy(props, s_pData, n);
        s_pData += n;
        s_lLeft -= n;
        ScriptInputBegin(props, want, false);
        if (s->m_pInfo && s->m_pClass->m_pfnImports)
            s->m_pClass->m_pfnImports(s->m_pInfo->m_pRoot);
        ScriptInputEnd();
        s->Init2();
        scripts[made++] = s;
    }
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < made; ++i)
            scripts[i]->SchedUpdate();
    for (int steps = 0; s_lLeft > 0 && steps < 64; ++steps) {
        const uint8_t pick = Take8();
        const unsigned short id = m.m_pIds[pick % m.m_nIds];
        ZScriptC* to = scripts[(pick >> 4) % static_cast<unsigned>(made)];
        alignas(8) uint8_t payload[kPayloadRoom] = {};
        const int engineSize = GetNativeMessageBodySize(id);
        const size_t want = engineSize > 0 ? static_cast<size_t>(engineSize) : 16u;
        const size_t n = s_lLeft < want ? s_lLeft : (want < sizeof payload ? want : sizeof payload);
        std::memcpy(payload, s_pData, n);
        s_pData += n;
        s_lLeft -= n;
        // A message the engine lays out holds its references in 64-bit words, within 32 bits.
        if (FindScriptMessageLayout(id))
            for (size_t at = 4; at + 4 <= sizeof payload; at += 8)
                std::memset(payload + at, 0, 4);
        if (m.m_iPoint >= 0 && m.m_iPoint < made && (pick & 0x0Cu) == 0x0Cu)
            QueuePointCall(scripts[m.m_iPoint], m.m_iUser >= 0 && m.m_iUser < made ? scripts[m.m_iUser] : nullptr);
        else
            to->Command(id, (pick & 8u) ? nullptr : payload);
        for (int i = 0; i < made; ++i)
            ScriptFuzzRunRing(scripts[i]);
    }
    for (int i = 0; i < made; ++i)
        ScriptFuzzDelete(scripts[i]);
    ScriptFuzzEnd();
    return 0;
}
