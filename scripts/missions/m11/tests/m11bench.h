// The M11 classes on the level modules' bench: named geoms made once, the sends of the trace
// without their payload hash, and the natives the level's controllers call answered (the
// level-control geom 4242, the karaoke's time played from the test, positions from a table).
#pragma once

#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionbench.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

// Answers the natives that M11 controllers call and records what they do. SetUp registers the
// answers on the world, and these read the fields below at the moment of each call, so a test can
// change the karaoke time or a position between steps. Controllers are then checked through the
// world's trace and through m_Sounds, which keeps the tick of each sound.
class M11Bench : public MissionBench {
protected:
    M11Bench() : MissionBench("M11.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        // These natives get the fixed answer 0, so the trace is what shows they were called. A
        // test can still register its own function under one of the names afterwards, as the aim
        // test does with Zgeom__Setposdir.
        for (const char* row :
             {"Silevelcontrol__Settargetnum", "Silevelcontrol__Hideobjective", "Silevelcontrol__Unhideobjective",
              "Silevelcontrol__Completeobjective", "Silevelcontrol__Remove_Existing_Eventcam",
              "Ztk3Actor__Changemapiconandcharactertype", "Ztk3Actor__Setcharactertype", "M11Levelcontrol__Usecomputer",
              "M11Levelcontrol__Disablecrowdframeupdate", "Actorcommunication__Sendeventtoactorsinbox2",
              "M11Levelcontrol__Operateprojector", "M11Levelcontrol__Startprojector", "Zgeom__Makeactive",
              "Zgeom__Makeinactive", "Audio__Stopsound", "Zgeom__Setposdir", "Zgeom__Setposition"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelGeom);
        m_pWorld->Function("M11Levelcontrol__Karoketimeplayed",
                           [this](ScriptCall* c) { c->m_fFloatResult = m_fKaraokePlayed; });
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) {
            // Counted up before use, so the first handle is 901 and m_lSound holds the newest
            // handle, which tests compare with a controller's stored one.
            c->m_lWordResult = ++m_lSound;
            m_Sounds.push_back({static_cast<int32_t>(c->m_aWords[0]), static_cast<uint32_t>(c->m_aWords[1]), Tick()});
        });
        m_pWorld->Function("Zgeom__Getposition", [this](ScriptCall* c) {
            // The first word carries the address of the caller's three floats; the position goes
            // back through it, not through the call's result.
            auto* out = reinterpret_cast<float*>(c->m_aWords[0]);
            // A geom with no entry gets one here and reads as (0, 0, 0).
            const std::array<float, 3> p = m_Positions[static_cast<uint32_t>(c->m_aWords[1])];
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        });
    }
    static constexpr uint32_t kLevelGeom = 4242;
    // A geom of the bench by its name, made at its first use.
    uint32_t N(const std::string& name)
    {
        // A new entry starts at 0, which stands for "not made yet"; later calls with the same name
        // return the same ref.
        uint32_t& ref = m_Named[name];
        return ref ? ref : (ref = Ref(name.c_str()));
    }
    // The trace's sends of `id` from `from` on, "send <how> <id> to <ref> #<hash>".
    std::vector<std::string> SendsOf(unsigned short id, size_t from) const
    {
        std::vector<std::string> out;
        // Two passes, so the result lists the SendCommand lines before the SendScriptCommand ones,
        // not in trace order. The space after the id keeps 229 from matching 2299.
        for (const char* how : {"send SendCommand ", "send SendScriptCommand "})
            for (const std::string& l : From(how + std::to_string(id) + " ", from))
                out.push_back(l);
        return out;
    }
    // The game time in ticks (1/1024 s).
    int32_t Tick() const { return static_cast<int32_t>(m_fNow * 1024.0f + 0.5f); }
    template <class V>
    V* Vars(ZScriptC* s)
    {
        // The cast is unchecked, so V must be the variable struct of that very script.
        return reinterpret_cast<V*>(Root(s)->m_pInstanceVars);
    }

    struct SSound {
        int32_t m_iSound;
        uint32_t m_rAt;
        int32_t m_iTick;
    };
    std::vector<SSound> m_Sounds;
    uint32_t m_lSound = 900;
    float m_fKaraokePlayed = 0.0f;
    std::map<uint32_t, std::array<float, 3>> m_Positions;
    std::map<std::string, uint32_t> m_Named;
};

}  // namespace kvntest

