// The script save writer: the table of heap blocks reachable from the script events' threads, in
// discovery order, and its stream. Blocks are written from a copy turned into save form, so the
// running scripts are never touched.
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptsave.h"
#include "engine/script/scriptsavemaps.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// One row of the save table. Its position in SSavePass::m_aEntries is the number that replaces a
// pointer to its block in the stream. An interior entry (kind 9) points into another entry's block
// and owns no bytes itself.
struct SSaveEntry {
    uint8_t* m_pBlock;
    uint32_t m_lSize;   // kind 9: the offset in the owner
    uint32_t m_lKind;
    const void* m_pExtra;  // module data (map or controller), or null
    uint32_t m_lOwner;     // kind 9
};

// A queued message's links (the body follows them).
struct SSavedMessage {
    void* m_pFirstOrLast;
    void* m_pNext;
};

// Lives from the first ScriptSavePrepare to the ScriptSaveWrite that brings m_iEvents down to
// zero. The table is shared by the events of the pass, so a block reached from two of them gets
// one entry.
struct SSavePass {
    // Entry 0 is a null row pushed when the pass begins, which lets index 0 mean both a null
    // pointer and a block that is not in the table.
    std::vector<SSaveEntry> m_aEntries;
    std::unordered_map<const void*, uint32_t> m_Index;
    // Kept apart from m_Index because an interior pointer may equal the start address of a block.
    // In one map the two entries would overwrite each other.
    std::unordered_map<const void*, uint32_t> m_Interior;
    // Events prepared but not yet written.
    int m_iEvents = 0;
    bool m_bWritten = false;
    // The root states of the threads of the event being prepared.
    std::vector<const _ScriptState*> m_aRoots;
    // The threads of every event prepared in this pass: the ones whose records it writes.
    std::unordered_set<const ZScheduledEvent*> m_Threads;
};

// Null outside a pass. Find, Add and the Prepare and Convert functions dereference it without a
// test, so they may run only while a pass is open.
SSavePass* s_pPass = nullptr;
// True once a table was written since the last pass began: an event that saves without having
// taken part then writes its threads only.
bool s_bTableWritten = false;

ScriptThreadInfo* InfoOf(ZScheduledEvent* thread)
{
    return thread ? static_cast<ScriptThreadInfo*>(thread->m_pThreadState) : nullptr;
}

// The thread that holds the event's own info (the instance's first thread); the event's
// current thread when none of the ring does.
ZScheduledEvent* SaveInstanceThread(ZScriptC& event)
{
    // The event must have a current thread here, since the loop reads t before testing it.
    // ForEachThread handles the null case before calling.
    ZScheduledEvent* t = event.m_pScheduled;
    do {
        if (event.m_pInfo && InfoOf(t) == event.m_pInfo)
            return t;
        t = t->GetNextThread();
    } while (t && t != event.m_pScheduled);
    return event.m_pScheduled;
}

// The event's threads with a script, around the ring from the one holding the event's own info:
// a load gives the first record's thread that info, so the order may not hang on which thread
// happened to run last.
template <class F>
void ForEachThread(ZScriptC& event, F&& f)
{
    // An event without a scheduled thread can still own a script. The callback then receives a
    // null thread, so each callback has to test t before using it.
    if (!event.m_pScheduled) {
        if (event.m_pInfo)
            f(static_cast<ZScheduledEvent*>(nullptr), event.m_pInfo);
        return;
    }
    ZScheduledEvent* first = SaveInstanceThread(event);
    ZScheduledEvent* t = first;
    do {
        if (ScriptThreadInfo* info = InfoOf(t))
            f(t, info);
        t = t->GetNextThread();
    } while (t && t != first);
}

// Returns 0 when p starts no block in the table. Interior entries are not found here, as they live
// in m_Interior.
uint32_t Find(const void* p)
{
    auto it = s_pPass->m_Index.find(p);
    return it == s_pPass->m_Index.end() ? 0 : it->second;
}

