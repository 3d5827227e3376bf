/*
 * Writes, lists, loads and deletes save states, each made of a text record and two blocks of
 * engine data. A save goes to temporary files that are padded, closed and checked before being
 * renamed over the state, with the record last, because the record is what makes a state exist. A
 * load only checks the files and sets up the provider for the engine; the caller gets the scene
 * name and then calls DebugStatePollLoad until the scene has arrived or the wait runs out. One
 * static module tracks that single pending load.
 */
#include "host/launcher/devtools/savestates.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/scene.h"
#include "game/campaign/saves/savestreams.h"
#include "game/campaign/tk3gamedata.h"
#include "host/memcard.h"
#include "host/memcardstream.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_time.h>

#include <cstdarg>

namespace {

constexpr size_t kStatePathMax = 1024;

// m_bPending says that a provider built here may still exist. m_lPolls is -1 while no load is
// watched and otherwise counts the polls so far.
struct SDebugStateModule {
    bool m_bPending;
    int32_t m_lPolls = -1;
    char m_szFolder[kStatePathMax];
};

// The memory-card name of a state's record, with a suffix after ".txt" (empty for the record).
void StateRecordName(const char* name, const char* suffix, char* out, size_t size)
{
    SDL_snprintf(out, size, "savestates/%s.txt%s", name, suffix);
}

SDebugStateModule s_States;
// The provider is built in this raw storage instead of on the heap. It has to outlive
// DebugStateBeginLoad, as the load goes on over later frames, and it has room for one at a time.
alignas(ZLoadGameInfoPS2) unsigned char s_aStateProvider[kLoadGameInfoStorage];

void StateReport(char* message, size_t capacity, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
// Formats into a buffer of its own and cuts the text to the caller's capacity. A null or empty
// target is allowed and drops the message.
void StateReport(char* message, size_t capacity, const char* format, ...)
{
    if (!message || capacity == 0)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    SDL_strlcpy(message, text, capacity);
}

// The folder of a state's three files, where the memory-card layer keeps the blocks (under the
// PC data's and the game mode's save folders); taken again each time, as those can change.
const char* RecordFolder()
{
    // A folder that cannot be resolved is reported as an empty string, which the callers test for.
    if (!McPath(0, "savestates", s_States.m_szFolder))
        s_States.m_szFolder[0] = '\0';
    return s_States.m_szFolder;
}

// The record's path beside its blocks, with a suffix after ".txt" (empty for the record).
bool RecordPath(const char* name, const char* suffix, char* out)
{
    // The longest name accepted has 63 characters; with folder, ".control" and ".tmp" that makes
    // 86, well within 160.
    char card[160];
    StateRecordName(name, suffix, card, sizeof(card));
    return McPath(0, card, out);
}

// The memory-card name of a block ("control" or "data"), with a suffix.
void StateBlockName(const char* name, const char* block, const char* suffix, char* out, size_t size)
{
    SDL_snprintf(out, size, "savestates/%s.%s%s", name, block, suffix);
}

// Returns 0 for a missing block, for a folder of that name and for an unresolved path alike, so
// DebugStateBeginLoad can take 0 as unusable.
uint32_t BlockFileSize(const char* name, const char* block)
{
    char card[160];
    char path[kStatePathMax];
    StateBlockName(name, block, "", card, sizeof(card));
    SDL_PathInfo info;
    if (!McPath(0, card, path) || !SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE)
        return 0;
    return info.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(info.size);
}

// Fills the stream with zeros up to the target. A block 2,500 bytes short gets writes of 1,024,
// 1,024 and 452. One that is already longer than the target gets none and fails the final
// comparison.
bool StatePadStream(ZMCOutputStream& stream, uint32_t target)
{
    static const unsigned char kZeros[1024] = {};
    if (stream.Failed())
        return false;
    while (!stream.Failed() && uint32_t(stream.m_lWritten) < target) {
        const uint32_t left = target - uint32_t(stream.m_lWritten);
        stream.Write(kZeros, left < sizeof(kZeros) ? left : sizeof(kZeros));
    }
    return !stream.Failed() && uint32_t(stream.m_lWritten) == target;
}

bool StateWriteRecord(const char* path, const char* name, const char* scene, uint32_t frame)
{
    SDL_IOStream* file = SDL_IOFromFile(path, "wb");
    if (!file)
        return false;
    // A failed or negative clock is stored as 0, which puts the state last in the list.
    SDL_Time now = 0;
    if (!SDL_GetCurrentTime(&now) || now < 0)
        now = 0;
    char text[512];
    SDL_snprintf(text, sizeof(text), "kelvane-savestate %d\nname=%s\nlabel=%s\nscene=%s\nframe=%u\ntime=%llu\n", 1,
                 name, name, scene, frame, static_cast<unsigned long long>(now));
    const size_t length = SDL_strlen(text);
    const bool written = SDL_WriteIO(file, text, length) == length;
    // The close stands first so that it runs even after a short write; its result counts, because
    // buffered data may fail only there.
    return SDL_CloseIO(file) && written;
}

// The three files of a save in progress or of a state: the record, the control and data blocks.
struct SStatePaths {
    char m_szRecord[kStatePathMax];
    char m_szControl[kStatePathMax];
    char m_szData[kStatePathMax];
    bool m_bValid;
};

// Builds the three paths with the same suffix; m_bValid is true only if all of them could be
// resolved.
SStatePaths StatePaths(const char* name, const char* suffix)
{
    SStatePaths paths{};
    char control[160];
    char data[160];
    StateBlockName(name, "control", suffix, control, sizeof(control));
    StateBlockName(name, "data", suffix, data, sizeof(data));
    paths.m_bValid = RecordPath(name, suffix, paths.m_szRecord) && McPath(0, control, paths.m_szControl) &&
                     McPath(0, data, paths.m_szData);
    return paths;
}

// True when the file was there and is gone (SDL counts a missing path as removed).
bool StateRemoveFile(const char* path)
{
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && SDL_RemovePath(path);
}

// Some of the files may not exist, depending on how far the save got; SDL treats removing a
// missing path as success.
void RemoveTemporary(const SStatePaths& temporary)
{
    SDL_RemovePath(temporary.m_szRecord);
    SDL_RemovePath(temporary.m_szControl);
    SDL_RemovePath(temporary.m_szData);
}

// Moves the finished files over the state: the blocks first, the record (which makes the state
// listed and loadable) last. Once the control block has moved, the state's files are a mix of two
// saves until the record has: a failure then takes the state's record away, so the mix is neither
// listed nor loaded.
bool CommitState(const SStatePaths& temporary, const SStatePaths& state)
{
    // If this first move fails nothing has changed, and an older state of the same name is still
    // whole.
    if (!SDL_RenamePath(temporary.m_szControl, state.m_szControl))
        return false;
    if (SDL_RenamePath(temporary.m_szData, state.m_szData) && SDL_RenamePath(temporary.m_szRecord, state.m_szRecord))
        return true;
    // From here on the control block is new while the other files may be old, so the record has to
    // go.
    SDL_RemovePath(state.m_szRecord);
    return false;
}

// A temporary block on disk has exactly the size the scene loader reads.
bool StateBlockComplete(const char* name, uint32_t size)
{
    return McFileSize(0, name) == int32_t(size);
}

const char* StateSceneName()
{
    const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    return scene ? scene : "";
}

bool StateSceneLoaded()
{
    return g_pEngineData && g_pEngineData->m_pScene && g_pEngineData->m_pScene->m_bLoaded;
}

// A requested change leaves the old scene marked as loaded for a while, so both this and
// StateSceneLoaded have to be asked.
bool StateSceneChanging()
{
    return g_pEngineData && g_pEngineData->m_pScene && g_pEngineData->m_pScene->m_bRequest;
}

// The blocks and the record, each under its temporary name; the message of the first failure.
const char* WriteTemporary(const char* name, const char* scene, uint32_t frame, DebugStateBlockWriter write,
                           void* user, const SStatePaths& temporary, int* controlBytes, int* dataBytes)
{
    char controlName[160];
    char dataName[160];
    StateBlockName(name, "control", ".tmp", controlName, sizeof(controlName));
    StateBlockName(name, "data", ".tmp", dataName, sizeof(dataName));
    const char* failure = nullptr;
    {
        // The inner block limits the life of the streams: both are gone before the record is
        // written, also on the early return.
        ZMCOutputStream control(0, 0, controlName);
        ZMCOutputStream data(0, 0, dataName);
        if (control.Failed() || data.Failed())
            return "cannot create the save-state files";
        write(control, data, user);
        *controlBytes = int(control.m_lWritten);
        *dataBytes = int(data.m_lWritten);
        // The sizes are taken before padding, since padding raises the same counters. An empty
        // block or one above its fixed size counts as a failed engine write.
        if (*controlBytes < 1 || uint32_t(*controlBytes) > kDebugStateControlBytes || *dataBytes < 1 ||
            uint32_t(*dataBytes) > kDebugStateDataBytes)
            failure = "the engine failed to write the save state";
        else if (!StatePadStream(control, kDebugStateControlBytes) || !StatePadStream(data, kDebugStateDataBytes))
            failure = "cannot pad the save-state files to the save block sizes";
        // The file streams buffer: the padding's last bytes reach the disk only as they close, so a
        // full disk shows there, or as a block shorter than it was written.
        const bool controlClosed = control.Close();
        // Both results are stored before they are tested, so the second stream is closed even when
        // the first close failed.
        const bool dataClosed = data.Close();
        if (!failure && (!controlClosed || !dataClosed || !StateBlockComplete(controlName, kDebugStateControlBytes) ||
                         !StateBlockComplete(dataName, kDebugStateDataBytes)))
            failure = "cannot pad the save-state files to the save block sizes";
    }
    if (failure)
        return failure;
    // The record comes only after both blocks are known to be complete on disk.
    if (!StateWriteRecord(temporary.m_szRecord, name, scene, frame))
        return "cannot write the save-state record";
    return nullptr;
}

// Uses the engine data without a test; DebugStateSave has checked it through StateSceneLoaded.
void StateWriteEngineBlocks(IOutputStream& control, IOutputStream& data, void*)
{
    g_pEngineData->SaveGame(control, data);
}

// Cuts trailing blanks and a carriage return, so a record with Windows line ends reads the same.
// Leading blanks stay, and a longer line is cut to the buffer.
void StateTrimLine(const char* line, size_t length, char* out, size_t size)
{
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t' || line[length - 1] == '\r'))
        --length;
    length = length < size - 1 ? length : size - 1;
    SDL_memcpy(out, line, length);
    out[length] = '\0';
}

bool ReadRecordFile(const char* path, SDebugSaveState* state)
{
    SDL_IOStream* file = SDL_IOFromFile(path, "rb");
    if (!file)
        return false;
    const Sint64 size = SDL_GetIOSize(file);
    char text[kDebugStateRecordMax];
    size_t got = 0;
    // A file larger than the buffer is refused, not read in part. The text gets no terminator,
    // which is why the parser takes its length.
    if (size >= 0 && size_t(size) <= sizeof(text))
        got = SDL_ReadIO(file, text, size_t(size));
    SDL_CloseIO(file);
    return size >= 0 && size_t(size) <= sizeof(text) && got == size_t(size) && DebugStateParseRecord(text, got, state);
}

struct SStateListing {
    SDebugSaveState* m_pStates;
    int m_iCapacity;
    int m_iCount;
};

// Called by SDL for each entry of the folder. Files that cannot be read as a record are passed
// over, so one damaged record does not end the listing.
SDL_EnumerationResult MatchStateFile(void* user, const char* folder, const char* entry)
{
    auto* listing = static_cast<SStateListing*>(user);
    const size_t length = SDL_strlen(entry);
    // Temporary records end in ".txt.tmp" and therefore fail this test, so an unfinished save is
    // not listed.
    if (length < 5 || SDL_strcasecmp(entry + length - 4, ".txt") != 0)
        return SDL_ENUM_CONTINUE;
    // The array is full; this value ends the walk without an error.
    if (listing->m_iCount >= listing->m_iCapacity)
        return SDL_ENUM_SUCCESS;
    // SDL gives the folder with its trailing separator.
    char path[kStatePathMax];
    const size_t folderLength = SDL_strlen(folder);
    const char* separator = folderLength && (folder[folderLength - 1] == '/' || folder[folderLength - 1] == '\\') ? "" : "/";
    const int n = SDL_snprintf(path, sizeof(path), "%s%s%s", folder, separator, entry);
    SDebugSaveState state{};
    if (n < 0 || size_t(n) >= sizeof(path) || !ReadRecordFile(path, &state))
        return SDL_ENUM_CONTINUE;
    // The blocks are looked up by the name inside the record, not by the file's own name.
    state.m_lControlBytes = BlockFileSize(state.m_szName, "control");
    state.m_lDataBytes = BlockFileSize(state.m_szName, "data");
    listing->m_pStates[listing->m_iCount++] = state;
    return SDL_ENUM_CONTINUE;
}

}  // namespace

// Accepts 1 to 63 characters. As slashes and colons are refused, a name cannot lead to another
// folder and the fixed name buffers hold it.
bool DebugStateNameValid(const char* name)
{
    if (!name || !name[0])
        return false;
    size_t length = 0;
    for (const char* p = name; *p; ++p, ++length) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok || length >= 63)
            return false;
    }
    return true;
}

