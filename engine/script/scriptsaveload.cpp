// The script save loader: reads the table of a saved game's script state, rebuilds every block on
// the script heap with its pointers fixed by index, and binds each script event's threads. Every
// value read is checked before it is used; the first fault refuses the whole script state.
#include "engine/foundation/sysinterface.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptrecordcheck.h"
#include "engine/script/scriptsave.h"
#include "engine/script/scriptsavemaps.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kMaxLoadEntries = 1u << 20;
constexpr uint32_t kMaxLoadThreads = 256;
constexpr uint32_t kMaxSavedTableLength = 4096;  // entries of one function table a save may count

struct SLoadEntry {
    uint8_t* m_pBlock;
    uint32_t m_lSize;  // kind 9: the offset in the owner
    uint32_t m_lKind;
    uint64_t m_lExtra;
    bool m_bBound;     // a thread's root state already
};

struct SLoadTable {
    std::vector<SLoadEntry> m_aEntries;
    // The event whose threads' root states hold each instance variable block.
    std::unordered_map<const void*, const ZScriptC*> m_IvOwners;
    // Each thread put back into a list of the scheduler so far, with its turn there.
    std::unordered_map<const ZScheduledEvent*, uint32_t> m_Turns;
    // The scheduler's marks as the placed threads' records give them.
    bool m_bPlaced = false;
    bool m_bSleeperChanged = false;
    bool m_abPriorityChange[ZScheduledUpdate::kPriorities] = {};
};

SLoadTable* s_pTable = nullptr;

uint32_t LoadedTurn(const ZScheduledEvent* thread)
{
    auto it = s_pTable->m_Turns.find(thread);
    return it == s_pTable->m_Turns.end() ? 0 : it->second;
}
uint32_t s_lLoadPass = 1;

void Refuse(const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);
void Refuse(const char* format, ...)
{
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: the saved game's script state is refused: %s", text);
}

// Resolves and checks the words of the blocks of one table; the first fault is logged and
// sticks.
class SFixer {
public:
    explicit SFixer(std::vector<SLoadEntry>& entries) : m_rEntries(entries), m_aOwned(entries.size(), 0) {}

    bool Bad() const { return m_bBad; }
    bool Owned(uint32_t index) const { return m_aOwned[index] != 0; }

