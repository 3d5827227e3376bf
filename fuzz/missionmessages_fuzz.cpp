// Every message the level modules' own classes handle, delivered with payload bytes from the
// input, every native answered from the input. The first byte picks the module: HIDEOUT (its
// level control, its canary and two happy rats), M00 (its level control), M02 (its level
// control with three guards, or four more guards), M01 (its level control, the cellist, the
// son and the agent), M05 (its level control, phone, barbecue and backup controllers) or M01's
// movie star; the instances' property bytes come next, as the scene would give them.
// Then each step is one byte, the message
// (from the module's table of handled ids) and the instance it goes to, followed by its payload:
// as many bytes as the message's engine layout takes, at most 128 (its references within 32 bits,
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
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptservices.h"
#include "fuzz/scriptanswerfuzz.h"
#include "fuzz/scriptinstancefuzz.h"
#include "script/scriptmsgids.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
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

// Property bytes: the level controls' refs, the canary's bird values and perch, the rats' base
// values and happy place, M05's phone, barbecue and backup controllers' values.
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
    // M01's movie star: the civilian values and her three refs.
    {"M01.ps2", {"m01_m01_moviestar", nullptr, nullptr, nullptr}, {31, 0, 0, 0}, kM01Ids,
     sizeof kM01Ids / sizeof kM01Ids[0]},
};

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
        uint8_t props[128] = {};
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
        // Room for the largest engine body of the tables' ids (actordamage's 80): the delivery reads
        // a laid-out message's whole engine body.
        alignas(8) uint8_t payload[128] = {};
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
        to->Command(id, (pick & 8u) ? nullptr : payload);
        for (int i = 0; i < made; ++i)
            ScriptFuzzRunRing(scripts[i]);
    }
    for (int i = 0; i < made; ++i)
        ScriptFuzzDelete(scripts[i]);
    ScriptFuzzEnd();
    return 0;
}