// Does not look for duplicates: callers test Find first, or a second entry would take over the
// address in m_Index. The push may move the vector, so a reference to an entry must not be held
// across a call.
uint32_t Add(void* block, uint32_t size, uint32_t kind, const void* extra)
{
    uint32_t index = static_cast<uint32_t>(s_pPass->m_aEntries.size());
    s_pPass->m_aEntries.push_back({static_cast<uint8_t*>(block), size, kind, extra, 0});
    s_pPass->m_Index[block] = index;
    return index;
}

const uint16_t* MapOf(const _FUNCTIONCONTROLLER* function)
{
    if (!function || function == g_pForkStateFree || !ScriptEngine::IsScriptCode(function))
        return nullptr;
    return function->m_pPointerMap;
}

// States lead to frames, and the maps of frames lead back to states, so these functions call each
// other. Each adds its block to the table before following links, which ends the recursion on
// cycles.
void PrepareState(_ScriptState* state);
void PrepareFrame(uint8_t* frame);

// The block (already in the table) that holds p, or 0.
uint32_t OwnerOf(const uint8_t* p, uint32_t hint)
{
    // The block being scanned is tried first, which spares the linear search when a pair points
    // into its own block.
    const SSaveEntry& own = s_pPass->m_aEntries[hint];
    if (p >= own.m_pBlock && p < own.m_pBlock + own.m_lSize)
        return hint;
    for (uint32_t i = 1; i < s_pPass->m_aEntries.size(); ++i) {
        const SSaveEntry& e = s_pPass->m_aEntries[i];
        if (e.m_lKind != kSaveInterior && p >= e.m_pBlock && p < e.m_pBlock + e.m_lSize)
            return i;
    }
    return 0;
}

// The blocks a map names in the block of entry `index`.
void PrepareMapped(uint32_t index, const uint16_t* map)
{
    ScriptWalkMap(map, [&](uint16_t kind, uint16_t first, uint16_t end) {
        // Block and size are fetched again by index for each map entry, because the work done for
        // an earlier one may have grown m_aEntries and moved its rows.
        uint8_t* block = s_pPass->m_aEntries[index].m_pBlock;
        uint32_t size = s_pPass->m_aEntries[index].m_lSize;
        if (first % 8 != 0)
            return true;
        // The cast loses nothing: it is reached only when size is below end, which already fits 16
        // bits.
        if (end > size)
            end = static_cast<uint16_t>(size);
        if (kind == kMapTransition) {
            if (first + sizeof(ScriptTransitionFrame) > size)
                return true;
            auto* t = reinterpret_cast<ScriptTransitionFrame*>(block + first);
            // A transition at offset 0 shares its header with the frame that contains it, and
            // PrepareFrame has already followed those links. At other offsets the header has its
            // own callee and caller.
            if (first != 0) {
                PrepareFrame(t->m_Header.m_pCallee);
                PrepareFrame(reinterpret_cast<uint8_t*>(t->m_Header.m_pCaller));
            }
            if (t->m_ppEnter && !Find(t->m_ppEnter))
                Add(t->m_ppEnter, ScriptHeapBlockSize(t->m_ppEnter), kSaveCodeArray, nullptr);
            return true;
        }
        const uint32_t step = kind == kMapPairs ? 16 : 8;
        // The end is exclusive and a partial step is dropped. An entry from 24 to 40 visits words
        // 24 and 32; a pairs entry from 32 to 64 reads the pointers at 40 and 56.
        for (uint32_t at = first; at + step <= end; at += step) {
            uint8_t* p;
            std::memcpy(&p, block + at + (kind == kMapPairs ? 8 : 0), 8);
            if (!p)
                continue;
            // A pointer into module data needs no entry, since Code turns it into an offset. The
            // size of a text comes from its length plus the terminator.
            if (kind == kMapCodeOrText && !ScriptEngine::IsScriptCode(p) && !Find(p)) {
                Add(p, static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(p)) + 1), kSaveText, nullptr);
            } else if (kind == kMapState) {
                // Only root states of the event being prepared are followed, so a pointer to some
                // other state does not pull that state into the table. If nothing else adds it,
                // ConvertMapped writes 0 for it.
                for (const _ScriptState* root : s_pPass->m_aRoots) {
                    if (root == reinterpret_cast<_ScriptState*>(p))
                        PrepareState(reinterpret_cast<_ScriptState*>(p));
                }
            } else if (kind == kMapPairs && !s_pPass->m_Interior.count(p)) {
                uint32_t owner = OwnerOf(p, index);
                if (owner) {
                    // The size field carries the offset in the owner: for a block at 0x1000, a
                    // pointer 0x1028 is stored as 40 with the owner's index. Pairs that hold the
                    // same address share one entry.
                    uint32_t i = static_cast<uint32_t>(s_pPass->m_aEntries.size());
                    s_pPass->m_aEntries.push_back(
                        {p, static_cast<uint32_t>(p - s_pPass->m_aEntries[owner].m_pBlock), kSaveInterior, nullptr, owner});
                    s_pPass->m_Interior[p] = i;
                }
            }
        }
        return true;
    });
}