// Reads "key=value" lines in whatever order they come; unknown lines are ignored and a repeated
// key overwrites the earlier value. The state is cleared first, so absent fields are zero or
// empty.
bool DebugStateParseRecord(const char* text, size_t size, SDebugSaveState* state)
{
    *state = SDebugSaveState{};
    int version = 0;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        char line[512];
        StateTrimLine(text + start, end - start, line, sizeof(line));
        // Steps over the newline. After a last line without one this passes the size, which ends
        // the loop as well.
        start = end + 1;
        if (SDL_strncmp(line, "kelvane-savestate ", 18) == 0)
            version = SDL_atoi(line + 18);
        else if (SDL_strncmp(line, "name=", 5) == 0)
            SDL_strlcpy(state->m_szName, line + 5, sizeof(state->m_szName));
        else if (SDL_strncmp(line, "label=", 6) == 0)
            SDL_strlcpy(state->m_szLabel, line + 6, sizeof(state->m_szLabel));
        else if (SDL_strncmp(line, "scene=", 6) == 0)
            SDL_strlcpy(state->m_szScene, line + 6, sizeof(state->m_szScene));
        else if (SDL_strncmp(line, "frame=", 6) == 0)
            state->m_lFrame = uint32_t(SDL_strtoul(line + 6, nullptr, 10));
        else if (SDL_strncmp(line, "time=", 5) == 0)
            state->m_uTime = uint64_t(SDL_strtoull(line + 5, nullptr, 10));
    }
    // Label, frame and time may be missing, but without version 1, a name and a scene there is
    // nothing to load.
    return version == 1 && state->m_szName[0] && state->m_szScene[0];
}

