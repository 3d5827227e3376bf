/*
 * Stands between scripts and the engine's interface: calls get answers a test has set, and a text
 * trace records what happened. The constructor puts in two static hooks, which find the live world
 * through one file-wide pointer. Both hooks call Look before writing their own line, so state
 * changes and messages come ahead of the call that revealed them. A row without a set answer goes
 * on to its own thunk.
 */
#include "tests/support/scriptworld.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptrunning.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace kvntest {

namespace {

// Set by the constructor and nulled by the destructor, so worlds must not overlap.
ScriptWorld* s_pWorld = nullptr;

// Six significant digits hide float noise: 0.1f reads "0.1", which keeps trace lines easy to
// compare.
std::string FloatText(float f)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(f));
    return buffer;
}

}  // namespace

// Keeps 31 bits of state and scales by 2^31: from state 0 the next state is 12345, giving about
// 5.75e-6. The highest states round up as floats, so 1.0 itself can come out.
float ScriptWorldLcg::Next()
{
    m_lState = (1103515245u * m_lState + 12345u) & 0x7FFFFFFFu;
    return static_cast<float>(m_lState) / 2147483648.0f;
}

ScriptWorld::ScriptWorld()
{
    m_pOld = g_pScriptCallHook;
    m_pOldService = g_pScriptServiceCheckHook;
    s_pWorld = this;
    g_pScriptCallHook = &ScriptWorld::Hook;
    g_pScriptServiceCheckHook = &ScriptWorld::ServiceHook;
    // Takes the last message as already seen, so one delivered before this world existed is not
    // traced.
    m_lLastMessage = g_lLastScriptMessage;
    m_lLastMessageCount = g_ScriptMessageCounts[m_lLastMessage & 0xFFFFu];
}

ScriptWorld::~ScriptWorld()
{
    g_pScriptCallHook = m_pOld;
    g_pScriptServiceCheckHook = m_pOldService;
    s_pWorld = nullptr;
}

// Replaces any earlier answer, so a sequence starts again at its first value. An unknown name is
// reported on stderr and its answer lands under the null key, which Hook does not look up.
ScriptWorld::SAnswer& ScriptWorld::At(const char* row)
{
    const ScriptInterface* r = ScriptFindInterface(row);
    if (!r)
        std::fprintf(stderr, "scriptworld: no row %s\n", row);
    SAnswer& a = m_Answers[r];
    a = SAnswer{};
    return a;
}

void ScriptWorld::Word(const char* row, uint64_t value)
{
    Words(row, {value});
}

void ScriptWorld::Float(const char* row, float value)
{
    Floats(row, {value});
}

void ScriptWorld::Words(const char* row, std::vector<uint64_t> values)
{
    SAnswer& a = At(row);
    a.m_iKind = 1;
    a.m_Words = std::move(values);
}

void ScriptWorld::Floats(const char* row, std::vector<float> values)
{
    SAnswer& a = At(row);
    a.m_iKind = 2;
    a.m_Floats = std::move(values);
}

// Copies the bytes, so the caller's buffer may go away afterwards. The size must fit the record
// the script passes, as Answer writes all of it there.
void ScriptWorld::Record(const char* row, const void* bytes, size_t size)
{
    SAnswer& a = At(row);
    a.m_iKind = 3;
    a.m_Bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
}

void ScriptWorld::Vec3(const char* row, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    Record(row, v, sizeof v);
}

void ScriptWorld::Lcg(const char* row, uint32_t seed)
{
    SAnswer& a = At(row);
    a.m_iKind = 4;
    a.m_Lcg.m_lState = seed;
}

void ScriptWorld::Function(const char* row, std::function<void(ScriptCall*)> answer)
{
    SAnswer& a = At(row);
    a.m_iKind = 5;
    a.m_Function = std::move(answer);
}

// The trace, the state names and the states last seen stay.
void ScriptWorld::Reset()
{
    m_Answers.clear();
    m_Counts.clear();
}

int ScriptWorld::Count(const char* row) const
{
    auto it = m_Counts.find(ScriptFindInterface(row));
    return it == m_Counts.end() ? 0 : it->second;
}

void ScriptWorld::Note(const std::string& line)
{
    if (m_bTrace)
        m_Trace.push_back(line);
}

void ScriptWorld::NameState(const _STATECONTROLLER* state, const char* name)
{
    m_StateNames[state] = name;
}

std::vector<std::string> ScriptWorld::Lines(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& line : m_Trace) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    }
    return out;
}

// Unnamed states show their depth, so two at the same depth read alike.
std::string ScriptWorld::StateName(const _STATECONTROLLER* state) const
{
    auto it = m_StateNames.find(state);
    return it != m_StateNames.end() ? it->second : "state" + std::to_string(state->m_nDepth);
}

