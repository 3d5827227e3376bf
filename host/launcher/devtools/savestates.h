// Save states: developer snapshots of a running scene, the engine's own saved game (its control
// and data blocks, padded to the sizes the scene loader reads) with a text record naming the
// state's scene. Files: the record mc0/savestates/<name>.txt under the save root, the blocks the
// memory-card files savestates/<name>.control and savestates/<name>.data of card 0.
#pragma once

#include "engine/foundation/bytestream.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kDebugStateControlBytes = 25600;
constexpr uint32_t kDebugStateDataBytes = 689152;
constexpr size_t kDebugStateRecordMax = 4096;

struct SDebugSaveState {
    char m_szName[64];
    char m_szLabel[128];
    char m_szScene[256];
    uint32_t m_lFrame;
    uint64_t m_uTime;         // nanoseconds since 1970, as SDL_GetCurrentTime gives it
    uint32_t m_lControlBytes; // sizes of the block files, 0 when missing
    uint32_t m_lDataBytes;
};

// 1 to 63 of [A-Za-z0-9_.-].
bool DebugStateNameValid(const char* name);
// Parses a record's bytes into `state` (block sizes left 0); true when it is valid: version 1,
// a name and a scene.
bool DebugStateParseRecord(const char* text, size_t size, SDebugSaveState* state);

void DebugStateInitialize();
void DebugStateShutdown();
void DebugStateCancelLoad();
bool DebugStateSave(const char* name, char* message, size_t capacity);
bool DebugStateBeginLoad(const char* name, char* scene, size_t sceneCapacity, char* message, size_t capacity);
// True exactly once, when a prepared load has finished; a load that never finishes is given up
// silently at the 241st poll.
bool DebugStatePollLoad();
bool DebugStateDelete(const char* name, char* message, size_t capacity);
// The valid records of the folder, newest first (equal times keep the listing order).
int DebugStateEnumerate(SDebugSaveState* states, int capacity);

// The file half of DebugStateSave, after its checks of the name and the scene: `write` fills the
// two blocks (in play, the engine's saved game), which are padded, closed and checked on disk; the
// record names `scene` and `frame`. The three files are moved over the state only when all three
// are complete; a failure removes only what this save made. Messages as DebugStateSave gives them.
using DebugStateBlockWriter = void (*)(IOutputStream& control, IOutputStream& data, void* user);
bool DebugStateWriteFiles(const char* name, const char* scene, uint32_t frame, DebugStateBlockWriter write, void* user,
                          char* message, size_t capacity);

// The short form of a state's scene for the panel: "C:\SCENES\M01\M01_Main.gms" gives
// "M01/M01_Main".
void DebugStateShortScene(const char* scene, char* out, size_t size);