    void Fail(const char* format, ...) SDL_PRINTF_VARARG_FUNC(2)
    {
        if (m_bBad)
            return;
        m_bBad = true;
        char text[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        Refuse("%s", text);
    }

    // A heap block of `kind` by index (0: null). A block is owned (freed through) one link only:
    // an owning link to a block owned already refuses the stream.
    uint8_t* Block(uint64_t value, uint32_t kind, uint32_t from, bool owns = false)
    {
        if (value == 0 || m_bBad)
            return nullptr;
        if (owns && value < m_rEntries.size() && m_aOwned[value]++) {
            Fail("entry %u names entry %llu that another block owns", from, static_cast<unsigned long long>(value));
            return nullptr;
        }
        if (value >= m_rEntries.size()) {
            Fail("entry %u names entry %llu of %u", from, static_cast<unsigned long long>(value),
                 static_cast<unsigned>(m_rEntries.size()));
            return nullptr;
        }
        const SLoadEntry& e = m_rEntries[value];
        if (e.m_lKind != kind) {
            Fail("entry %u names entry %llu of kind %u where kind %u belongs", from,
                 static_cast<unsigned long long>(value), e.m_lKind, kind);
            return nullptr;
        }
        return e.m_pBlock;
    }

    // A saved module offset names `bytes` of the module's data, aligned for them.
    static bool CodeFits(uint64_t value, uint64_t bytes)
    {
        const uint64_t offset = value & 0x7FFFFFFFu;
        return (value >> 31) == 1 && offset + bytes <= ScriptEngine::GetScriptSize() &&
               !(bytes >= 8 && offset % 8 != 0) && !(bytes == 2 && offset % 2 != 0);
    }

    // A module data record of `bytes` by its saved offset (0: null).
    void* Code(uint64_t value, uint32_t bytes, uint32_t from)
    {
        if (value == 0 || m_bBad)
            return nullptr;
        if (value == 0xFFFFFFFFu)
            return g_pForkStateFree;
        if (!CodeFits(value, bytes)) {
            Fail("entry %u holds the module offset %llx outside the module's data", from,
                 static_cast<unsigned long long>(value));
            return nullptr;
        }
        return ScriptEngine::GetScriptBaseAddress() + (value & 0x7FFFFFFFu);
    }

    static uint64_t Get64(const uint8_t* at)
    {
        uint64_t v;
        std::memcpy(&v, at, 8);
        return v;
    }
    static void Set(uint8_t* at, const void* p) { std::memcpy(at, &p, 8); }

    // A function descriptor of the module by its saved offset (0: null; the fork-free function
    // passes as itself).
    _FUNCTIONCONTROLLER* Function(uint64_t value, uint32_t from)
    {
        auto* function = static_cast<_FUNCTIONCONTROLLER*>(Code(value, sizeof(_FUNCTIONCONTROLLER), from));
        if (function && function != g_pForkStateFree && !ScriptIsModuleFunction(function)) {
            Fail("entry %u names a record that is no function", from);
            return nullptr;
        }
        return function;
    }

    // A state controller of the module by its saved offset (0: null).
    _STATECONTROLLER* State(uint64_t value, uint32_t from)
    {
        auto* state = static_cast<_STATECONTROLLER*>(Code(value, sizeof(_STATECONTROLLER), from));
        if (state && (reinterpret_cast<void*>(state) == g_pForkStateFree || !ScriptIsModuleState(state))) {
            Fail("entry %u names a record that is no state", from);
            return nullptr;
        }
        return state;
    }

    void FixTransition(uint32_t index, uint8_t* at, bool header)
    {
        if (header) {
            Set(at, Function(Get64(at), index));
            Set(at + 8, Block(Get64(at + 8), kSaveFrame, index, true));
            Set(at + 16, Block(Get64(at + 16), kSaveFrame, index));
        }
        const uint64_t enterIndex = Get64(at + 32);
        uint8_t* enter = Block(enterIndex, kSaveCodeArray, index, true);
        uint16_t enters;
        std::memcpy(&enters, at + 42, 2);
        if (enter && enters * 8u > m_rEntries[enterIndex].m_lSize)
            Fail("entry %u enters %u states from a list of %u bytes", index, enters, m_rEntries[enterIndex].m_lSize);
        Set(at + 32, enter);
        Set(at + 48, State(Get64(at + 48), index));
        Set(at + 56, State(Get64(at + 56), index));
    }

    // The words a map names in block `index`; `done` marks words already fixed.
    void FixMapped(uint32_t index, const uint16_t* map, std::vector<uint8_t>& done)
    {
        uint8_t* block = m_rEntries[index].m_pBlock;
        const uint32_t size = m_rEntries[index].m_lSize;
        bool walked = ScriptWalkMap(map, [&](uint16_t kind, uint16_t first, uint16_t end) {
            if (first % 8 != 0 || end > size || first > end || kind > kMapTransition) {
                Fail("entry %u: a pointer map entry (%u, %u, %u) does not fit its %u bytes", index, kind, first, end,
                     size);
                return false;
            }
            if (kind == kMapTransition) {
                if (first + sizeof(ScriptTransitionFrame) > size) {
                    Fail("entry %u: a transition record at %u does not fit its %u bytes", index, first, size);
                    return false;
                }
                if (!done[first / 8 + 4]) {
                    FixTransition(index, block + first, first != 0);
                    for (uint32_t w = first / 8; w < first / 8 + 8u; ++w)
                        done[w] = 1;
                }
                return !m_bBad;
            }
            const uint32_t step = kind == kMapPairs ? 16 : 8;
            for (uint32_t at = first; at + step <= end && !m_bBad; at += step) {
                const uint32_t word = at + (kind == kMapPairs ? 8 : 0);
                if (done[word / 8])
                    continue;
                done[word / 8] = 1;
                const uint64_t v = Get64(block + word);
                void* p = nullptr;
                if (v == 0) {
                    p = nullptr;
                } else if (kind == kMapCodeOrText) {
                    p = v >= 0x80000000u ? Code(v, 1, index) : Block(v, kSaveText, index);
                } else if (kind == kMapState) {
                    p = Block(v, kSaveState, index);
                } else if (kind == kMapPairs) {
                    p = Interior(v, index);
                } else {
                    p = Code(v, 1, index);
                }
                Set(block + word, p);
            }
            return !m_bBad;
        });
        if (!walked)
            Fail("entry %u: its pointer map cannot be read", index);
    }

    uint8_t* Interior(uint64_t value, uint32_t from)
    {
        if (value >= m_rEntries.size() || m_rEntries[value].m_lKind != kSaveInterior) {
            Fail("entry %u names entry %llu as an interior pointer", from, static_cast<unsigned long long>(value));
            return nullptr;
        }
        const SLoadEntry& e = m_rEntries[value];
        return m_rEntries[e.m_lExtra].m_pBlock + e.m_lSize;
    }

    void FixFrame(uint32_t index)
    {
        SLoadEntry& e = m_rEntries[index];
        std::vector<uint8_t> done(e.m_lSize / 8 + 1, 0);
        _FUNCTIONCONTROLLER* function = Function(Get64(e.m_pBlock), index);
        const uint64_t calleeIndex = Get64(e.m_pBlock + 8);
        uint8_t* callee = Block(calleeIndex, kSaveFrame, index, true);
        uint8_t* caller = Block(Get64(e.m_pBlock + 16), kSaveFrame, index);
        auto* map = static_cast<const uint16_t*>(Code(e.m_lExtra, 2, index));
        if (m_bBad)
            return;
        const bool code = function && function != g_pForkStateFree;
        if (code && function->m_nFrameSize > e.m_lSize) {
            Fail("entry %u: a frame of %u bytes for a function that needs %u", index, e.m_lSize, function->m_nFrameSize);
            return;
        }
        if ((code ? function->m_pPointerMap : nullptr) != map || map == reinterpret_cast<const uint16_t*>(g_pForkStateFree)) {
            Fail("entry %u: its pointer map is not its function's", index);
            return;
        }
        auto* frame = reinterpret_cast<ScriptFrame*>(e.m_pBlock);
        if (callee && frame->m_nCalleeSize > m_rEntries[calleeIndex].m_lSize) {
            Fail("entry %u: a callee buffer of %u bytes said to hold %u", index, m_rEntries[calleeIndex].m_lSize,
                 frame->m_nCalleeSize);
            return;
        }
        // The map first: a transition record at 0 leaves the header to the frame.
        done[0] = done[1] = done[2] = 1;
        FixMapped(index, map, done);
        frame->m_pFunction = function;
        frame->m_pCallee = callee;
        // A frame without a callee buffer records no size: a body resumed past its start then
        // finds its buffer missing and takes a fresh one, instead of trusting a size that names
        // nothing.
        if (!callee)
            frame->m_nCalleeSize = 0;
        frame->m_pCaller = reinterpret_cast<ScriptFrame*>(caller);
    }

    bool IsCreator(const void* p)
    {
        _SCRIPTCREATOR** creators = ScriptEngine::GetSceneCreators();
        for (int n = 0; creators && creators[n + 1] && n < 4096; ++n) {
            if (creators[n + 1] == p)
                return true;
        }
        return false;
    }

    void FixState(uint32_t index)
    {
        uint8_t* b = m_rEntries[index].m_pBlock;
        const uint64_t ivIndex = Get64(b), svIndex = Get64(b + 32);
        _ScriptState s;
        std::memcpy(&s, b, sizeof s);
        s.m_pInstanceVars = Block(ivIndex, kSaveInstanceVars, index);
        s.m_pClass = static_cast<_SCRIPTCREATOR*>(Code(Get64(b + 8), sizeof(_SCRIPTCREATOR), index));
        s.m_pFrame = Block(Get64(b + 24), kSaveFrame, index);
        s.m_pStateVars = Block(svIndex, kSaveStateVars, index, true);
        s.m_pCurrent = static_cast<_STATECONTROLLER*>(Code(Get64(b + 40), sizeof(_STATECONTROLLER), index));
        s.m_pPrevious = static_cast<_STATECONTROLLER*>(Code(Get64(b + 48), sizeof(_STATECONTROLLER), index));
        s.m_pNext = static_cast<_STATECONTROLLER*>(Code(Get64(b + 56), sizeof(_STATECONTROLLER), index));
        s.m_pFirstCall = Block(Get64(b + 72), kSaveQueuedCall, index, true);
        s.m_pLastCall = Block(Get64(b + 80), kSaveQueuedCall, index);
        s.m_pHandlerChain = static_cast<_SCRIPTCREATOR*>(Code(Get64(b + 88), sizeof(_SCRIPTCREATOR), index));
        s.m_pAlien = reinterpret_cast<_ScriptState*>(Block(Get64(b + 96), kSaveState, index, true));
        s.m_ppFunctions = static_cast<_FUNCTIONCONTROLLER**>(Code(Get64(b + 104), 8, index));
        s.m_pThread = nullptr;
        s.m_pFirstMessage = Block(Get64(b + 120), kSaveMessage, index, true);
        if (m_bBad)
            return;
        if (!s.m_pClass || !IsCreator(s.m_pClass)) {
            Fail("entry %u: a running state of no class of the module", index);
            return;
        }
        if (s.m_pCurrent == reinterpret_cast<_STATECONTROLLER*>(g_pForkStateFree) ||
            s.m_pPrevious == reinterpret_cast<_STATECONTROLLER*>(g_pForkStateFree) ||
            s.m_pNext == reinterpret_cast<_STATECONTROLLER*>(g_pForkStateFree) ||
            s.m_pHandlerChain == reinterpret_cast<_SCRIPTCREATOR*>(g_pForkStateFree) ||
            s.m_ppFunctions == reinterpret_cast<_FUNCTIONCONTROLLER**>(g_pForkStateFree) ||
            s.m_pClass == reinterpret_cast<_SCRIPTCREATOR*>(g_pForkStateFree)) {
            Fail("entry %u: a running state names the fork-free function as a record", index);
            return;
        }
        // An alien call's state counts the entries of the table it was given: each of them must be
        // a function of the module or empty.
        if (!s.m_pCurrent && s.m_lFunctionCount) {
            const uint64_t tableAt = Get64(b + 104);
            // The table's own message, not the offset's: it is the count that reaches too far.
            if (s.m_lFunctionCount > kMaxSavedTableLength || !CodeFits(tableAt, 8ull * s.m_lFunctionCount) ||
                !Code(tableAt, 8 * s.m_lFunctionCount, index)) {
                Fail("entry %u: an alien call's table of %u entries outside the module", index, s.m_lFunctionCount);
                return;
            }
            for (uint32_t i = 0; i < s.m_lFunctionCount; ++i) {
                const _FUNCTIONCONTROLLER* entry = s.m_ppFunctions[i];
                if (entry && !ScriptIsModuleFunction(entry)) {
                    Fail("entry %u: an alien call's table names a record that is no function", index);
                    return;
                }
            }
        }
        for (const _STATECONTROLLER* named : {s.m_pCurrent, s.m_pPrevious, s.m_pNext}) {
            if (named && !ScriptIsModuleState(named)) {
                Fail("entry %u: a running state names a record that is no state", index);
                return;
            }
        }
        // The variable blocks must hold what the class declares and carry the maps of its class
        // and its state.
        const SLoadEntry* iv = s.m_pInstanceVars ? &m_rEntries[ivIndex] : nullptr;
        const SLoadEntry* sv = s.m_pStateVars ? &m_rEntries[svIndex] : nullptr;
        // (An alien call's state runs on another's variables and has none of its own: the
        // threads' roots are checked for theirs.)
        if ((s.m_pClass->m_lInstanceSize && (!iv || iv->m_lSize < s.m_pClass->m_lInstanceSize)) ||
            (s.m_pClass->m_lStateSize && sv && sv->m_lSize < s.m_pClass->m_lStateSize)) {
            Fail("entry %u: variable blocks smaller than its class's", index);
            return;
        }
        if ((iv && Code(iv->m_lExtra, sizeof(_STATECONTROLLER), index) != s.m_pClass->m_pRootState) ||
            (sv && Code(sv->m_lExtra, sizeof(_STATECONTROLLER), index) != s.m_pCurrent)) {
            Fail("entry %u: variable blocks mapped by other controllers than its own", index);
            return;
        }
        std::memcpy(b, &s, sizeof s);
    }

    void FixVars(uint32_t index)
    {
        SLoadEntry& e = m_rEntries[index];
        std::vector<uint8_t> done(e.m_lSize / 8 + 1, 0);
        auto* controller = static_cast<const _STATECONTROLLER*>(Code(e.m_lExtra, sizeof(_STATECONTROLLER), index));
        if (m_bBad)
            return;
        if (reinterpret_cast<const void*>(controller) == g_pForkStateFree) {
            Fail("entry %u: variables mapped by the fork-free function", index);
            return;
        }
        bool walked = ScriptWalkControllerMaps(controller, e.m_lKind == kSaveStateVars, [&](const uint16_t* map) {
            FixMapped(index, map, done);
            return !m_bBad;
        });
        if (!walked)
            Fail("entry %u: its controllers cannot be read", index);
    }

    void FixMessage(uint32_t index)
    {
        SLoadEntry& e = m_rEntries[index];
        uint16_t id;
        std::memcpy(&id, e.m_pBlock + 16, 2);
        const int body = GetNativeMessageBodySize(id);
        if (body < 0 || 24u + static_cast<uint32_t>(body) > e.m_lSize) {
            Fail("entry %u: a queued message %u of %d bytes in a block of %u", index, id, body, e.m_lSize);
            return;
        }
        Set(e.m_pBlock, Block(Get64(e.m_pBlock), kSaveMessage, index));
        Set(e.m_pBlock + 8, Block(Get64(e.m_pBlock + 8), kSaveMessage, index, true));
    }

    void Fix(uint32_t index)
    {
        SLoadEntry& e = m_rEntries[index];
        switch (e.m_lKind) {
        case kSaveFrame:
            FixFrame(index);
            break;
        case kSaveState:
            FixState(index);
            break;
        case kSaveInstanceVars:
        case kSaveStateVars:
            FixVars(index);
            break;
        case kSaveText:
            if (e.m_pBlock[e.m_lSize - 1] != 0)
                Fail("entry %u: a text without its end", index);
            break;
        case kSaveQueuedCall:
            Set(e.m_pBlock, Block(Get64(e.m_pBlock), kSaveQueuedCall, index, true));
            Set(e.m_pBlock + 16, Block(Get64(e.m_pBlock + 16), kSaveFrame, index));
            break;
        case kSaveCodeArray:
            for (uint32_t at = 0; at + 8 <= e.m_lSize && !m_bBad; at += 8)
                Set(e.m_pBlock + at, State(Get64(e.m_pBlock + at), index));
            break;
        case kSaveMessage:
            FixMessage(index);
            break;
        default:
            break;
        }
    }

private:
    std::vector<SLoadEntry>& m_rEntries;
    std::vector<uint8_t> m_aOwned;
    bool m_bBad = false;
};

// The smallest block of a kind, and whether its size must be exact.
bool SizeFits(uint32_t kind, uint32_t size)
{
    switch (kind) {
    case kSaveFrame:
        return size >= sizeof(ScriptFrame) && size % 8 == 0;
    case kSaveState:
        return size == sizeof(_ScriptState);
    case kSaveQueuedCall:
        return size == sizeof(ScriptQueuedCall);
    case kSaveCodeArray:
        return size >= 8 && size % 8 == 0;
    case kSaveMessage:
        return size >= 24;
    default:
        return size >= 1;
    }
}

void FreeBlocks(std::vector<SLoadEntry>& entries)
{
    for (SLoadEntry& e : entries) {
        if (e.m_lKind != kSaveInterior && e.m_pBlock)
            ScriptFreeNM(e.m_pBlock);
        e.m_pBlock = nullptr;
    }
}

// The entry index of a rebuilt block (0 for null or none).
uint32_t IndexOfBlock(const std::vector<SLoadEntry>& entries, const std::vector<uint32_t>& order, const void* p)
{
    if (!p)
        return 0;
    size_t lo = 0, hi = order.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (entries[order[mid]].m_pBlock < p)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < order.size() && entries[order[lo]].m_pBlock == p ? order[lo] : 0;
}

// False when a chain of links (callers, callees, queued calls, queued messages, alien states)
// runs in a loop: the runtime walks them to their end.
bool ChainsEnd(const std::vector<SLoadEntry>& entries)
{
    std::vector<uint32_t> order;
    for (uint32_t i = 1; i < entries.size(); ++i) {
        if (entries[i].m_lKind != kSaveInterior)
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].m_pBlock < entries[b].m_pBlock; });
    // The link to follow from an entry for chain `which`, as an entry index.
    auto next = [&](uint32_t i, int which) -> uint32_t {
        const SLoadEntry& e = entries[i];
        const void* p = nullptr;
        if (e.m_lKind == kSaveFrame && which < 2)
            p = which == 0 ? static_cast<const void*>(reinterpret_cast<ScriptFrame*>(e.m_pBlock)->m_pCaller)
                           : reinterpret_cast<ScriptFrame*>(e.m_pBlock)->m_pCallee;
        else if (e.m_lKind == kSaveQueuedCall && which == 2)
            p = reinterpret_cast<ScriptQueuedCall*>(e.m_pBlock)->m_pNext;
        else if (e.m_lKind == kSaveMessage && which == 2)
            std::memcpy(&p, e.m_pBlock + 8, 8);
        else if (e.m_lKind == kSaveState && which == 2)
            p = reinterpret_cast<_ScriptState*>(e.m_pBlock)->m_pAlien;
        return IndexOfBlock(entries, order, p);
    };
    for (int which = 0; which < 3; ++which) {
        std::vector<uint8_t> mark(entries.size(), 0);  // 1 on the walk now, 2 known to end
        std::vector<uint32_t> walk;
        for (uint32_t start = 1; start < entries.size(); ++start) {
            walk.clear();
            uint32_t i = start;
            while (i && mark[i] == 0) {
                mark[i] = 1;
                walk.push_back(i);
                i = next(i, which);
            }
            if (i && mark[i] == 1)
                return false;
            for (uint32_t w : walk)
                mark[w] = 2;
        }
    }
    return true;
}