void PrepareFrame(uint8_t* block)
{
    if (!block || Find(block))
        return;
    auto* frame = reinterpret_cast<ScriptFrame*>(block);
    const uint16_t* map = MapOf(frame->m_pFunction);
    // The map is kept in m_pExtra, so ConvertBlock uses the same map that was walked here and
    // WriteTable can store its code offset in the row.
    uint32_t index = Add(block, ScriptHeapBlockSize(block), kSaveFrame, map);
    PrepareFrame(frame->m_pCallee);
    PrepareFrame(reinterpret_cast<uint8_t*>(frame->m_pCaller));
    PrepareMapped(index, map);
}

// The controller is kept as m_pExtra, and ConvertBlock walks the chain from it again. Both walks
// must visit the same maps, or pointers would be converted whose blocks were never collected.
void PrepareVars(uint8_t* block, uint32_t kind, const _STATECONTROLLER* controller)
{
    if (!block || Find(block))
        return;
    uint32_t index = Add(block, ScriptHeapBlockSize(block), kind, controller);
    ScriptWalkControllerMaps(controller, kind == kSaveStateVars, [&](const uint16_t* map) {
        PrepareMapped(index, map);
        return true;
    });
}

void PrepareState(_ScriptState* state)
{
    if (!state || Find(state))
        return;
    Add(state, sizeof(_ScriptState), kSaveState, nullptr);
    PrepareState(state->m_pAlien);
    PrepareFrame(state->m_pFrame);
    // Stops at the first call already in the table, which also ends a circular list. The last call
    // may then not have been reached, so it gets its own check below.
    for (auto* call = static_cast<ScriptQueuedCall*>(state->m_pFirstCall); call && !Find(call); call = call->m_pNext) {
        Add(call, sizeof(ScriptQueuedCall), kSaveQueuedCall, nullptr);
        PrepareFrame(reinterpret_cast<uint8_t*>(call->m_pFrame));
    }
    if (state->m_pLastCall && !Find(state->m_pLastCall)) {
        auto* call = static_cast<ScriptQueuedCall*>(state->m_pLastCall);
        Add(call, sizeof(ScriptQueuedCall), kSaveQueuedCall, nullptr);
        PrepareFrame(reinterpret_cast<uint8_t*>(call->m_pFrame));
    }
    for (auto* m = static_cast<SSavedMessage*>(state->m_pFirstMessage); m && !Find(m);
         m = static_cast<SSavedMessage*>(m->m_pNext))
        Add(m, ScriptHeapBlockSize(m), kSaveMessage, nullptr);
    PrepareVars(state->m_pStateVars, kSaveStateVars, state->m_pCurrent);
    // The class pointer is tested against module data before its root state is read. Instance
    // variables are mapped from that root up the parent chain, state variables from the current
    // state.
    const _STATECONTROLLER* root = state->m_pClass && ScriptEngine::IsScriptCode(state->m_pClass)
                                       ? state->m_pClass->m_pRootState
                                       : nullptr;
    PrepareVars(state->m_pInstanceVars, kSaveInstanceVars, root);
}

