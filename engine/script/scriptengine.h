// The script engine: the attach of the scene's compiled level module with its script heap, the
// running-state value that traces, checks and the crash report read, the conversion of module
// data addresses for saves, and the fixed ids of the message names that compiled scripts define
// (the scene database asks for these first whenever it registers a message name, so such a name
// gets the same id in every scene). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct ScriptMsgTable;
struct _ScriptState;
struct _SCRIPTCREATOR;
struct _FUNCTIONCONTROLLER;

// The host's fork-free function descriptor; none until the compiled-script runtime brings it.
extern _FUNCTIONCONTROLLER* g_pForkStateFree;

class ScriptEngine {
public:
    // The fixed id of a script-defined lower-case message name; 0 for any other name (a prefix of
    // a known name included) and while no tables are installed.
    static unsigned short GetRegisterZMessageID(const char* lowerName);
    // Sets and clears the two message-name tables: the hash slots and the names they index.
    static void InstallScriptMessages(const ScriptMsgTable* messages, const char* const* uniques);
    static void DestroyScriptMessages();

    // Attaches the module of a path's level (only the count rises when one is attached): restores
    // its data, makes the script heap of twice the level's budget and runs every class's
    // Initialize in list order. False, with the reason logged, when it cannot.
    static bool AttachSceneScripts(const char* path);
    // Lowers the attach count; at 0 frees the heap and detaches the module.
    static void DetachSceneScripts();
    // The engine restart: the count drops to 0. The heap's block (SDL's heap, which the restart
    // does not reset) is freed and the host handles are forgotten; the module data stays as it
    // is until the next attach restores it.
    static void NukeAndRestart();
    static int GetAttachCount();
    // The attached module's class list (a leading word, then the classes, ended by null).
    static _SCRIPTCREATOR** GetSceneCreators();

    static void SetRunningThread(_ScriptState* state) { s_pRunning = state; }
    static _ScriptState* GetRunningThread() { return s_pRunning; }

    static uint8_t* GetScriptBaseAddress();
    static size_t GetScriptSize();
    // True when p lies in the attached module's data section.
    static bool IsScriptCode(const void* p)
    {
        const auto* q = static_cast<const uint8_t*>(p);
        return s_pDataStart && q >= s_pDataStart && q < s_pDataStart + s_lDataLength;
    }
    // A module data address as saves keep it: 0 for null, 0xFFFFFFFF for the fork-free
    // descriptor, else the offset from the data start with bit 31 set; and back.
    static uint32_t GetOffsetInScriptCode(const void* p);
    static void* GetAddressInScriptCode(uint32_t value);
    // The usable size of a script heap block.
    static uint32_t AllocSize(const void* block);

    // The attached module's data section (null and 0 while none is attached).
    static uint8_t* s_pDataStart;
    static size_t s_lDataLength;
    // The state that runs now (null between runs).
    static _ScriptState* s_pRunning;
};

// The load address of the program image that holds `address`; 0 when none is found.
uintptr_t ScriptImageBase(const void* address);
