// Perception records and messages delivered to an Alllevels_Civilian instance of the KVLIB module,
// every native answered from the input: the first two bytes give the instance's perception flag
// bits 0-15 (armed is bit 10) and the next its civilianFlags. Then each step is one byte: most
// steps are a "perception" message with a 40-byte record from the input (kind, reason and level
// taken modulo their ranges, so every rule of the reactions is reached), some raise the record's
// level reaction at once (slots 4-8, as the converter's dispatch does), the rest are one of the
// class's other messages with payload bytes from the input. The step byte's low three bits pick
// the record's source: the input's word (0-3), none, a second civilian (a body when the input
// says so: its own script finds it, calls the finder back and reports it), a usable object (its
// use entry runs in its own script) or the civilian itself. A guard (of the quarters when the
// third byte's bit 0 says so) takes the guard class's messages: the quarters' task offer and the
// frisk box's and frisk's messages, with payload bytes from the input; when the third byte's bit
// 1 says so the guard is a camera guard, which also takes the cameras' sightings, shut-downs and
// camera perceptions and the perceptions it may leave to others; when its bit 3 says so the two
// civilians are a kissing couple (the first leading, kissLoops from the input, negative too), which
// also take the couple's signals and waypoint notes; otherwise, when its bit 4 says so, the
// second civilian is an armed bartender, which also takes the guest spot's readiness, requests
// and withdrawals. After each step every thread of the four scripts runs once (forked looks too).
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "fuzz/scriptanswerfuzz.h"
#include "fuzz/scriptinstancefuzz.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/armedbartender.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/civilian/kissingcouple.h"
#include "scripts/library/guard/cameraguard.h"
#include "scripts/library/guard/guard.h"
#include "scripts/library/useable/useable.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace scriptanswerfuzz;
using namespace scriptinstancefuzz;