// False when the lists the runtime appends to and takes from are not as it keeps them: a state's
// last queued call ends its list of calls, a queued message's first link names the last message
// (the first block) or the first (the others), no frame lies in two frame chains, and no chain's
// bottom frame is also another frame's callee buffer (a chain frees its bottom frame itself, and
// every callee buffer goes with the frame that owns it: such a frame would be freed twice).
bool ListsHold(const std::vector<SLoadEntry>& entries, const SFixer& fixer)
{
    std::vector<const uint8_t*> frames;
    for (const SLoadEntry& e : entries) {
        if (e.m_lKind == kSaveState) {
            const auto* s = reinterpret_cast<const _ScriptState*>(e.m_pBlock);
            const ScriptQueuedCall* last = nullptr;
            for (auto* c = static_cast<const ScriptQueuedCall*>(s->m_pFirstCall); c; c = c->m_pNext)
                last = c;
            if (last != s->m_pLastCall)
                return false;
            auto* first = static_cast<uint8_t*>(s->m_pFirstMessage);
            const uint8_t* lastMessage = nullptr;
            for (uint8_t* m = first; m; std::memcpy(&m, m + 8, 8))
                lastMessage = m;
            for (uint8_t* m = first; m; std::memcpy(&m, m + 8, 8)) {
                const uint8_t* link;
                std::memcpy(&link, m, 8);
                if (link != (m == first ? lastMessage : first))
                    return false;
            }
            frames.push_back(reinterpret_cast<const uint8_t*>(s->m_pFrame));
        } else if (e.m_lKind == kSaveQueuedCall) {
            frames.push_back(reinterpret_cast<const uint8_t*>(reinterpret_cast<const ScriptQueuedCall*>(e.m_pBlock)->m_pFrame));
        }
    }
    std::vector<uint32_t> order;
    for (uint32_t i = 1; i < entries.size(); ++i) {
        if (entries[i].m_lKind != kSaveInterior)
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].m_pBlock < entries[b].m_pBlock; });
    std::vector<const uint8_t*> seen;
    for (const uint8_t* top : frames) {
        for (auto* f = reinterpret_cast<const ScriptFrame*>(top); f; f = f->m_pCaller) {
            seen.push_back(reinterpret_cast<const uint8_t*>(f));
            if (!f->m_pCaller && fixer.Owned(IndexOfBlock(entries, order, f)))
                return false;
        }
    }
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