void DebugStateInitialize()
{
    s_States.m_bPending = false;
    s_States.m_lPolls = -1;
    s_States.m_szFolder[0] = '\0';   // the save root may have moved since the last overlay life
}

void DebugStateShutdown()
{
    DebugStateCancelLoad();
}

// Gives up a load in progress and can be called when there is none. Only an instance set up here
// is destroyed; without m_bPending, one that belongs to someone else is left alone.
void DebugStateCancelLoad()
{
    if (s_States.m_bPending) {
        if (ZLoadGameInfoBase::m_Instance)
            ZLoadGameInfoBase::DestroyInstance();
        s_States.m_bPending = false;
    }
    s_States.m_lPolls = -1;
}

// Makes sure that there is a settled scene with a root and a player, since the engine's save runs
// on them, and leaves the files to DebugStateWriteFiles. The order matters: the root is read only
// after the engine data is known to exist.
bool DebugStateSave(const char* name, char* message, size_t capacity)
{
    if (!DebugStateNameValid(name)) {
        StateReport(message, capacity, "use a name of letters, digits, '_', '-' or '.'");
        return false;
    }
    if (!StateSceneLoaded()) {
        StateReport(message, capacity, "there is no loaded scene to save");
        return false;
    }
    if (StateSceneChanging()) {
        StateReport(message, capacity, "wait for the scene change to finish");
        return false;
    }
    if (!g_pEngineData->m_pRoot) {
        StateReport(message, capacity, "the scene has no root group to save");
        return false;
    }
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game || !game->GetPlayer(0)) {
        StateReport(message, capacity, "this scene has no player, load a mission before saving a state");
        return false;
    }
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    return DebugStateWriteFiles(name, StateSceneName(), frame, StateWriteEngineBlocks, nullptr, message, capacity);
}

