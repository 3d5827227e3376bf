// The M03 characters on the civilian bench with the module's own library: the singer and the
// actor made from their property bytes (the civilian's, then their refs), their states named,
// the natives they ask answered from tables the tests set (owners, distances, draws, hands), the
// radio records they send kept, and what reaches the civilian's own handler noted.
#pragma once

#include "scripts/missions/m03/m03characters.h"

#include "engine/scene/scheduler.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "tests/support/missioncharacterbench.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

inline std::vector<unsigned short> g_M3PassedOn;
inline void M3tCivilianHandler(_ScriptState*, unsigned short id, void*)
{
    g_M3PassedOn.push_back(id);
}

class M03CharacterBench : public MissionCharacterBench {
protected:
    M03CharacterBench()
    {
        m_pLevel = "M03.ps2";
        m_pModuleLibrary = &M03::Library();
    }
    void SetUp() override
    {
        MissionCharacterBench::SetUp();
        if (HasFatalFailure())
            return;
        static const char* const kSinger[M03::kSgStates] = {
            "StartFollowPathState",   "DressingRoomComplaintState", "WarnTeskerState", "ReportTeskerState",
            "ComeToStageState",       "LeaveStagePerceptionState",  "ReturnToStageState", "LeaveStageState",
            "LookForLastActorState",  "StageControllerStandState",  "TheatricalDeathState",
            "FinishDeathReturnToIdleState", "AccidentKillNotifyState", "state7", "SingRehearsalState",
            "AngryAtTeskerState",     "ActBoysState"};
        for (int i = 0; i < M03::kSgStates; ++i)
            NameIt(M03::OperasingerState(static_cast<M03::EOperasingerState>(i)), kSinger[i]);
        static const char* const kActor[M03::kAmStates] = {
            "InspectPistolsState", "StartFollowPathState", "PracticeShotState", "PutBackPistolState",
            "LeaveStagePerceptionState", "RehearseState", "ScaredSpeechState", "ComeToStageState",
            "LeaveStageState", "IdleState", "ShootSingerState", "WaitForDialogState", "FreakoutState",
            "ActBoysState", "WaitBackstageState"};
        for (int i = 0; i < M03::kAmStates; ++i)
            NameIt(M03::ActormauserState(static_cast<M03::EActormauserState>(i)), kActor[i]);
        for (int i = 0; i < kCvStates; ++i)
            NameIt(&Cv().m_aStates[i].m_State, CvStateName(i));
        for (int i = 0; i < kHmStates; ++i)
            NameIt(&Hm().m_aStates[i].m_State, HmStateRows()[i].m_pName);
        NameIt(Cv().m_apPlaces[kBfPlaceDead], "DeadState");
        NameIt(&Bf().m_FollowPath.m_State, "FollowPathState");
        SHumanRecords& h = Hm();
        Note(&h.m_TurnToFaceObject, "turnto", 0.0f, 3);
        // A stand takes a second, as the stage's waits count on.
        Note(&h.m_PlayStandAnimationByTension, "stand", 1.0f);
        Replace(&h.m_PlaySpeechLine, &SayNote);
        Note(h.m_apFunctions[HmWalkToAndPickUpItemWithRightHand::kIndex], "pickup", 0.0f, 1);
        Note(h.m_apFunctions[HmPlaceRightHandItemAtObject::kIndex], "placeat", 0.0f, 3);
        Note(h.m_apFunctions[HmAimAtTargetOrPosition::kIndex], "aim", 0.0f, 3);
        Note(h.m_apFunctions[BfCopyActorToReference::kIndex], "copyactor", 0.0f, 3);
        Note(Bf().m_apFunctions[BfStartEventCameraWithPosition::kIndex], "camera", 0.0f, 5);
        for (const char* row :
             {"Item__Setvisibletonpcs", "Ztk3Actor__Setmaybebodybagged", "Ztk3Actor__Wantbloodstain",
              "Ztk3Actor__Setwantbloodonhit", "Ztk3Actor__Stopspeech", "Silevelcontrol__Incaccidentkillignoredamage",
              "Audio__Playsound3D", "Ztk3Actor__Setweapon", "Ztk3Actor__Resetweapon", "Item__Sliplefthanditem",
              "Item__Sliprighthanditem", "Ztk3Actor__Putiteminleftpocket", "Zgeom__Getposdir",
              "Silevelcontrol__Audioaddpauseobject", "Ztk3Actor__Playresourceasspeech", "Ztk3Actor__Isspeechplaying",
              "Ztk3Actor__Playlocaleresourceasspeech"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 777);
        // Each animation name its own id, the same at every ask.
        m_pWorld->Function("Zlink__Getanim", [this](ScriptCall* c) {
            const std::string name = reinterpret_cast<const char*>(c->m_aWords[1]);
            c->m_lWordResult = m_Anims.emplace(name, 100 + static_cast<uint32_t>(m_Anims.size())).first->second;
        });
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) { c->m_fFloatResult = m_fRandom; });
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) {
            auto it = m_Owner.find(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_lWordResult = it == m_Owner.end() ? 0 : it->second;
        });
        m_pWorld->Function("Item__Getlhanditem", [this](ScriptCall* c) { c->m_lWordResult = m_rLeftHand; });
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [this](ScriptCall* c) {
            auto it = m_Distance.find(static_cast<uint32_t>(c->m_aWords[1]));
            c->m_fFloatResult = it == m_Distance.end() ? 1000.0f : it->second;
        });
        m_pWorld->Function("Zlink__Getmetakeyframenr", [this](ScriptCall* c) { c->m_lWordResult = m_lMetaKey; });
        m_pWorld->Function("Ztk3Actor__Pullitemfromleftpocket",
                           [this](ScriptCall* c) { c->m_lWordResult = m_lPocketPull; });
        m_pWorld->Function("Actorcommunication__Sendradiomessage", [this](ScriptCall* c) {
            SRadio r{static_cast<int32_t>(c->m_aWords[1]), static_cast<uint32_t>(c->m_aWords[2]), {}};
            if (c->m_apPayloads[2])
                std::memcpy(r.m_aBytes.data(), c->m_apPayloads[2], 40);
            m_aRadio.push_back(r);
        });
        PerceptionconverterInUse()->m_Statics.m_rTesker = m_rTesker;
        m_pCivilianHandler = &Cv().m_Class.m_pfnProcessMessage;
        m_pSavedHandler = *m_pCivilianHandler;
        g_M3PassedOn.clear();
    }
    void TearDown() override
    {
        if (m_pCivilianHandler)
            *m_pCivilianHandler = m_pSavedHandler;
        MissionCharacterBench::TearDown();
    }
    // A line said and waited for: noted by its name, at once.
    static float SayNote(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmLineArgs, 0);
        if (g_CvNotes.m_pWorld)
            g_CvNotes.m_pWorld->Note(std::string("say ") + (self->m_Locals.m_pName ? self->m_Locals.m_pName : "-"));
        KVN_RETURN();
        KVN_END();
    }
    // What reaches the civilian's handler from now on is noted instead.
    void SeePassedOn()
    {
        *m_pCivilianHandler = &M3tCivilianHandler;
        g_M3PassedOn.clear();
    }
    // Refs by name: a character's geom is made anew with each character (so a test may make several
    // of one name in turn) and its ref kept here under its name, in place of the base's geom map.
    uint32_t Ref(const std::string& name)
    {
        auto it = m_Refs.find(name);
        if (it == m_Refs.end())
            it = m_Refs.emplace(name, static_cast<uint32_t>(Object(m_pRoot, name.c_str())->GetRef())).first;
        return it->second;
    }
    std::string R(const std::string& name) { return std::to_string(Ref(name) & 0xFFFFu); }
    // A new character retires the ones made before it from the scheduler: the notes move the one
    // clock on, so one character runs at a time.
    ZScriptC* NewWith(const char* cls, const _SCRIPTCREATOR* c, const char* geom, const std::vector<std::string>& refs,
                      int settle)
    {
        for (ZScriptC* old : m_aLive)
            m_pDb->GetEventScheduler()->RemoveEvent(old);
        m_aLive.clear();
        std::vector<uint8_t> b = PropsBytes(SCvProps{});
        for (const std::string& n : refs) {
            const uint32_t w = n.empty() ? 0u : Ref(n);
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
        ZScriptC* s = NewCharacter(cls, c, geom, b, settle);
        m_Refs[geom] = Root(s)->m_rGeom;
        // From now on run by the scene's scheduler.
        s->m_eStatus = ZEventBase::eStatusRunning;
        m_pDb->GetEventScheduler()->m_RunLists[0].Insert(s->m_pScheduled);
        m_aLive.push_back(s);
        return s;
    }
    ZScriptC* NewSinger(int settle = 2)
    {
        return NewWith("m03_m03_operasinger", &M03::g_Operasinger.m_Class, "Singer",
                       {"SingingMark", "Choreographer", "Secretary", "SingingSpeech", "Stage", "StageWaypoint",
                        "StageArea", "ActorPlace", "SingerSpace", "StagePistol", "CameraLookAt", "Bodyguard", "LC"},
                       settle);
    }
    ZScriptC* NewActor(int settle = 2)
    {
        return NewWith("m03_m03_actormauser", &M03::g_Actormauser.m_Class, "Actor",
                       {"Pistol1", "Pistol2", "RehearsalMark", "PistolTable", "Singer", "Choreographer", "Stage",
                        "Backstage", "Pistol1Place", "Pistol2Place", "Target1", "Target2", "Target3", "DoorGuard",
                        "Pocket", "PracticeSound"},
                       settle);
    }
    static M03::SOperasingerVars* Sg(ZScriptC* s) { return M03::SgVars(Root(s)); }
    static M03::SActormauserVars* Am(ZScriptC* s) { return M03::AmVars(Root(s)); }
    // A state change as a handler asks it, run until it has gone through (a frame or a few).
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        _ScriptState* ctx = Root(s);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerChangeState(ctx, state);
        ctx->m_nFlags = static_cast<uint16_t>((ctx->m_nFlags & ~_ScriptState::kHandler) | (flags & _ScriptState::kHandler));
        // A sleeping thread is woken for it.
        if (ctx->m_pThread)
            ctx->m_pThread->Sleep(0.0f);
        const size_t from = m_pWorld->m_Trace.size();
        const std::string prefix = std::to_string(ctx->m_rGeom & 0xFFFFu) + " enter " + m_Names[state];
        for (int i = 0; i < 10; ++i) {
            Frames(s, 1);
            for (size_t k = from; k < m_pWorld->m_Trace.size(); ++k)
                if (m_pWorld->m_Trace[k] == prefix)
                    return;
            if (Current(s) == state)
                return;
        }
        ADD_FAILURE() << "no change to " << m_Names[state];
    }
    void Byte(ZScriptC* s, unsigned short id, uint8_t value) { s->Command(id, &value); }
    void Words(ZScriptC* s, unsigned short id, std::vector<uint32_t> words)
    {
        words.resize(16, 0);
        s->Command(id, words.data());
    }
    // A damage report in the engine's layout (its REF fields 8 bytes wide): the attacker (word 7 of
    // the script's record), word 11 and the weapon (word 13).
    static std::array<uint8_t, 80> DamageReport(uint32_t attacker, uint32_t word11, uint32_t weapon)
    {
        std::array<uint8_t, 80> b{};
        const uint64_t a = attacker, w = weapon;
        std::memcpy(b.data() + 32, &a, 8);
        std::memcpy(b.data() + 52, &word11, 4);
        std::memcpy(b.data() + 64, &w, 8);
        return b;
    }
    void Damage(ZScriptC* s, uint32_t attacker, uint32_t word11, uint32_t weapon)
    {
        std::array<uint8_t, 80> b = DamageReport(attacker, word11, weapon);
        s->Command(kScriptMsg_actordamage, b.data());
    }
    // "<id>(<byte>)>" or "<id>>" the messages sent from `from` on, to their receivers' names.
    std::vector<std::string> Sends(size_t from) const
    {
        std::map<uint32_t, std::string> names;
        for (const auto& [n, r] : m_Refs)
            names[r & 0xFFFFu] = n;
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            unsigned id = 0, to = 0, hash = 0;
            if (std::sscanf(m_pWorld->m_Trace[i].c_str(), "send SendScriptCommand %u to %u #%x", &id, &to, &hash) != 3)
                continue;
            std::string what = std::to_string(id);
            for (int b = 0; b < 11; ++b) {
                const uint8_t byte = static_cast<uint8_t>(b);
                if (hash == ScriptPayloadHash(&byte, 1))
                    what += "(" + std::to_string(b) + ")";
            }
            auto n = names.find(to);
            out.push_back(what + ">" + (n == names.end() ? std::to_string(to) : n->second));
        }
        return out;
    }
    // The states entered by `who` from `from` on (not its class's root, entered again at each change).
    std::vector<std::string> Entered(const std::string& who, size_t from) const
    {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(m_Refs.at(who) & 0xFFFFu) + " enter ";
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            if (m_pWorld->m_Trace[i].rfind(prefix, 0) == 0 && m_pWorld->m_Trace[i].substr(prefix.size()) != "state1")
                out.push_back(m_pWorld->m_Trace[i].substr(prefix.size()));
        return out;
    }
    struct SRadio {
        int32_t m_iChannel;
        uint32_t m_lMessage;
        std::array<uint8_t, 40> m_aBytes;
    };
    std::map<std::string, uint32_t> m_Refs;
    std::map<std::string, uint32_t> m_Anims;
    std::vector<ZScriptC*> m_aLive;
    std::map<uint32_t, uint32_t> m_Owner;
    std::map<uint32_t, float> m_Distance;  // by the second object
    std::vector<SRadio> m_aRadio;
    float m_fRandom = 0.5f;
    uint32_t m_rLeftHand = 0;
    uint32_t m_lMetaKey = 12;
    uint32_t m_lPocketPull = 1;
    ScriptMessageHandler* m_pCivilianHandler = nullptr;
    ScriptMessageHandler m_pSavedHandler = nullptr;
};

}  // namespace kvntest