ScriptThreadInfo* InfoOfThread(ZScheduledEvent* thread)
{
    return thread ? static_cast<ScriptThreadInfo*>(thread->m_pThreadState) : nullptr;
}

int32_t SleepTicks(float seconds)
{
    return seconds < 0.0f ? ZScheduledEvent::kStopped : static_cast<int32_t>(seconds * 1024.0f);
}

int32_t FrameTimeNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// A thread record's priority word and sleep (scriptsave.h) name a place the scheduler can hold:
// a priority of 0-15, a known list with a turn in it, and a sleep that list's entries can have
// (an entry filed in a run list is runnable at that list's priority, one of the next frame's
// waits for it, a sleeper's time left is at least 0; any time left wakes within the clock's range).
bool PlaceIsWhole(uint32_t word, float sleep)
{
    if ((word & kSaveThreadPriorityMask) > 15 || !std::isfinite(sleep) || sleep > 1.0e6f)
        return false;
    // However it is filed, a thread with time left waits it out from this clock.
    if (sleep > 0.0f && int64_t{FrameTimeNow()} + SleepTicks(sleep) > INT32_MAX)
        return false;
    const uint32_t list = word >> kSaveThreadListShift & kSaveThreadListMask;
    if (list == 0)
        return true;
    if (list > kSaveThreadListSleepers || (word >> kSaveThreadTurnShift) == 0)
        return false;
    if (word & kSaveThreadPending)
        return true;
    if (list == kSaveThreadListSleepers)
        return sleep >= 0.0f;
    return sleep == 0.0f && (list == kSaveThreadListNextFrame || list - 1 == (word & kSaveThreadPriorityMask));
}

