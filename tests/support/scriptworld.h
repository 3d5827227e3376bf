// A scripted world for script tests, on the native call hook: every native call a script makes
// is written as one line (name, arguments with texts quoted, result); rows given an answer are answered from it
// (a value, a sequence, a record written through the result pointer, the test LCG, or a
// function), every other row runs its real body. The same trace gets, from the runtime's service
// hook, the messages scripts send ("send ...") and the priorities they set, and, seen at each
// native call or service of a script, the messages delivered to it ("<geom> message <name>
// (<id>)") and the states it left and entered since ("<geom> leave <state>", "<geom> enter
// <state>"); states are named by NameState, others show as "state<depth>". One world at a time.
#pragma once

#include "engine/script/scriptcall.h"
#include "engine/script/scriptservices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct _STATECONTROLLER;
struct _ScriptState;

namespace kvntest {

// The test LCG: x = (1103515245 x + 12345) mod 2^31, each draw x / 2^31 (as a float).
struct ScriptWorldLcg {
    uint32_t m_lState;
    float Next();
};

class ScriptWorld {
public:
    ScriptWorld();
    ~ScriptWorld();
    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    // Answers of a row (by name); the last one given holds.
    void Word(const char* row, uint64_t value);
    void Float(const char* row, float value);
    // A sequence: each call takes the next value; past the end the last one repeats.
    void Words(const char* row, std::vector<uint64_t> values);
    void Floats(const char* row, std::vector<float> values);
    // Bytes written through the result pointer of an "m" row.
    void Record(const char* row, const void* bytes, size_t size);
    void Vec3(const char* row, float x, float y, float z);
    void Lcg(const char* row, uint32_t seed);
    void Function(const char* row, std::function<void(ScriptCall*)> answer);
    // Forgets every answer and count (the trace stays unless cleared).
    void Reset();

    int Count(const char* row) const;
    void Note(const std::string& line);
    void NameState(const _STATECONTROLLER* state, const char* name);
    // The lines of the trace that start with `prefix`, in order.
    std::vector<std::string> Lines(const std::string& prefix) const;

    bool m_bTrace = true;
    // Message lines name their sender too ("send SendCommand <id> to <ref> from <ref> #<hash>").
    bool m_bTraceSenders = false;
    std::vector<std::string> m_Trace;

private:
    struct SAnswer {
        int m_iKind = 0;
        std::vector<uint64_t> m_Words;
        std::vector<float> m_Floats;
        std::vector<uint8_t> m_Bytes;
        ScriptWorldLcg m_Lcg{};
        std::function<void(ScriptCall*)> m_Function;
        size_t m_lNext = 0;
    };
    static uint32_t Hook(const ScriptInterface* row, ScriptCall* call);
    static void ServiceHook(const char* name, uint64_t first, uint64_t second);
    // Lines for what changed in the running (or message-taking) script since the last look.
    void Look();
    std::string StateName(const _STATECONTROLLER* state) const;
    void Answer(const ScriptInterface* row, const SAnswer& a, ScriptCall* call);
    SAnswer& At(const char* row);
    std::map<const ScriptInterface*, SAnswer> m_Answers;
    std::map<const ScriptInterface*, int> m_Counts;
    ScriptCallHook m_pOld = nullptr;
    ScriptServiceCheckHook m_pOldService = nullptr;
    std::map<const _STATECONTROLLER*, std::string> m_StateNames;
    std::map<const _ScriptState*, const _STATECONTROLLER*> m_Current;
    uint32_t m_lLastMessage = 0;
    uint32_t m_lLastMessageCount = 0;
};

}  // namespace kvntest
