// The engine side of the M06 level control's walkie lines on the bench: each line sent to its
// geom is noted (its name, walkie and list, and the game time) and played with a new sound, named
// to its speaker at once; with a stop delay set, the sound stops that long after (StopDue tells
// the speakers whose sounds are due).
#pragma once

#include "engine/foundation/proptemplate.h"
#include "engine/scene/eventbuffer.h"
#include "engine/script/scriptc.h"
#include "script/scriptmsgids.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

class M06WalkieLines : public ZEventBase {
public:
    int DoEvent(int kind, int arg, void* data) override
    {
        return kind == ZGEOM::kCallCommand ? Command(static_cast<unsigned short>(arg & 0xFFFF), data) : 0;
    }
    int Command(unsigned short id, void* data) override
    {
        if (id != kScriptMsg_m06_playwalkiespeech || !data)
            return 0;
        uint64_t words[4] = {};
        std::memcpy(words, data, sizeof words);
        const auto* name = reinterpret_cast<const char*>(words[3]);
        const uint32_t speaker = static_cast<uint32_t>(words[0]);
        const float now = m_pNow ? *m_pNow : 0.0f;
        const uint32_t sound = ++m_lNext;
        m_Sounds[speaker] = sound;
        m_Names.push_back(name ? name : "");
        m_Times.push_back(now);
        m_Walkies.push_back({static_cast<uint32_t>(words[1]), static_cast<uint32_t>(words[2])});
        if (m_fStopAfter >= 0.0f)
            m_Stops.push_back({speaker, sound, now + m_fStopAfter});
        for (ZScriptC* s : *m_pScripts)
            if (s->m_pInfo && s->m_pInfo->m_pRoot->m_rGeom == speaker) {
                uint32_t ref[2] = {sound, 0};
                s->Command(kScriptMsg_m06_walkiespeechref, ref);
            }
        return 0;
    }
    // The sounds due to stop by now, told to their speakers.
    void StopDue()
    {
        const float now = m_pNow ? *m_pNow : 0.0f;
        std::vector<SStop> due;
        for (auto it = m_Stops.begin(); it != m_Stops.end();) {
            if (it->m_fAt <= now) {
                due.push_back(*it);
                it = m_Stops.erase(it);
            } else {
                ++it;
            }
        }
        for (const SStop& d : due)
            for (ZScriptC* s : *m_pScripts)
                if (s->m_pInfo && s->m_pInfo->m_pRoot->m_rGeom == d.m_rSpeaker) {
                    uint32_t stop[3] = {d.m_hSound, 0, 0};
                    s->Command(kScriptMsg_msg_soundnotifystopped, stop);
                }
    }
    struct SStop {
        uint32_t m_rSpeaker, m_hSound;
        float m_fAt;
    };
    std::vector<ZScriptC*>* m_pScripts = nullptr;
    const float* m_pNow = nullptr;
    float m_fStopAfter = -1.0f;  // below 0: the test stops the sounds
    uint32_t m_lNext = 900;
    std::map<uint32_t, uint32_t> m_Sounds;  // the last line's sound per speaker
    std::vector<std::string> m_Names;
    std::vector<float> m_Times;
    std::vector<std::pair<uint32_t, uint32_t>> m_Walkies;  // walkie and list per line
    std::vector<SStop> m_Stops;
};

}  // namespace kvntest