// Gives a loaded thread its priority and sleep and files it where its record says the saving run
// had it: into the same list, behind the threads of this load that stood ahead of it there, so
// the threads take their turns, wake and are filed anew in the order they would have unsaved. A
// thread in no list is filed by its state (a sleeper from the saving frame's clock, which the
// image restored before the scripts). Without a scheduler the thread only takes its values.
void PlaceThread(ZScheduledEvent* t, uint32_t word, float sleep)
{
    const unsigned priority = word & kSaveThreadPriorityMask;
    ZScheduledUpdate* scheduler = ZScheduledUpdate::s_pScheduler;
    if (!scheduler) {
        t->SetPriority(priority);
        t->Sleep(sleep);
        return;
    }
    const uint32_t list = word >> kSaveThreadListShift & kSaveThreadListMask;
    const bool pending = list == 0 || (word & kSaveThreadPending);
    t->m_lFlags = (t->m_lFlags & ~(ZScheduledEvent::kPriorityMask | ZScheduledEvent::kPending)) | priority |
                  (pending ? ZScheduledEvent::kPending : 0u);
    t->m_tSleep = SleepTicks(sleep);
    if (list == 0) {
        scheduler->PutAt(t, ZScheduledUpdate::kNoList, 0, nullptr);
        return;
    }
    const int into = static_cast<int>(list) - 1;
    if (!pending && into == ZScheduledUpdate::kNextFrameList)
        t->m_tSleep = ZScheduledEvent::kNextFrame;
    else if (!pending && into == ZScheduledUpdate::kSleepList)
        t->m_tSleep += FrameTimeNow();
    const uint32_t turn = word >> kSaveThreadTurnShift;
    s_pTable->m_Turns[t] = turn;
    scheduler->PutAt(t, into, turn, &LoadedTurn);
    s_pTable->m_bPlaced = true;
    s_pTable->m_bSleeperChanged = (word & kSaveThreadSleeperChanged) != 0;
    if (into < ZScheduledUpdate::kPriorities && (word & kSaveThreadPriorityChange))
        s_pTable->m_abPriorityChange[into] = true;
}

}  // namespace

