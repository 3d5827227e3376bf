// What every level module of the game shares: its entry's work at each attach (runtime records,
// patch rows, the library pointed at the module's records, the manifest check), the class list's
// form (a header word 948, the classes in the level's own order, a null end), property lists
// written as the base's list with the class's own codes after it, and the least form of a level
// class whose behaviour is not built yet: its record, its base, its Imports reading its own
// properties after the base's in their order, and a root that suspends. A least form keeps the
// class list whole (the list is the save format); the class is grown in place later.
#pragma once

#include "engine/script/scriptkit.h"
#include "engine/script/scriptpatchkit.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/librarymanifest.h"
#include "scripts/library/libraryrecords.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The header word of every level module's class list.
inline constexpr uint64_t kMissionClassListTag = 948;
// The import table's length in every level module.
inline constexpr uint32_t kMissionImportRoom = 716;
// Property codes: a kind in the low 3 bits, a count above.
constexpr uint16_t MissionProp(uint16_t kind, uint16_t count = 1)
{
    return static_cast<uint16_t>((count << 3) | kind);
}
enum : uint16_t { kMpFlag = 0, kMpShort = 1, kMpInt = 2, kMpFloat = 3, kMpText = 4, kMpRef = 5, kMpEnd = 6 };
inline constexpr int kMissionPropertyRoom = 48;
inline constexpr int kMissionOwnPropertyRoom = 16;

// Writes `base`'s list (to its end code) and then `own` and an end code into `out`; false, with
// one line, when the room is too small.
bool MissionPropertiesAfter(uint16_t* out, size_t room, const uint16_t* base, const uint16_t* own, size_t owns,
                            const char* className);
// Bytes the codes of a list give (kind 4 is a text reference of 8 bytes); -1 for a kind 7.
int MissionPropertyBytes(const uint16_t* codes, size_t n);
// Writes the pointer map `base` (its {kind, first, end} entries to its end) and then the one
// entry {kind, first, end} and an end into `out`, `room` words; false, with one line, when the
// room is too small (`out` then holds the end alone).
bool MissionPointerMapAfter(uint16_t* out, size_t room, const uint16_t* base, uint16_t kind, uint16_t first,
                            uint16_t end, const char* className);

// A level class in its least form. The class record is the first member, so that the shared
// Imports finds the record from the instance's class.
struct SMissionLeastForm {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    uint16_t m_aOwn[kMissionOwnPropertyRoom];        // the class's own codes, in import order
    uint16_t m_nOwn;
    uint16_t m_aProperties[kMissionPropertyRoom];  // the base's list, then the own codes (at attach)
    uint32_t m_lOwnAt;                             // where its own part starts in the instance
};
static_assert(offsetof(SMissionLeastForm, m_Class) == 0);

float MissionLeastRootRun(_ScriptState* ctx);
void MissionLeastImports(_ScriptState* root);