// Finds the root of the running thread or, when none runs, of the thread being delivered to. With
// neither, or with the trace off, nothing is marked as seen, and a later Look can still report the
// change.
void ScriptWorld::Look()
{
    _ScriptState* root = ScriptEngine::GetRunningThread();
    if (!root && g_pScriptDeliveringThread && g_pScriptDeliveringThread->m_pThreadState)
        root = static_cast<ScriptThreadInfo*>(g_pScriptDeliveringThread->m_pThreadState)->m_pRoot;
    if (!root || !m_bTrace)
        return;
    const std::string geom = std::to_string(root->m_rGeom);
    // The states first: a change made before this delivery belongs before its message.
    const _STATECONTROLLER* now = root->m_pCurrent;
    auto it = m_Current.find(root);
    const _STATECONTROLLER* was = it == m_Current.end() ? nullptr : it->second;
    if (now != was) {
        m_Current[root] = now;
        // Left up to the common parent, entered down from it.
        std::vector<const _STATECONTROLLER*> entered;
        for (const _STATECONTROLLER* s = now; s; s = s->m_pParent)
            entered.push_back(s);
        const _STATECONTROLLER* common = nullptr;
        // Leaves go innermost first and stop at the shared parent. From root/A/B to root/A/C this
        // writes "leave B", and the loop below writes "enter C".
        for (const _STATECONTROLLER* s = was; s && !common; s = s->m_pParent) {
            if (std::find(entered.begin(), entered.end(), s) != entered.end())
                common = s;
            else
                m_Trace.push_back(geom + " leave " + StateName(s));
        }
        // With no shared parent, as on the first sight of a script, the whole chain is entered
        // from the outermost state.
        bool inside = common == nullptr;
        for (auto e = entered.rbegin(); e != entered.rend(); ++e) {
            if (!inside) {
                inside = *e == common;
                continue;
            }
            m_Trace.push_back(geom + " enter " + StateName(*e));
        }
    }
    const uint32_t id = g_lLastScriptMessage & 0xFFFFu;
    // The count tells a repeat of the same id from a message already traced. Several messages
    // between two looks give one line, for the last.
    if (id != m_lLastMessage || g_ScriptMessageCounts[id] != m_lLastMessageCount) {
        m_lLastMessage = id;
        m_lLastMessageCount = g_ScriptMessageCounts[id];
        const bool named = id >= kScriptMsgFirst && id - kScriptMsgFirst < g_lScriptMessageCount;
        m_Trace.push_back(geom + " message " + (named ? Uniques[id - kScriptMsgFirst] : "?") + " (" +
                          std::to_string(id) + ")");
    }
}

void ScriptWorld::ServiceHook(const char* name, uint64_t first, uint64_t second)
{
    ScriptWorld* w = s_pWorld;
    if (!w)
        return;
    // The earlier hook gets every service call, whether or not this world traces it.
    if (w->m_pOldService)
        w->m_pOldService(name, first, second);
    const bool send = std::strcmp(name, "SendCommand") == 0 || std::strcmp(name, "SendScriptCommand") == 0;
    if (!send && std::strcmp(name, "SetPriority") != 0)
        return;
    w->Look();
    if (!w->m_bTrace)
        return;
    char line[96];
    // For example, first = 0x0000000700050102 is id 258 to 5 from 7.
    if (send) {
        // first: the receiver's ref in bits 16-31, the id in the low half, the sender's ref in
        // bits 32-47; second: the payload's hash.
        if (w->m_bTraceSenders)
            std::snprintf(line, sizeof line, "send %s %u to %u from %u #%08x", name, static_cast<unsigned>(first & 0xFFFFu),
                          static_cast<unsigned>((first >> 16) & 0xFFFFu), static_cast<unsigned>((first >> 32) & 0xFFFFu),
                          static_cast<unsigned>(second));
        else
            std::snprintf(line, sizeof line, "send %s %u to %u #%08x", name, static_cast<unsigned>(first & 0xFFFFu),
                          static_cast<unsigned>((first >> 16) & 0xFFFFu), static_cast<unsigned>(second));
    } else {
        std::snprintf(line, sizeof line, "SetPriority(%u)", static_cast<unsigned>(first));
    }
    w->m_Trace.push_back(line);
}