bool ScriptLoadTable(IScriptSaveSource& source)
{
    ScriptLoadForget();
    const uint32_t heap = ScriptHeapBytes();
    if (!ScriptEngine::GetScriptBaseAddress() || heap == 0) {
        Refuse("no level module is attached");
        return false;
    }
    uint32_t count = 0;
    if (!source.Get(&count, 4)) {
        Refuse("the stream ends before its table");
        return false;
    }
    if (count == 0 || count > heap / 8 + 1 || count > kMaxLoadEntries) {
        Refuse("a table of %u entries for a script heap of %u bytes", count, heap);
        return false;
    }
    auto* table = new SLoadTable;
    std::vector<SLoadEntry>& entries = table->m_aEntries;
    entries.resize(count);
    uint64_t total = 0;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint8_t row[16];
        if (!source.Get(row, sizeof row)) {
            Refuse("the stream ends in its table, at entry %u of %u", i, count);
            ok = false;
            break;
        }
        SLoadEntry& e = entries[i];
        std::memcpy(&e.m_lSize, row, 4);
        std::memcpy(&e.m_lKind, row + 4, 4);
        std::memcpy(&e.m_lExtra, row + 8, 8);
        e.m_pBlock = nullptr;
        e.m_bBound = false;
        if ((i == 0) != (e.m_lKind == kSaveNull) || e.m_lKind > kSaveInterior) {
            Refuse("entry %u has kind %u", i, e.m_lKind);
            ok = false;
        } else if (i == 0) {
            if (e.m_lSize != 0 || e.m_lExtra != 0) {
                Refuse("its null entry is not empty");
                ok = false;
            }
        } else if (e.m_lKind != kSaveInterior) {
            total += e.m_lSize;
            if (e.m_lSize > heap || total > heap) {
                Refuse("entry %u: %u bytes that the script heap of %u bytes cannot hold", i, e.m_lSize, heap);
                ok = false;
            } else if (!SizeFits(e.m_lKind, e.m_lSize)) {
                Refuse("entry %u: %u bytes for a block of kind %u", i, e.m_lSize, e.m_lKind);
                ok = false;
            } else if (e.m_lExtra != 0 && e.m_lKind != kSaveFrame && e.m_lKind != kSaveInstanceVars &&
                       e.m_lKind != kSaveStateVars) {
                Refuse("entry %u: kind %u with an extra value", i, e.m_lKind);
                ok = false;
            } else if (e.m_lExtra > 0xFFFFFFFFu) {
                Refuse("entry %u: the module offset %llx", i, static_cast<unsigned long long>(e.m_lExtra));
                ok = false;
            }
        }
    }
    // Interior pointers: their owner is a block before or after them, not another interior one.
    for (uint32_t i = 1; i < count && ok; ++i) {
        const SLoadEntry& e = entries[i];
        if (e.m_lKind != kSaveInterior)
            continue;
        if (e.m_lExtra == 0 || e.m_lExtra >= count || entries[e.m_lExtra].m_lKind == kSaveInterior) {
            Refuse("entry %u: an interior pointer into entry %llu", i, static_cast<unsigned long long>(e.m_lExtra));
            ok = false;
        } else if (e.m_lSize >= entries[e.m_lExtra].m_lSize) {
            Refuse("entry %u: offset %u past the %u bytes of entry %llu", i, e.m_lSize, entries[e.m_lExtra].m_lSize,
                   static_cast<unsigned long long>(e.m_lExtra));
            ok = false;
        }
    }
    for (uint32_t i = 1; i < count && ok; ++i) {
        SLoadEntry& e = entries[i];
        if (e.m_lKind == kSaveInterior)
            continue;
        e.m_pBlock = static_cast<uint8_t*>(ScriptAllocNM(e.m_lSize));
        if (!e.m_pBlock) {
            Refuse("no script memory for entry %u of %u bytes", i, e.m_lSize);
            ok = false;
        }
    }
    for (uint32_t i = 1; i < count && ok; ++i) {
        SLoadEntry& e = entries[i];
        if (e.m_lKind != kSaveInterior && !source.Get(e.m_pBlock, e.m_lSize)) {
            Refuse("the stream ends in the bytes of entry %u", i);
            ok = false;
        }
    }
    if (ok) {
        SFixer fixer(entries);
        for (uint32_t i = 1; i < count && !fixer.Bad(); ++i)
            fixer.Fix(i);
        ok = !fixer.Bad();
        for (uint32_t i = 1; ok && i < count; ++i)
            entries[i].m_bBound = entries[i].m_lKind == kSaveState && fixer.Owned(i);
        if (ok && !ChainsEnd(entries)) {
            Refuse("its links run in a loop");
            ok = false;
        } else if (ok && !ListsHold(entries, fixer)) {
            Refuse("its queued calls, queued messages or frame chains are not linked as kept");
            ok = false;
        }
    }
    // The statics come whole or not at all.
    std::vector<std::pair<uint8_t*, std::vector<uint8_t>>> statics;
    _SCRIPTCREATOR** creators = ScriptEngine::GetSceneCreators();
    for (_SCRIPTCREATOR** c = creators ? creators + 1 : nullptr; ok && c && *c; ++c) {
        ScriptForEachStaticRow(*c, [&](uint8_t* data, uint32_t size) {
            if (!ScriptEngine::IsScriptCode(data) || !ScriptEngine::IsScriptCode(data + (size ? size - 1 : 0))) {
                Refuse("a static of %s lies outside the module's data", (*c)->m_pName ? (*c)->m_pName : "?");
                ok = false;
                return false;
            }
            statics.emplace_back(data, std::vector<uint8_t>(size));
            if (size && !source.Get(statics.back().second.data(), size)) {
                Refuse("the stream ends in the statics of %s", (*c)->m_pName ? (*c)->m_pName : "?");
                ok = false;
            }
            return ok;
        });
    }
    if (!ok) {
        FreeBlocks(entries);
        delete table;
        return false;
    }
    for (auto& s : statics)
        std::memcpy(s.first, s.second.data(), s.second.size());
    s_pTable = table;
    return true;
}

