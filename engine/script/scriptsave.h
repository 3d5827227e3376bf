// Script state in saves. Every script event takes part in a save through its hooks: PreSaveGame
// collects the script heap blocks reachable from its threads into one table shared by all script
// events of the pass; the first PostSave of the pass writes the table, the blocks in save form and
// the module's statics; every PostSave writes its own threads. Loading reverses it: the first
// script event of a load pass reads the table and rebuilds every block at a new address, each
// event then rebuilds its threads.
//
// Stream (little-endian, fields without names, in this order):
//   u32 N; N entries {u32 size (kind 9: the offset), u32 kind, u64 extra (kind 9: the owning
//   entry's index, else a module data offset or 0)}; the bytes of every entry whose kind is not
//   9, in save form; the statics of kind 0 of each class of the creator list; then per event:
//   u32 T; T records {u64 root state index, u64 current state index, u32 priority word, f32 sleep}.
// The priority word holds the priority in its low byte and above it the thread's place in the
// scheduler (kSaveThread* below), so that a load files every thread where the saving run had it
// and the threads take their turns in the order they would have taken them unsaved.
// Entry 0 is the null entry: index 0 stands for a null pointer. Module data addresses are kept as
// ScriptEngine::GetOffsetInScriptCode gives them (bit 31 set, or 0xFFFFFFFF for the fork-free
// descriptor), heap pointers as indices, interior pointers as indices of kind 9 entries.
//
// Everything read is outside data: the loader bounds every count, size, index and offset, and a
// stream it cannot take whole (a kind the writer never makes, a short stream, no memory) is
// refused whole with one log line, never half restored. Main thread only.
#pragma once

#include <cstdint>

class ZScriptC;
class ZScheduledEvent;

// Entry kinds of the save table.
enum EScriptSaveKind : uint32_t {
    kSaveNull = 0,
    kSaveFrame = 1,
    kSaveState = 2,
    kSaveInstanceVars = 3,
    kSaveStateVars = 4,
    kSaveText = 5,
    kSaveQueuedCall = 6,
    kSaveCodeArray = 7,
    kSaveMessage = 8,
    kSaveInterior = 9,
};

// A thread record's priority word. Bits 0-7: the priority (0-15). Bits 8-12: the list that holds
// the thread (0 none: stopped; 1-16 the run list of priority 0-15; 17 the next frame's; 18 the
// sleepers). Bit 13: the thread waits to be filed anew (pending). Bit 14: the scheduler's mark
// that sleepers changed; bit 15: the mark that its run list holds a changed priority (both say
// whether the next wake-up files the pending entries). Bits 16-31: its turn in its list, 1 + the
// threads of this save ahead of it from the front (0 in no list); threads the save does not hold
// are not counted. A sleep with the pending bit is the
// relative time Sleep gave; without it, the time left.
inline constexpr uint32_t kSaveThreadPriorityMask = 0xFFu;
inline constexpr uint32_t kSaveThreadListShift = 8;
inline constexpr uint32_t kSaveThreadListMask = 0x1Fu;
inline constexpr uint32_t kSaveThreadListNextFrame = 17;
inline constexpr uint32_t kSaveThreadListSleepers = 18;
inline constexpr uint32_t kSaveThreadPending = 1u << 13;
inline constexpr uint32_t kSaveThreadSleeperChanged = 1u << 14;
inline constexpr uint32_t kSaveThreadPriorityChange = 1u << 15;
inline constexpr uint32_t kSaveThreadTurnShift = 16;

// Where the writer's bytes go and the loader's come from.
class IScriptSaveSink {
public:
    virtual void Put(const void* data, uint32_t size) = 0;

protected:
    ~IScriptSaveSink() = default;
};
class IScriptSaveSource {
public:
    // False when the bytes are not there (the stream ended or failed).
    virtual bool Get(void* data, uint32_t size) = 0;

protected:
    ~IScriptSaveSource() = default;
};

// Writer. A pass begins at the first PreSaveGame (a pass left open by a save that never reached
// its PostSaves is dropped then); the last PostSave of the pass ends it.
void ScriptSavePrepare(ZScriptC& event);
void ScriptSaveWrite(ZScriptC& event, IScriptSaveSink& sink);
// The entries of the pass being written (for tests): count, and the kind of one.
uint32_t ScriptSaveEntryCount();
uint32_t ScriptSaveEntryKind(uint32_t index);

// Loader. ScriptLoadTable reads items 1-4 (the table, the blocks, the statics); each event then
// reads its threads with ScriptLoadThreads. False (logged once, nothing of the event changed)
// when the stream cannot be taken.
bool ScriptLoadTable(IScriptSaveSource& source);
bool ScriptLoadThreads(ZScriptC& event, IScriptSaveSource& source);
// True while a table read by ScriptLoadTable is kept.
bool ScriptLoadHasTable();
// Frees the loader's entry table (the rebuilt blocks stay with their scripts).
void ScriptLoadForget();

// The load pass of the engine save image: a new pass begins when the first script event that
// already took part in the previous pass reads again (the image applied a second time).
uint32_t ScriptLoadPass();
void ScriptLoadNewPass();