// Save-form words.
uint64_t Index(const void* p)
{
    // A pointer whose block was not collected becomes 0, the same as null.
    return p ? Find(p) : 0;
}
// Null and g_pForkStateFree go to GetOffsetInScriptCode as they are. Any other pointer outside the
// module data becomes 0.
uint64_t Code(const void* p)
{
    if (p && p != g_pForkStateFree && !ScriptEngine::IsScriptCode(p))
        return 0;
    return ScriptEngine::GetOffsetInScriptCode(p);
}
void Put64(uint8_t* at, uint64_t value)
{
    std::memcpy(at, &value, 8);
}
uint8_t* Word(uint8_t* copy, uint32_t at)
{
    uint8_t* p;
    std::memcpy(&p, copy + at, 8);
    return p;
}

// Turns the pointers of the transition at byte `at` into save form. The literal offsets belong to
// the fields read beside them and must follow any layout change of ScriptTransitionFrame. With
// header false the first three words are left for ConvertBlock to fill.
void ConvertTransition(uint8_t* copy, uint32_t at, bool header)
{
    auto* t = reinterpret_cast<ScriptTransitionFrame*>(copy + at);
    if (header) {
        Put64(copy + at, Code(t->m_Header.m_pFunction));
        Put64(copy + at + 8, Index(t->m_Header.m_pCallee));
        Put64(copy + at + 16, Index(t->m_Header.m_pCaller));
    }
    Put64(copy + at + 32, Index(t->m_ppEnter));
    Put64(copy + at + 48, Code(t->m_pTarget));
    Put64(copy + at + 56, Code(t->m_pLeft));
}

// `done` marks the words already in save form (maps of a controller chain may name a word twice).
void ConvertMapped(uint8_t* copy, uint32_t size, const uint16_t* map, std::vector<uint8_t>& done)
{
    // Applies the same alignment skip and end clamp as PrepareMapped, so both functions handle the
    // same words. A word must be converted once only: an index 5 taken for a pointer would be
    // looked up as address 5 and become 0.
    ScriptWalkMap(map, [&](uint16_t kind, uint16_t first, uint16_t end) {
        if (first % 8 != 0)
            return true;
        if (end > size)
            end = static_cast<uint16_t>(size);
        if (kind == kMapTransition) {
            // The word at offset 32, m_ppEnter, stands for the whole record in this test. For a
            // transition at 128 that is word 20, and words 16 to 23 are then marked. The size test
            // comes first and keeps these positions inside `done`.
            if ( first + sizeof(ScriptTransitionFrame) <= size && !done[first / 8 + 4]) {
                ConvertTransition(copy, first, first != 0);
                for (uint32_t w = first / 8; w < first / 8 + 8; ++w)
                    done[w] = 1;
            }
            return true;
        }
        const uint32_t step = kind == kMapPairs ? 16 : 8;
        for (uint32_t at = first; at + step <= end; at += step) {
            uint32_t word = at + (kind == kMapPairs ? 8 : 0);
            if (done[word / 8])
                continue;
            done[word / 8] = 1;
            uint8_t* p = Word(copy, word);
            uint64_t value = 0;
            if (!p) {
                value = 0;
            } else if (kind == kMapCodeOrText) {
                value = ScriptEngine::IsScriptCode(p) ? Code(p) : Index(p);
            } else if (kind == kMapState) {
                uint32_t i = Find(p);
                // The kind is checked too, so a state word never receives the index of an entry
                // that is not a state.
                value = i && s_pPass->m_aEntries[i].m_lKind == kSaveState ? i : 0;
            } else if (kind == kMapPairs) {
                auto it = s_pPass->m_Interior.find(p);
                value = it == s_pPass->m_Interior.end() ? 0 : it->second;
            } else {
                value = Code(p);
            }
            Put64(copy + word, value);
        }
        return true;
    });
}