// The geoms the scripts sit on: the civilian, the second civilian, the usable object and the guard.
struct SCivilianFuzzScene {
    SCivilianFuzzScene()
    {
        new kvntest::TestSysInterface();
        ZEngineDataBase* db = new ZEngineDataBase("fuzz");
        auto* buffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 16, 0x2000, 1u << 20);
        db->m_pGeomBuffer = buffer;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        auto* root = static_cast<ZROOM*>(buffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        db->m_pRoot = root;
        for (int i = 0; i < 4; ++i)
            m_apGeoms[i] = root->CreateGeom(i == 2 ? "Chair" : i == 3 ? "Guard" : "Civilian", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    }
    ZGEOM* m_apGeoms[4] = {};
};

ZScriptC* CivilianFuzzScript(ZGEOM* geom, const char* cls)
{
    ZScriptC* script = ScriptFuzzInstance(cls, geom);
    script->Init2();
    return script;
}

constexpr unsigned short kOtherIds[] = {
    kScriptMsg_actordead, kScriptMsg_actorunconscious, kScriptMsg_lnkanimend, kScriptMsg_scriptlnkubanimend,
    kScriptMsg_pathfinished, kScriptMsg_patherror, kScriptMsg_resumescript, 2053, 2054, 2056, 2057,
};
constexpr unsigned short kGuardIds[] = {
    kScriptMsg_gqcoffertask,       kScriptMsg_initiatefrisk,  kScriptMsg_friskaccessgranted,
    kScriptMsg_accessdenied,       kScriptMsg_invalidclothdenymsg, kScriptMsg_accessgranted,
    kScriptMsg_surrendweapon,      kScriptMsg_hidesurrendweaponaction, kScriptMsg_showsurrendweaponaction,
    kScriptMsg_stopfollowfrisktarget,
};
constexpr unsigned short kKissIds[] = {
    kScriptMsg_evkissgo, kScriptMsg_evkissinterrupt, kScriptMsg_evkisspathfollow, kScriptMsg_evkissgoonpathfollow,
    kScriptMsg_waypointnotify,
};
constexpr unsigned short kBarIds[] = {
    kScriptMsg_ev_bartenderallready, kScriptMsg_evguestleavingbar, kScriptMsg_ev_takedrink, kScriptMsg_evswitchtoidle,
    kScriptMsg_ev_giveglass,
};
constexpr unsigned short kCameraIds[] = {
    kScriptMsg_securitycamera_objectvisible, kScriptMsg_securitycamera_objectnotvisible,
    kScriptMsg_securitycamera_objectvisibleupdate, kScriptMsg_securitycamera_activate,
    kScriptMsg_securitycamera_deactivate, kScriptMsg_cameraperception, kScriptMsg_perception,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SCivilianFuzzScene scene;
    if (size < 3)
        return 0;
    g_pScriptCallHook = &AnswerFromInput;
    s_pData = data + 3;
    s_lLeft = size - 3;
    const bool couple = (data[2] & 8u) != 0;
    const char* civilianClass = couple ? "alllevels_kissingcouple" : "alllevels_civilian";
    ZScriptC* script = CivilianFuzzScript(scene.m_apGeoms[0], civilianClass);
    const bool bartender = !couple && (data[2] & 16u) != 0;
    ZScriptC* other = CivilianFuzzScript(scene.m_apGeoms[1], bartender ? "alllevels_armedbartender" : civilianClass);
    if (couple) {
        // Partners of each other before their start; the first leads and places the second's point.
        ZScriptC* const pair[2] = {script, other};
        for (int i = 0; i < 2; ++i) {
            _ScriptState* m = pair[i]->m_pInfo ? pair[i]->m_pInfo->m_pRoot : nullptr;
            if (!m || !m->m_pInstanceVars)
                continue;
            SKissingcoupleVars* v = KcVars(m);
            v->m_rPartner = static_cast<uint32_t>(scene.m_apGeoms[1 - i]->GetRef());
            v->m_rKissPoint = static_cast<uint32_t>(scene.m_apGeoms[2]->GetRef());
            v->m_rPartnerKissPoint = i == 0 ? static_cast<uint32_t>(scene.m_apGeoms[3]->GetRef()) : 0u;
            v->m_iKissLoops = static_cast<int8_t>(data[1]);
            v->m_lKissPlacement = data[0] % 3u;
        }
    }
    // With a bartender, the chair's place holds the bar's guest spot, each naming the other.
    ZScriptC* useable = CivilianFuzzScript(
        scene.m_apGeoms[2], bartender ? "alllevels_useable_useable_barguest" : "alllevels_useable_useable_sitdown");
    if (bartender) {
        _ScriptState* b = other->m_pInfo ? other->m_pInfo->m_pRoot : nullptr;
        _ScriptState* spot = useable->m_pInfo ? useable->m_pInfo->m_pRoot : nullptr;
        if (b && b->m_pInstanceVars)
            BtVars(b)->m_rGuestSpot = static_cast<uint32_t>(scene.m_apGeoms[2]->GetRef());
        if (spot && spot->m_pInstanceVars)
            reinterpret_cast<SUseBarguestVars*>(spot->m_pInstanceVars)->m_rBartender =
                static_cast<uint32_t>(scene.m_apGeoms[1]->GetRef());
    }
    const bool camera = (data[2] & 2u) != 0;
    ZScriptC* guard = CivilianFuzzScript(scene.m_apGeoms[3], camera ? "alllevels_cameraguard" : "alllevels_guard");
    // Armed from a template and, by the input, one of the quarters (its start asks for the
    // controller like any native).
    if (_ScriptState* g = guard->m_pInfo ? guard->m_pInfo->m_pRoot : nullptr; g && g->m_pInstanceVars) {
        GdVars(g)->m_rWeaponTemplate = 500;
        GdVars(g)->m_rQuartersGeom = static_cast<uint32_t>(scene.m_apGeoms[1]->GetRef());
        GdVars(g)->m_lGuardFlags = data[2] & 1u;
        if (camera)
            CgVars(g)->m_lCameraGuardFlags |= kCgMonitoring | ((data[2] & 4u) ? kCgReportToSelf : 0u);
    }
    ZScriptC* const all[4] = {script, other, useable, guard};
    for (int n = 0; n < 4; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    _ScriptState* root = script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr;
    if (root && root->m_pInstanceVars) {
        uint32_t& flags = PcVars(root)->m_lPerceptionFlags;
        flags = (flags & ~0xFFFFu) | data[0] | (static_cast<uint32_t>(data[1]) << 8);
        CvVars(root)->m_nCivilianFlags = data[2];
    }
    for (int steps = 0; s_lLeft > 0 && steps < 48; ++steps) {
        const uint8_t pick = Take8();
        alignas(8) uint8_t payload[48] = {};
        const size_t n = s_lLeft < 40 ? s_lLeft : 40;
        std::memcpy(payload, s_pData, n);
        s_pData += n;
        s_lLeft -= n;
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        r.m_lKind %= 45;
        r.m_lReason %= 27;
        r.m_lLevel %= 6;
        switch (pick & 7u) {
        case 4: r.m_rSource = 0; break;
        case 5: r.m_rSource = static_cast<uint32_t>(scene.m_apGeoms[1]->GetRef()); break;
        case 6: r.m_rSource = static_cast<uint32_t>(scene.m_apGeoms[2]->GetRef()); break;
        case 7: r.m_rSource = static_cast<uint32_t>(scene.m_apGeoms[0]->GetRef()); break;
        default: break;
        }
        std::memcpy(payload, &r, sizeof r);
        if (pick < 0xA0) {
            script->Command(kScriptMsg_perception, payload);
        } else if (pick < 0xE0) {
            if (root && root->m_pInstanceVars) {
                PcVars(root)->m_StoredPerception = r;
                SPcRecordArgs args{&PcVars(root)->m_StoredPerception};
                switch (r.m_lLevel) {
                case 1: PcCallSlot<PcReactToInterestingPerception>(root, args); break;
                case 2: PcCallSlot<PcReactToStrangePerception>(root, args); break;
                case 3: PcCallSlot<PcReactToSuspiciousPerception>(root, args); break;
                case 4: PcCallSlot<PcReactToThreateningPerception>(root, args); break;
                case 5: PcCallSlot<PcReactToDangerousPerception>(root, args); break;
                default: PcCallSlot<PcEnterIdle>(root); break;
                }
            }
        } else if (pick & 8u) {
            // The engine's form of the guard messages: each field in a 64-bit word, references
            // within 32 bits as the engine holds them.
            alignas(8) uint64_t words[6] = {};
            for (size_t i = 0; i < 6; ++i) {
                uint32_t w = 0;
                std::memcpy(&w, payload + 4 * i, 4);
                words[i] = w;
            }
            if (camera && (pick & 16u)) {
                // The camera perception and the perception travel as the script holds them.
                const unsigned short id = kCameraIds[pick % (sizeof kCameraIds / sizeof kCameraIds[0])];
                const bool raw = id == kScriptMsg_cameraperception || id == kScriptMsg_perception;
                guard->Command(id, raw ? static_cast<void*>(payload) : static_cast<void*>(words));
            } else {
                guard->Command(kGuardIds[pick % (sizeof kGuardIds / sizeof kGuardIds[0])], words);
            }
        } else if (bartender && (pick & 16u)) {
            // The bar's messages with any payload, to the bartender or to its guest spot.
            (pick & 4u ? useable : other)->Command(kBarIds[pick % (sizeof kBarIds / sizeof kBarIds[0])], payload);
        } else if (couple && (pick & 16u)) {
            (pick & 4u ? other : script)->Command(kKissIds[pick % (sizeof kKissIds / sizeof kKissIds[0])], payload);
        } else {
            script->Command(kOtherIds[pick % (sizeof kOtherIds / sizeof kOtherIds[0])], payload);
        }
        for (ZScriptC* s : all)
            ScriptFuzzRunRing(s);
    }
    for (ZScriptC* s : all)
        ScriptFuzzDelete(s);
    ScriptFuzzEnd();
    return 0;
}