bool ScriptLoadThreads(ZScriptC& event, IScriptSaveSource& source)
{
    if (!s_pTable) {
        Refuse("threads come without a table");
        return false;
    }
    std::vector<SLoadEntry>& entries = s_pTable->m_aEntries;
    uint32_t count = 0;
    if (!source.Get(&count, 4)) {
        Refuse("the stream ends before the threads of a script event");
        return false;
    }
    if (count > kMaxLoadThreads) {
        Refuse("a script event of %u threads", count);
        return false;
    }
    struct SRecord {
        _ScriptState* m_pRoot;
        _ScriptState* m_pCurrent;
        uint32_t m_lPriority;
        float m_fSleep;
        uint64_t m_lRootIndex;
    };
    std::vector<SRecord> records(count);
    SFixer fixer(entries);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t row[24];
        if (!source.Get(row, sizeof row)) {
            Refuse("the stream ends in thread %u of %u", i, count);
            return false;
        }
        SRecord& r = records[i];
        std::memcpy(&r.m_lRootIndex, row, 8);
        r.m_pRoot = reinterpret_cast<_ScriptState*>(fixer.Block(r.m_lRootIndex, kSaveState, 0));
        r.m_pCurrent = reinterpret_cast<_ScriptState*>(fixer.Block(SFixer::Get64(row + 8), kSaveState, 0));
        std::memcpy(&r.m_lPriority, row + 16, 4);
        std::memcpy(&r.m_fSleep, row + 20, 4);
        if (fixer.Bad())
            return false;
        // The current state is the root or a state of its alien chain: the thread frees no other.
        bool inChain = false;
        for (const _ScriptState* s = r.m_pRoot; s && !inChain; s = s->m_pAlien)
            inChain = s == r.m_pCurrent;
        if (!r.m_pRoot || !inChain || !PlaceIsWhole(r.m_lPriority, r.m_fSleep) || entries[r.m_lRootIndex].m_bBound) {
            Refuse("thread %u of a script event cannot be taken", i);
            return false;
        }
        // A thread's root state is made with the state variables its class declares; its
        // states use them unchecked.
        if (r.m_pRoot->m_pClass->m_lStateSize && !r.m_pRoot->m_pStateVars) {
            Refuse("thread %u of a script event has no state variables", i);
            return false;
        }
        auto owner = s_pTable->m_IvOwners.find(r.m_pRoot->m_pInstanceVars);
        if (owner != s_pTable->m_IvOwners.end() && owner->second != &event) {
            Refuse("thread %u of a script event shares another event's variables", i);
            return false;
        }
        for (uint32_t j = 0; j < i; ++j) {
            if (records[j].m_lRootIndex == r.m_lRootIndex) {
                Refuse("thread %u of a script event repeats a root state", i);
                return false;
            }
        }
    }
    std::vector<ScriptThreadInfo*> infos(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        infos[i] = static_cast<ScriptThreadInfo*>(ScriptAllocNM(sizeof(ScriptThreadInfo)));
        if (!infos[i]) {
            for (ScriptThreadInfo* info : infos)
                ScriptFreeNM(info);
            Refuse("no script memory for the info of thread %u", i);
            return false;
        }
    }
    // The threads: the event's own ring first, forks for the rest.
    std::vector<ZScheduledEvent*> threads;
    if (ZScheduledEvent* t = event.m_pScheduled) {
        do {
            threads.push_back(t);
            t = t->GetNextThread();
        } while (t && t != event.m_pScheduled);
    }
    while (count > 0 && threads.size() < count) {
        ZScheduledEvent* fork = threads.empty() ? nullptr : threads.back()->Fork();
        if (!fork) {
            for (ScriptThreadInfo* info : infos)
                ScriptFreeNM(info);
            Refuse("no thread for a script event's thread %u", static_cast<unsigned>(threads.size()));
            return false;
        }
        threads.push_back(fork);
    }
    // The scene's own scripts give way.
    for (ZScheduledEvent* t : threads) {
        ScriptThreadInfo* info = InfoOfThread(t);
        t->m_pThreadState = nullptr;
        if (info)
            event.FreeThread(info);
    }
    if (event.m_pInfo)
        event.FreeThread(event.m_pInfo);
    event.m_pInfo = nullptr;
    for (size_t i = 0; i < threads.size(); ++i) {
        ZScheduledEvent* t = threads[i];
        if (i >= count) {
            t->Sleep(-1.0f);
            continue;
        }
        const SRecord& r = records[i];
        infos[i]->m_pRoot = r.m_pRoot;
        infos[i]->m_pCurrent = r.m_pCurrent;
        entries[r.m_lRootIndex].m_bBound = true;
        if (r.m_pRoot->m_pInstanceVars)
            s_pTable->m_IvOwners[r.m_pRoot->m_pInstanceVars] = &event;
        for (_ScriptState* s = r.m_pRoot; s; s = s->m_pAlien)
            s->m_pThread = static_cast<ZScheduledScript*>(t);
        r.m_pCurrent->m_pThread = static_cast<ZScheduledScript*>(t);
        t->m_pThreadState = infos[i];
        PlaceThread(t, r.m_lPriority, r.m_fSleep);
    }
    event.m_pInfo = count ? infos[0] : nullptr;
    // The marks are the saving run's once any thread came with its place: they decide whether
    // the next wake-up files the pending entries where they stand.
    if (s_pTable->m_bPlaced) {
        ZScheduledUpdate::s_bSleeperChanged = s_pTable->m_bSleeperChanged;
        for (int p = 0; p < ZScheduledUpdate::kPriorities; ++p)
            ZScheduledUpdate::s_bPriorityChange[p] = s_pTable->m_abPriorityChange[p];
    }
    return true;
}

bool ScriptLoadHasTable()
{
    return s_pTable != nullptr;
}

void ScriptLoadForget()
{
    delete s_pTable;
    s_pTable = nullptr;
}

uint32_t ScriptLoadPass()
{
    return s_lLoadPass;
}

void ScriptLoadNewPass()
{
    ++s_lLoadPass;
    ScriptLoadForget();
}