// Takes the block writer as a parameter, so the handling of the files does not depend on a running
// engine.
bool DebugStateWriteFiles(const char* name, const char* scene, uint32_t frame, DebugStateBlockWriter write, void* user,
                          char* message, size_t capacity)
{
    // The result is not tested here; without the folder, creating the files fails and is reported
    // then.
    if (RecordFolder()[0])
        SDL_CreateDirectory(RecordFolder());
    const SStatePaths temporary = StatePaths(name, ".tmp");
    const SStatePaths state = StatePaths(name, "");
    int controlBytes = 0;
    int dataBytes = 0;
    const char* failure = temporary.m_bValid && state.m_bValid
                              ? WriteTemporary(name, scene, frame, write, user, temporary, &controlBytes, &dataBytes)
                              : "cannot create the save-state files";
    if (!failure && !CommitState(temporary, state))
        failure = "cannot write the save-state record";
    if (failure) {
        // Only what this save made: an older state of the name stays as it was.
        if (temporary.m_bValid)
            RemoveTemporary(temporary);
        StateReport(message, capacity, "%s", failure);
        return false;
    }
    StateReport(message, capacity, "saved state %s (%u control, %u data bytes; the engine wrote %d and %d) in %s", name,
                BlockFileSize(name, "control"), BlockFileSize(name, "data"), controlBytes, dataBytes, scene);
    return true;
}