// The least form's records: its name text (kept in the module), its base class record (null for
// a root class), its Initialize and statics rows (null without saved statics), its own property
// codes. The instance size, state size, class level, table, virtual states and pointer map come
// from the base at every attach (MissionLeastUse).
#define KVN_MISSION_LEAST_INIT(text, base, initialize, statics, ...)                                                \
    {{text, 0, 0, nullptr, base, nullptr, nullptr, initialize, statics, &MissionLeastImports, nullptr, nullptr,      \
      nullptr, nullptr},                                                                                             \
     {nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                                        \
     {&MissionLeastRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                               \
     {__VA_ARGS__},                                                                                                  \
     static_cast<uint16_t>(std::initializer_list<uint16_t>{__VA_ARGS__}.size()),                                     \
     {},                                                                                                             \
     0}

// Fills a least form from its base (which must have been filled first): call from the module's
// entry at every attach, bases before the classes derived from them.
void MissionLeastUse(SMissionLeastForm* form);

// The root state fields a class takes from its base's root: its table, table length, pointer map
// (a level class's own part holds no pointers) and the next class level.
void MissionRootFromBase(_STATECONTROLLER* root, const _SCRIPTCREATOR* base);

// A level class's records filled from its base at attach: its base and virtual states, its root
// from the base's root (MissionRootFromBase), each of `states` sharing the root's table, and its
// property list (`room` codes at `props`) the base's with its `owns` own codes after it.
void MissionClassFromBase(_SCRIPTCREATOR* c, _STATECONTROLLER* root, std::initializer_list<_STATECONTROLLER*> states,
                          _SCRIPTCREATOR* base, uint16_t* props, size_t room, const uint16_t* own, size_t owns);

// Reads `count` 32-bit values (at most 16) after the base's properties into `out`, an instance's
// own part: the base's Imports first, then the values in their order.
void MissionReadWords(_ScriptState* root, void (*baseImports)(_ScriptState*), uint32_t* out, int count);

// StartDialogue's record (the speakers facing each other) with the partner's human script found
// on its geom.
SHmDialogueArgs MissionDialogue(const char* prefix, const char* own, const char* other, uint32_t partnerGeom);

// The class list of `n` classes checked: the header, the null end, each class once, each
// library class one the manifest gives the module. Unlike the test modules' lists, a level
// module's library classes stand where the level's own order puts them. False, with one line.
bool MissionClassListCheck(ELibraryModule module, SLibraryRecords& lib, const uint64_t* list, size_t n);

// A level module's class list: the header word, its `n` classes, the null end.
template <size_t n>
struct SMissionClassList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[n + 1];
};

// What the frame's attach work reaches of a module (KVN_MISSION_FRAME makes it, `s_Frame`).
struct SMissionFrame {
    ELibraryModule m_eModule;
    SLibraryRecords* m_pLibrary;
    uint64_t* m_pClasses;  // the class list, from its header word
    size_t m_nClasses;
    ScriptLibraryTables* m_pTables;
    ScriptRuntimeRecords* m_pRuntime;
    ScriptPatchRecords* m_pPatches;
    void** m_ppImports;
    bool m_bChecked;  // the class list's check has run in this process
};

// A module's entry at every attach: its tables pointed at its class list and patch rows (once),
// the runtime's records, the patch rows and the library's code pointed at the module's records,
// then each of `uses` (the module's own classes' ...Use, in their order), and once a process the
// class list's check. The module's tables.
ScriptLibraryTables* MissionFrameAttach(SMissionFrame& frame,
                                        std::initializer_list<void (*)(SLibraryRecords&)> uses);

// A module's frame records in its section `level` (inside the module's unnamed namespace, after
// its runtime records, KVN_SCRIPT_RUNTIME, and its library records `lib`, KVN_LIBRARY_RECORDS, in
// the order the module has always had them: the records' order in the section is save format, as
// a save names records by their place in it): the import and service tables, the class list of `n` classes given as the remaining arguments (in the level's own
// order; it decides the order of Initialize and of the statics in a save), the module's tables,
// the patch rows every module carries (only the perception converter's has its class in a
// level module), and `s_Frame` for MissionFrameAttach. `module` is its row of the library's table.
#define KVN_MISSION_FRAME(level, module, lib, n, ...)                                                                  \
    KVN_MISSION_FRAME_TABLES(level, n, __VA_ARGS__);                                                                 \
    KVN_SCRIPT_PATCHES(level, &lib.m_Perceptionconverter.m_Class, &Alllevels_Perceptionconverter_ProcessMessage,    \
                       static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),            \
                       static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<ScriptMessageHandler>(nullptr),            \
                       static_cast<_STATECONTROLLER*>(nullptr), static_cast<_SCRIPTCREATOR*>(nullptr),               \
                       static_cast<ScriptMessageHandler>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),       \
                       static_cast<ScriptFunction>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),             \
                       SScriptPatchVars{});                                                                          \
    KVN_MISSION_FRAME_END(module, lib, n)

// The frame's records in two halves, for a module that carries a mission patch row of its own
// (its KVN_SCRIPT_PATCHES between them, where KVN_MISSION_FRAME puts the rows every module
// carries): the import and service tables, the class list and the tables; then `s_Frame`.
#define KVN_MISSION_FRAME_TABLES(level, n, ...)                                                                        \
    KVN_SCRIPT_DATA(level) void* s_apImports[kMissionImportRoom];                                                    \
    KVN_SCRIPT_DATA(level) void* s_apServices[kScriptServiceCount];                                                  \
    KVN_SCRIPT_DATA(level) SMissionClassList<n> s_Classes = {kMissionClassListTag, {__VA_ARGS__, nullptr}};          \
    KVN_SCRIPT_DATA(level) ScriptLibraryTables s_Tables = {kMissionImportRoom, kScriptServiceCount, nullptr,         \
                                                           s_apImports, s_apServices, nullptr, 0}
#define KVN_MISSION_FRAME_END(module, lib, n)                                                                          \
    SMissionFrame s_Frame = {module, &lib, &s_Classes.m_lTag, n, &s_Tables, &__kv_rt_records, &__kv_patches,        \
                             s_apImports, false}

// The module's entry points a header declares with KVN_MISSION_MODULE: its entry (the frame's
// attach work and then `...`, its own classes' ...Use in their order), its library records and
// its class list. Stands in the module's namespace, after the unnamed one holding the frame.
#define KVN_MISSION_ENTRY(...)                                                                                         \
    ScriptLibraryTables* KelvaneScriptLibrary()                                                                      \
    {                                                                                                                \
        return MissionFrameAttach(s_Frame, {__VA_ARGS__});                                                           \
    }                                                                                                                \
    SLibraryRecords& Library()                                                                                       \
    {                                                                                                                \
        return *s_Frame.m_pLibrary;                                                                                  \
    }                                                                                                                \
    const uint64_t* ClassList()                                                                                      \
    {                                                                                                                \
        return s_Frame.m_pClasses;                                                                                   \
    }

// A module header's declarations of its entry points (in the module's namespace): the entry every
// attach calls, its library records, its class list (the header word and then the classes to the
// null end) and its count of classes `n`.
#define KVN_MISSION_MODULE(n)                                                                                          \
    ScriptLibraryTables* KelvaneScriptLibrary();                                                                     \
    SLibraryRecords& Library();                                                                                      \
    const uint64_t* ClassList();                                                                                     \
    inline constexpr size_t kClasses = n