void ConvertBlock(const SSaveEntry& e, uint8_t* copy)
{
    // One flag for each 8-byte word, plus one spare so the vector is never empty.
    std::vector<uint8_t> done(e.m_lSize / 8 + 1, 0);
    switch (e.m_lKind) {
    case kSaveFrame: {
        auto* f = reinterpret_cast<ScriptFrame*>(copy);
        // Taken before ConvertMapped runs, because f points into the copy and a map may cover
        // these words. Writing them afterwards lets the header values win.
        uint64_t function = Code(f->m_pFunction), callee = Index(f->m_pCallee), caller = Index(f->m_pCaller);
        // The frame's map first: an embedded transition at 0 leaves the header to the frame.
        ConvertMapped(copy, e.m_lSize, static_cast<const uint16_t*>(e.m_pExtra), done);
        Put64(copy, function);
        Put64(copy + 8, callee);
        Put64(copy + 16, caller);
        break;
    }
    case kSaveState: {
        // The fields are read from a second copy, so overwriting words in `copy` cannot change a
        // pointer that is still to be converted. Words without a Put64 keep their values as they
        // stand.
        _ScriptState s;
        std::memcpy(&s, copy, sizeof s);
        Put64(copy + 0, Index(s.m_pInstanceVars));
        Put64(copy + 8, Code(s.m_pClass));
        Put64(copy + 24, Index(s.m_pFrame));
        Put64(copy + 32, Index(s.m_pStateVars));
        Put64(copy + 40, Code(s.m_pCurrent));
        Put64(copy + 48, Code(s.m_pPrevious));
        Put64(copy + 56, Code(s.m_pNext));
        Put64(copy + 72, Index(s.m_pFirstCall));
        Put64(copy + 80, Index(s.m_pLastCall));
        Put64(copy + 88, Code(s.m_pHandlerChain));
        Put64(copy + 96, Index(s.m_pAlien));
        Put64(copy + 104, Code(s.m_ppFunctions));
        Put64(copy + 112, 0);  // the thread is the loader's to give
        Put64(copy + 120, Index(s.m_pFirstMessage));
        break;
    }
    case kSaveInstanceVars:
    case kSaveStateVars:
        ScriptWalkControllerMaps(static_cast<const _STATECONTROLLER*>(e.m_pExtra), e.m_lKind == kSaveStateVars,
                                 [&](const uint16_t* map) {
                                     ConvertMapped(copy, e.m_lSize, map, done);
                                     return true;
                                 });
        break;
    case kSaveQueuedCall:
        Put64(copy, Index(Word(copy, 0)));
        Put64(copy + 16, Index(Word(copy, 16)));
        break;
    case kSaveCodeArray:
        for (uint32_t at = 0; at + 8 <= e.m_lSize; at += 8)
            Put64(copy + at, Code(Word(copy, at)));
        break;
    case kSaveMessage:
        // A message block too small for both links is written unchanged.
        if (e.m_lSize >= 16) {
            Put64(copy, Index(Word(copy, 0)));
            Put64(copy + 8, Index(Word(copy, 8)));
        }
        break;
    // Texts hold no pointers and are written as they are.
    default:
        break;
    }
}

// Leaves s_bTableWritten set, so an event that saves after the pass has ended writes its thread
// count without a second table.
void EndPass()
{
    delete s_pPass;
    s_pPass = nullptr;
}

template <class T>
void PutValue(IScriptSaveSink& sink, T value)
{
    sink.Put(&value, sizeof value);
}