namespace kvntest {

// The protocol trace: the sends and the natives of interest from `from` on, refs by their bench
// names, a one-byte payload as {0} or {1}, a four-byte 0 as {0000}.
class M11ProtocolBench : public M11Bench {
protected:
    // Rewrites refs only in a line's first argument, then turns known payload hashes into readable
    // marks.
    std::vector<std::string> Protocol(size_t from)
    {
        std::map<uint32_t, std::string> names;
        for (const auto& [name, ref] : m_Named)
            names[ref] = name;
        // This geom is not made through N, so its name is added by hand.
        names[kLevelGeom] = "LevelGeom";
        const uint8_t zero = 0, one = 1;
        const uint32_t zero4 = 0;
        char h0[16], h1[16], h4[16];
        std::snprintf(h0, sizeof h0, "#%08x", ScriptPayloadHash(&zero, 1));
        std::snprintf(h1, sizeof h1, "#%08x", ScriptPayloadHash(&one, 1));
        std::snprintf(h4, sizeof h4, "#%08x", ScriptPayloadHash(&zero4, 4));
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            const bool send = l.rfind("send ", 0) == 0;
            // Sounds are left out because m_Sounds holds them; lines that are neither sends nor
            // natives go too.
            if (!send && (l.rfind("Zlist__", 0) == 0 || l.rfind("Silevelcontrol__Getlevelcontrol", 0) == 0 ||
                          l.rfind("M11Levelcontrol__Karoketimeplayed", 0) == 0 || l.rfind("Audio__Playsound3D", 0) == 0 || l.find("__") == std::string::npos))
                continue;
            std::string r;
            // A send names its receiver; a native its first argument when that is a ref.
            const bool numeric = l.find("objective(") != std::string::npos ||
                                 l.rfind("M11Levelcontrol__Disablecrowdframeupdate", 0) == 0 ||
                                 l.rfind("M11Levelcontrol__Startprojector", 0) == 0;
            // For numeric natives the start is the line's end, which skips the loop: the 1 in
            // Startprojector(1) must not be taken for a ref.
            const size_t args = send ? l.find(" to ") + 4 : numeric ? l.size() : l.find('(') + 1;
            r = l.substr(0, args);
            for (size_t p = args; p < l.size();) {
                // Digits inside a word, after # or a minus sign, or following "event " are not
                // refs.
                const bool digitStart = std::isdigit(static_cast<unsigned char>(l[p])) &&
                                        !std::isalnum(static_cast<unsigned char>(l[p - 1])) && l[p - 1] != '#' &&
                                        l[p - 1] != '-' && l.compare(p >= 6 ? p - 6 : 0, 6, "event ") != 0;
                if (digitStart) {
                    size_t e = p;
                    while (e < l.size() && std::isdigit(static_cast<unsigned char>(l[e])))
                        ++e;
                    const bool number = e == l.size() || (l[e] != '.' && !std::isalpha(static_cast<unsigned char>(l[e])));
                    const uint32_t v = static_cast<uint32_t>(std::stoul(l.substr(p, e - p)));
                    auto it = names.find(v);
                    r += number && it != names.end() ? it->second : l.substr(p, e - p);
                    p = e;
                } else {
                    r += l[p++];
                }
                // The first argument ends here and the rest is copied as it stands, so the
                // coordinates in "Setposition(Rig, 5, -960, -3)" stay numbers.
                if (p < l.size() && (l[p] == ' ' || l[p] == ',' || l[p] == ')') && p > args) {
                    r += l.substr(p);
                    break;
                }
            }
            if (send) {
                const size_t hash = r.find(" #");
                if (hash != std::string::npos) {
                    const std::string h = r.substr(hash + 1);
                    // An all-zero hash adds nothing, and an unknown payload keeps its hash so that
                    // a change still shows.
                    r = r.substr(0, hash) + (h == "#00000000" ? "" : h == h0 ? " {0}" : h == h1 ? " {1}" : h == h4 ? " {0000}" : " " + h);
                }
            }
            out.push_back(r);
        }
        return out;
    }
};

}  // namespace kvntest