bool DebugStateBeginLoad(const char* name, char* scene, size_t sceneCapacity, char* message, size_t capacity)
{
    // The provider's storage is reused below, so an earlier provider has to be destroyed first.
    // This happens even if the new name turns out to be unreadable.
    DebugStateCancelLoad();
    SDebugSaveState state{};
    char path[kStatePathMax];
    const bool readable = DebugStateNameValid(name) && RecordPath(name, "", path) && ReadRecordFile(path, &state) &&
                          BlockFileSize(name, "control") != 0 && BlockFileSize(name, "data") != 0;
    if (!readable) {
        StateReport(message, capacity, "no readable save state with that name");
        return false;
    }
    char control[160];
    char data[160];
    StateBlockName(name, "control", "", control, sizeof(control));
    StateBlockName(name, "data", "", data, sizeof(data));
    SaveMakeLoadGameInfo(s_aStateProvider, control, data);
    s_States.m_bPending = true;
    // Zero starts the watch; until then DebugStatePollLoad answers false at once.
    s_States.m_lPolls = 0;
    if (scene && sceneCapacity)
        SDL_strlcpy(scene, state.m_szScene, sceneCapacity);
    StateReport(message, capacity, "loading state %s from %s", name, state.m_szScene);
    return true;
}

// Meant to be called repeatedly after DebugStateBeginLoad. It answers true once, when the scene
// has arrived, and false while waiting, after giving up and when nothing is watched.
bool DebugStatePollLoad()
{
    if (s_States.m_lPolls < 0)
        return false;
    const int32_t n = s_States.m_lPolls++;
    // The first poll never counts as finished: the previous scene may still be loaded with no
    // change requested, and would pass for the new one.
    const bool finished = StateSceneLoaded() && !StateSceneChanging() && n != 0;
    // Polls 0 to 239 may wait; the one numbered 240 ends the watch whatever the scene's condition.
    if (!finished && n < 240)
        return false;
    // The provider is released on success and on giving up alike, if the instance still exists.
    if (s_States.m_bPending && ZLoadGameInfoBase::m_Instance)
        ZLoadGameInfoBase::DestroyInstance();
    s_States.m_bPending = false;
    s_States.m_lPolls = -1;
    return finished;
}

bool DebugStateDelete(const char* name, char* message, size_t capacity)
{
    if (!DebugStateNameValid(name)) {
        StateReport(message, capacity, "no save state with that name");
        return false;
    }
    const SStatePaths paths = StatePaths(name, "");
    // The bitwise or is deliberate: a logical one would stop at the first file removed and leave
    // the others. Leftover blocks without a record are deleted this way too, and one removed file
    // is enough for success.
    const bool removed = paths.m_bValid && (int(StateRemoveFile(paths.m_szRecord)) |
                                            int(StateRemoveFile(paths.m_szControl)) |
                                            int(StateRemoveFile(paths.m_szData))) != 0;
    StateReport(message, capacity, removed ? "deleted state %s" : "no state %s to delete", name);
    return removed;
}

// Fills the caller's array and returns the number of entries; a null array, no capacity or an
// unresolved folder gives 0.
int DebugStateEnumerate(SDebugSaveState* states, int capacity)
{
    SStateListing listing{states, capacity, 0};
    if (!states || capacity <= 0 || !RecordFolder()[0])
        return 0;
    SDL_EnumerateDirectory(RecordFolder(), MatchStateFile, &listing);
    // Newest first; a stable insertion sort keeps the listing order of equal times.
    for (int i = 1; i < listing.m_iCount; ++i) {
        // A copy is needed, as the shifting below overwrites this slot. Times 5, 9, 7 become 9, 5,
        // 7 and then 9, 7, 5.
        const SDebugSaveState moving = states[i];
        int j = i;
        while (j > 0 && states[j - 1].m_uTime < moving.m_uTime) {
            states[j] = states[j - 1];
            --j;
        }
        states[j] = moving;
    }
    return listing.m_iCount;
}