// Writes the entry count, then a 16-byte row for each entry, then the block bodies in the same
// order, then the statics. Bodies carry no length of their own, so a reader depends on the rows to
// split them.
void WriteTable(IScriptSaveSink& sink)
{
    const auto& entries = s_pPass->m_aEntries;
    PutValue(sink, static_cast<uint32_t>(entries.size()));
    for (const SSaveEntry& e : entries) {
        uint8_t row[16];
        // The last 8 bytes of a row hold the owner's index for an interior entry, and for other
        // kinds the code offset of the map or controller.
        const uint64_t extra = e.m_lKind == kSaveInterior ? static_cast<uint64_t>(e.m_lOwner) : Code(e.m_pExtra);
        std::memcpy(row, &e.m_lSize, 4);
        std::memcpy(row + 4, &e.m_lKind, 4);
        std::memcpy(row + 8, &extra, 8);
        sink.Put(row, sizeof row);
    }
    std::vector<uint8_t> copy;
    for (const SSaveEntry& e : entries) {
        // The size of an interior entry is an offset, so no bytes follow for it.
        if (e.m_lKind == kSaveInterior || e.m_lKind == kSaveNull)
            continue;
        copy.assign(e.m_pBlock, e.m_pBlock + e.m_lSize);
        ConvertBlock(e, copy.data());
        sink.Put(copy.data(), e.m_lSize);
    }
    _SCRIPTCREATOR** creators = ScriptEngine::GetSceneCreators();
    for (_SCRIPTCREATOR** c = creators ? creators + 1 : nullptr; c && *c; ++c) {
        const auto* row = static_cast<const uint8_t*>((*c)->m_pStatics);
        // Each 16-byte row packs a kind in the low byte and a size in the upper 24 bits of its
        // first word, with the data pointer at byte 8. A word of 0x1000 is kind 0 with 16 bytes.
        // Kind 5 ends the list, and 4096 rows bound the walk.
        for (int n = 0; row && n < 4096; ++n, row += 16) {
            uint32_t word;
            std::memcpy(&word, row, 4);
            if ((word & 0xFF) == 5)
                break;
            const uint8_t* data;
            std::memcpy(&data, row + 8, 8);
            // Data is written raw, without a size or name, so the stream can be read back only by
            // walking the same rows in the same order with the same tests.
            if ((word & 0xFF) == 0 && data && (word >> 8) != 0 && ScriptEngine::IsScriptCode(data) &&
                ScriptEngine::IsScriptCode(data + (word >> 8) - 1))
                sink.Put(data, word >> 8);
        }
    }
}

// A thread this save writes. Only these count for a turn: a load puts back the same threads and
// no other, so a thread the save does not hold (a script left out of it) standing among them
// changes no turn, and a load followed by a save gives the same turns again.
bool IsSavedThread(const ZScheduledEvent* t)
{
    return t->m_pThreadState != nullptr && s_pPass && s_pPass->m_Threads.count(t) != 0;
}

// The thread's priority and its place in the scheduler (scriptsave.h).
uint32_t ThreadPriorityWord(const ZScheduledEvent* t)
{
    uint32_t word = t->GetPriority();
    const ZScheduledUpdate* scheduler = ZScheduledUpdate::s_pScheduler;
    if (!scheduler)
        return word;
    const ZScheduledUpdate::SPlace place = scheduler->PlaceOf(t, &IsSavedThread);
    // The list number is stored plus one, so list 0 becomes 1 and a zero field means the thread is
    // in no list. The turn keeps its low 16 bits: 65537 would be stored as 1.
    if (place.m_iList != ZScheduledUpdate::kNoList)
        word |= static_cast<uint32_t>(place.m_iList + 1) << kSaveThreadListShift |
                (place.m_lTurn & 0xFFFFu) << kSaveThreadTurnShift;
    if (place.m_bPending)
        word |= kSaveThreadPending;
    if (place.m_bSleeperChanged)
        word |= kSaveThreadSleeperChanged;
    if (place.m_bPriorityChange)
        word |= kSaveThreadPriorityChange;
    return word;
}

}  // namespace

