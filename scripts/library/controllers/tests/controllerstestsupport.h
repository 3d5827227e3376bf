// The controllers' test bench, on the human class's bench (its humans answer the level control):
// instances of KVLIB's car, level control, radio and television made from a property block,
// a frame driver that runs each script only when its sleep is over (game time in m_fNow), and a
// sound model: a sound started by Audio__Playsound3D, or an emitter's sound object whose emitter
// was activated, has time left until its length (by sound id or emitter) has gone by.
#pragma once

#include "scripts/library/controllers/car.h"
#include "scripts/library/controllers/levelcontrol.h"
#include "scripts/library/controllers/radio.h"
#include "scripts/library/controllers/tvcontroller.h"
#include "scripts/library/human/tests/humantestsupport.h"

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class ControllersBench : public HumanBench {
protected:
    void SetUp() override
    {
        HumanBench::SetUp();
        if (HasFatalFailure())
            return;
        SLibraryRecords& l = *Module().m_pLibrary;
        m_pWorld->NameState(&l.m_CarDrive.m_Idle, "IdleState");
        m_pWorld->NameState(&l.m_CarDrive.m_FollowPath, "FollowPathState");
        m_pWorld->NameState(&l.m_Levelcontrol.m_Idle, "IdleState");
        m_pWorld->NameState(&l.m_Radio.m_PlayTrack, "PlayTrackState");
        m_pWorld->NameState(&l.m_Radio.m_ChooseNextTrack, "ChooseNextTrackState");
        m_pWorld->NameState(&l.m_Radio.m_TeskerArriving, "TeskerArrivingState");
        m_pWorld->NameState(&l.m_Radio.m_RadioOff, "RadioOffState");
        m_pWorld->NameState(&l.m_Radio.m_RadioDestroyed, "RadioDestroyedState");
        m_pWorld->NameState(&l.m_Tv.m_ShowChannel, "ShowChannelState");
        m_pWorld->NameState(&l.m_Tv.m_ChooseNextChannel, "ChooseNextChannelState");
        m_pWorld->NameState(&l.m_Tv.m_TeskerArriving, "TeskerArrivingState");
        m_pWorld->NameState(&l.m_Tv.m_TvOff, "TvOffState");
        m_pWorld->NameState(&l.m_Tv.m_TvDestroyed, "TvDestroyedState");
        ControllerAnswers();
    }

    void ControllerAnswers()
    {
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) {
            const uint32_t ref = m_lNextSound++;
            const auto length = m_SoundLengths.find(static_cast<uint32_t>(c->m_aWords[0]));
            m_SoundEnds[ref] = m_fNow + (length == m_SoundLengths.end() ? 0.0f : length->second);
            m_Sounds.push_back({m_fNow, static_cast<uint32_t>(c->m_aWords[0]), ref, true});
            c->m_lWordResult = ref;
        });
        m_pWorld->Function("Audio__Gettimeleft", [this](ScriptCall* c) {
            const auto end = m_SoundEnds.find(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_fFloatResult = end == m_SoundEnds.end() || end->second <= m_fNow ? 0.0f : end->second - m_fNow;
        });
        m_pWorld->Function("Audio__Stopsound", [this](ScriptCall* c) {
            m_SoundEnds.erase(static_cast<uint32_t>(c->m_aWords[0]));
            m_Sounds.push_back({m_fNow, 0, static_cast<uint32_t>(c->m_aWords[0]), false});
        });
        // An emitter's sound object: its length from now (the controller asks for it just before
        // it activates the emitter).
        m_pWorld->Function("Audio__Getsndobjsoundobjectref", [this](ScriptCall* c) {
            const uint32_t emitter = static_cast<uint32_t>(c->m_aWords[0]);
            const auto length = m_SoundLengths.find(emitter);
            if (emitter == 0 || length == m_SoundLengths.end()) {
                c->m_lWordResult = 0;
                return;
            }
            m_SoundEnds[emitter + kObjectOffset] = m_fNow + length->second;
            c->m_lWordResult = emitter + kObjectOffset;
        });
        m_pWorld->Word("Audio__Setsoundobjectautodelete", 0);
        m_pWorld->Word("Zgeom__Hide", 0);
        m_pWorld->Word("Zcar__Moveto", 0);
        m_pWorld->Word("Zcar__Setpath", 0);
        m_pWorld->Word("Zcar__Setspeedmultiplier", 0);
        m_pWorld->Word("Zcar__Settargetspeedmultiplier", 0);
        m_pWorld->Word("Zcar__Tempstop", 0);
        m_pWorld->Word("Zcar__Continue_", 0);
        m_pWorld->Word("Zcar__Hittesker", 0);
        m_pWorld->Word("Zcar__Stop", 0);
        m_pWorld->Word("Zcar__Getposobj", 0);
        m_pWorld->Vec3("Zcar__Getpathendpoint", 4.0f, 0.0f, 9.0f);
        m_pWorld->Word("Silevelcontrol__Characterkilled", 0);
        m_pWorld->Word("Silevelcontrol__Missioncompleted", 0);
        m_pWorld->Word("Silevelcontrol__Missionfailed", 0);
        m_pWorld->Words("Debugfunctions__Displaypermanentscriptline", {7});
        m_pWorld->Word("Debugfunctions__Modifypermanentscriptline", 1);
        // As the engine draws: low + a draw in [0, 1) times the width, truncated (high never comes).
        m_pWorld->Function("Engine__Randomrange", [this](ScriptCall* c) {
            const auto low = static_cast<int32_t>(c->m_aWords[0]);
            const auto high = static_cast<int32_t>(c->m_aWords[1]);
            c->m_lWordResult = static_cast<uint32_t>(low + static_cast<int32_t>(m_Lcg.Next() * float(high - low)));
        });
    }

    // An instance of `cls` on a new geom, its Imports given `props`; not run yet.
    ZScriptC* NewScript(const char* geomName, const char* cls, const std::vector<uint8_t>& props)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(cls);
        EXPECT_NE(script->m_pClass, nullptr) << cls;
        if (!script->m_pClass)
            return script;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props.empty() ? nullptr : props.data(), static_cast<uint32_t>(props.size()), false);
        if (script->m_pClass->m_pfnImports)
            script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        m_apScripts.push_back(script);
        m_Due[script] = m_fNow;
        return script;
    }

    // Runs every script whose sleep is over, one frame of `step` seconds at a time.
    void Frames(int frames, float step = kStep)
    {
        for (int i = 0; i < frames; ++i) {
            for (auto& [s, due] : m_Due) {
                if (s->m_pInfo && due <= m_fNow + 1e-4f) {
                    s->SchedUpdate();
                    Wake(s);
                }
            }
            m_fNow += step;
        }
    }
    // Runs the frames until game time reaches `until`.
    void Until(float until, float step = kStep)
    {
        while (m_fNow < until - 1e-4f)
            Frames(1, step);
    }
    void Wake(ZScriptC* s)
    {
        const int32_t sleep = s->m_pScheduled ? s->m_pScheduled->m_tSleep : ZScheduledEvent::kTerminated;
        // A one-frame wait is due at the next frame.
        m_Due[s] = sleep == ZScheduledEvent::kNextFrame ? m_fNow
                   : sleep >= 0                        ? m_fNow + static_cast<float>(sleep) / 1024.0f
                                                       : std::numeric_limits<float>::infinity();
    }
    // A message to a script; a change of state it asks for wakes the script at once.
    void Send(ZScriptC* s, unsigned short id, const void* payload = nullptr)
    {
        s->Command(id, const_cast<void*>(payload));
        if (s->m_pScheduled && (s->m_pScheduled->m_tSleep == 0 || s->m_pScheduled->m_tSleep == ZScheduledEvent::kNextFrame))
            m_Due[s] = m_fNow;
    }
    // A payload whose first word is `value`, long enough for any of the controllers' messages in
    // the engine's layout (checkinsideenter carries two 64-bit REFs).
    void SendInt(ZScriptC* s, unsigned short id, int32_t value)
    {
        uint64_t payload[2] = {static_cast<uint32_t>(value), 0};
        Send(s, id, payload);
    }

    const char* StateOf(ZScriptC* s) const
    {
        const _STATECONTROLLER* st = Root(s)->m_pCurrent;
        SLibraryRecords& l = *Module().m_pLibrary;
        const std::pair<const _STATECONTROLLER*, const char*> names[] = {
            {&l.m_CarDrive.m_Idle, "IdleState"},
            {&l.m_CarDrive.m_FollowPath, "FollowPathState"},
            {&l.m_Radio.m_PlayTrack, "PlayTrackState"},
            {&l.m_Radio.m_ChooseNextTrack, "ChooseNextTrackState"},
            {&l.m_Radio.m_TeskerArriving, "TeskerArrivingState"},
            {&l.m_Radio.m_RadioOff, "RadioOffState"},
            {&l.m_Radio.m_RadioDestroyed, "RadioDestroyedState"},
            {&l.m_Tv.m_ShowChannel, "ShowChannelState"},
            {&l.m_Tv.m_ChooseNextChannel, "ChooseNextChannelState"},
            {&l.m_Tv.m_TeskerArriving, "TeskerArrivingState"},
            {&l.m_Tv.m_TvOff, "TvOffState"},
            {&l.m_Tv.m_TvDestroyed, "TvDestroyedState"},
            {&l.m_Levelcontrol.m_Idle, "IdleState"}};
        for (const auto& [state, name] : names) {
            if (state == st)
                return name;
        }
        return st ? "other" : "none";
    }

    // The trace lines from `from` on that start with one of `prefixes`.
    std::vector<std::string> Lines(const std::vector<std::string>& prefixes, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            for (const std::string& p : prefixes) {
                if (m_pWorld->m_Trace[i].rfind(p, 0) == 0) {
                    out.push_back(m_pWorld->m_Trace[i]);
                    break;
                }
            }
        }
        return out;
    }
    static std::string G(ZScriptC* s) { return std::to_string(Root(s)->m_rGeom); }
    static std::string Sent(unsigned short id, uint32_t to, const void* payload = nullptr, int bytes = 0)
    {
        char hash[16];
        std::snprintf(hash, sizeof hash, "#%08x", ScriptPayloadHash(payload, bytes));
        return "send SendCommand " + std::to_string(id) + " to " + std::to_string(to) + " " + hash;
    }

    // The sounds started (with their id) and stopped, in order, with the game time.
    struct SSoundEvent {
        float m_fAt;
        uint32_t m_lId;
        uint32_t m_hRef;
        bool m_bStart;
    };
    // The ids of the sounds started, leaving out `skip` (a switch sound).
    std::vector<uint32_t> Started(uint32_t skip = 0, size_t from = 0) const
    {
        std::vector<uint32_t> out;
        for (size_t i = from; i < m_Sounds.size(); ++i) {
            if (m_Sounds[i].m_bStart && m_Sounds[i].m_lId != skip)
                out.push_back(m_Sounds[i].m_lId);
        }
        return out;
    }

    static constexpr uint32_t kObjectOffset = 100000;
    // A frame: exact in binary, so game time adds up without drift.
    static constexpr float kStep = 0.125f;
    std::vector<SSoundEvent> m_Sounds;
    std::map<uint32_t, float> m_SoundLengths;  // by sound id or emitter geom
    std::map<uint32_t, float> m_SoundEnds;     // by playing sound ref or sound object
    uint32_t m_lNextSound = 5001;
    ScriptWorldLcg m_Lcg{163};
    std::map<ZScriptC*, float> m_Due;
};

// Property blocks, packed as the scene's property read packs them.
struct SPropBytes {
    std::vector<uint8_t> m_Bytes;
    SPropBytes& U32(uint32_t v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        m_Bytes.insert(m_Bytes.end(), p, p + 4);
        return *this;
    }
    SPropBytes& F32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    SPropBytes& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
};

}  // namespace kvntest