void ScriptWorld::Answer(const ScriptInterface* row, const SAnswer& a, ScriptCall* call)
{
    auto& answer = const_cast<SAnswer&>(a);
    const bool floats = row->m_pSignature && row->m_pSignature[0] == 'f';
    switch (answer.m_iKind) {
    case 1: {
        // Gives one value per call, then repeats the last: {3, 5} answers 3, 5, 5. For an empty
        // list the index wraps but is not used, and the answer is 0.
        size_t i = answer.m_lNext < answer.m_Words.size() ? answer.m_lNext++ : answer.m_Words.size() - 1;
        call->m_lWordResult = answer.m_Words.empty() ? 0 : answer.m_Words[i];
        break;
    }
    case 2: {
        size_t i = answer.m_lNext < answer.m_Floats.size() ? answer.m_lNext++ : answer.m_Floats.size() - 1;
        const float f = answer.m_Floats.empty() ? 0.0f : answer.m_Floats[i];
        // A row that returns no float gets the value cut to a whole number: 2.9 becomes 2.
        if (floats)
            call->m_fFloatResult = f;
        else
            call->m_lWordResult = static_cast<uint64_t>(f);
        break;
    }
    case 3:
        // The first word is the address to fill, and is handed back as the result too.
        if (void* out = reinterpret_cast<void*>(call->m_aWords[0]))
            std::memcpy(out, answer.m_Bytes.data(), answer.m_Bytes.size());
        call->m_lWordResult = call->m_aWords[0];
        break;
    case 4:
        call->m_fFloatResult = answer.m_Lcg.Next();
        break;
    case 5:
        answer.m_Function(call);
        break;
    default:
        break;
    }
}

uint32_t ScriptWorld::Hook(const ScriptInterface* row, ScriptCall* call)
{
    ScriptWorld* w = s_pWorld;
    if (!w || !row)
        return 0;
    w->Look();
    // Counted before answering, so a Function answer that asks Count sees its own call.
    ++w->m_Counts[row];
    auto it = w->m_Answers.find(row);
    if (it != w->m_Answers.end())
        w->Answer(row, it->second, call);
    else if (row->m_pfnThunk)
        row->m_pfnThunk(call);
    // Written after the answer, so the line can show the result and pointer arguments show what
    // the call left in them.
    if (w->m_bTrace) {
        // Arguments by their codes: words as signed 32-bit values, floats, texts quoted, other
        // pointers as the three floats they point at, events by their id.
        std::string line = row->m_pName;
        line += "(";
        // Words and floats sit in separate arrays, each with its own index: (int, float, int)
        // reads word 0, float 0, word 1.
        unsigned word = 0, flt = 0;
        const char* sig = row->m_pSignature ? row->m_pSignature : "";
        // An 'm' result is returned through a hidden first argument; it takes a word slot but is
        // shown after the arrow.
        const bool hidden = sig[0] == 'm';
        for (unsigned i = 0; i < row->m_nArgCount; ++i) {
            const uint8_t code = row->m_pArgCodes ? row->m_pArgCodes[i] : 0;
            if (hidden && i == 0) {
                ++word;
                continue;
            }
            if (line.back() != '(')
                line += ", ";
            // The signature's first letter is the result, so argument i has letter i + 1.
            const char letter = std::strlen(sig) > i + 1 ? sig[i + 1] : '\0';
            if (letter == 's') {
                // A text: quoted, at most 63 bytes.
                const char* text = reinterpret_cast<const char*>(word < ScriptCall::kWordSlots ? call->m_aWords[word] : 0);
                line += text ? "\"" + std::string(text, strnlen(text, 63)) + "\"" : "null";
                ++word;
            } else if (code == kScriptArgFloat) {
                line += FloatText(flt < ScriptCall::kFloatSlots ? call->m_afFloats[flt] : 0.0f);
                ++flt;
            } else if (code == kScriptArgRecord) {
                // An event or a task: its id (or fields) is the word; the payload is not shown.
                line += "event " + std::to_string(word < ScriptCall::kWordSlots ? call->m_aWords[word] : 0);
                ++word;
            } else if (code == kScriptArgPointer) {
                const float* p = reinterpret_cast<const float*>(word < ScriptCall::kWordSlots ? call->m_aWords[word] : 0);
                line += p ? "(" + FloatText(p[0]) + " " + FloatText(p[1]) + " " + FloatText(p[2]) + ")" : "null";
                ++word;
            } else {
                // Cut to 32 signed bits, so 0xFFFFFFFF reads -1.
                line += std::to_string(static_cast<int32_t>(word < ScriptCall::kWordSlots ? call->m_aWords[word] : 0));
                ++word;
            }
        }
        line += ")";
        if (sig[0] == 'f') {
            line += " -> " + FloatText(call->m_fFloatResult);
        } else if (sig[0] == 'w') {
            line += " -> " + std::to_string(static_cast<int32_t>(call->m_lWordResult));
        } else if (sig[0] == 'm') {
            const float* p = reinterpret_cast<const float*>(call->m_aWords[0]);
            if (p)
                line += " -> (" + FloatText(p[0]) + " " + FloatText(p[1]) + " " + FloatText(p[2]) + ")";
        }
        w->m_Trace.push_back(line);
    }
    return 1;
}

}  // namespace kvntest