// Call it for every event of a save before the first ScriptSaveWrite, because that write emits the
// table for all of them. A call after the table is written drops what is left of that pass and
// begins a new one.
void ScriptSavePrepare(ZScriptC& event)
{
    if (s_pPass && s_pPass->m_bWritten)
        EndPass();
    if (!s_pPass) {
        s_pPass = new SSavePass;
        s_bTableWritten = false;
        s_pPass->m_aEntries.push_back({nullptr, 0, kSaveNull, nullptr, 0});
    }
    s_pPass->m_aRoots.clear();
    // The roots of all threads are gathered before any state is prepared, since PrepareMapped
    // compares state pointers with the full list. m_Threads keeps growing across events, as turns
    // are counted among the threads of the whole pass.
    ForEachThread(event, [](ZScheduledEvent* t, ScriptThreadInfo* info) {
        s_pPass->m_aRoots.push_back(info->m_pRoot);
        if (t)
            s_pPass->m_Threads.insert(t);
    });
    ForEachThread(event, [](ZScheduledEvent*, ScriptThreadInfo* info) {
        PrepareState(info->m_pRoot);
        PrepareState(info->m_pCurrent);
    });
    ++s_pPass->m_iEvents;
}

// Call it once for each prepared event. The first call writes the shared table ahead of its thread
// records, later ones write records only, and the last one frees the pass.
void ScriptSaveWrite(ZScriptC& event, IScriptSaveSink& sink)
{
    if (!s_pPass) {
        // Saved without taking part in a pass: no threads (after an empty table when it comes
        // first).
        if (!s_bTableWritten) {
            const uint8_t empty[16] = {};
            // A count of 1 and a single zeroed row, the place of the null entry 0.
            PutValue(sink, uint32_t{1});
            sink.Put(empty, sizeof empty);
            s_bTableWritten = true;
        }
        PutValue(sink, uint32_t{0});
        return;
    }
    if (!s_pPass->m_bWritten) {
        WriteTable(sink);
        s_pPass->m_bWritten = true;
        s_bTableWritten = true;
    }
    struct SRecord {
        uint64_t m_lRoot, m_lCurrent;
        uint32_t m_lPriority;
        float m_fSleep;
    };
    // Collected first because the count precedes the records, and threads whose root is not in the
    // table are left out of it.
    std::vector<SRecord> records;
    ForEachThread(event, [&](ZScheduledEvent* t, ScriptThreadInfo* info) {
        uint32_t root = Find(info->m_pRoot), current = Find(info->m_pCurrent);
        // A current state that is not in the table falls back to the root, so a record does not
        // carry a current index of 0.
        if (root)
            records.push_back({root, current ? current : root, t ? ThreadPriorityWord(t) : 0u,
                               t ? t->GetSleepTimeLeft() : 0.0f});
    });
    PutValue(sink, static_cast<uint32_t>(records.size()));
    for (const SRecord& r : records) {
        uint8_t row[24];
        std::memcpy(row, &r.m_lRoot, 8);
        std::memcpy(row + 8, &r.m_lCurrent, 8);
        std::memcpy(row + 16, &r.m_lPriority, 4);
        std::memcpy(row + 20, &r.m_fSleep, 4);
        sink.Put(row, sizeof row);
    }
    if (--s_pPass->m_iEvents <= 0)
        EndPass();
}

// Counts the null entry too, so an open pass gives at least 1. Without a pass it is 0, which is
// also the case once the last event has been written.
uint32_t ScriptSaveEntryCount()
{
    return s_pPass ? static_cast<uint32_t>(s_pPass->m_aEntries.size()) : 0;
}

uint32_t ScriptSaveEntryKind(uint32_t index)
{
    return s_pPass && index < s_pPass->m_aEntries.size() ? s_pPass->m_aEntries[index].m_lKind : 0;
}
