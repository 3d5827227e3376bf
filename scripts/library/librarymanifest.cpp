// The table of which module carries which library class, and the creator lists built and
// checked from it.
#include "scripts/library/librarymanifest.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <initializer_list>

namespace {

// Sets one bit per listed module, at the position of its enumerator, so the enum's order fixes the
// meaning of every mask in the table. For M01, M05 and M09 (enumerators 2, 6 and 9) the result is
// 4 + 64 + 512 = 0x244. A module listed twice changes nothing, because the bits are or-ed.
constexpr uint32_t LmBits(std::initializer_list<ELibraryModule> modules)
{
    uint32_t bits = 0;
    for (ELibraryModule m : modules)
        bits |= 1u << m;
    return bits;
}
// From `first` to `last` of the level modules (M07 has no place, so M06-M08 are neighbours).
constexpr uint32_t LmRange(ELibraryModule first, ELibraryModule last)
{
    // Both ends are included: M06 to M11 are enumerators 7 to 11 and give 0xF80. The counter is an
    // int because an unscoped enum has no built-in increment. With `first` above `last` the mask
    // is empty.
    uint32_t bits = 0;
    for (int m = first; m <= last; ++m)
        bits |= 1u << m;
    return bits;
}

// Bits 0 to 13, or 0x3FFF: the level modules without the two test modules, whose bits 14 and 15
// are added row by row.
constexpr uint32_t kLmAll = LmRange(kLibModHideout, kLibModM13);
constexpr uint32_t kLmKvlib = 1u << kLibModKvlib;
constexpr uint32_t kLmBoth = kLmKvlib | (1u << kLibModKvlib2);

}  // namespace

// Row order is behaviour here: LibraryManifestCreators writes in it and LibraryManifestCheck
// demands it. Each name must equal its creator's m_pName exactly, since the two are joined by
// strcmp; a row that matches no held creator is skipped without a message.
const SLibraryManifestRow g_aLibraryManifest[] = {
    {"Alllevels_Perceptionconverter", kLmAll | kLmBoth},
    {"Alllevels_Basefunc", kLmAll | kLmBoth},
    {"Alllevels_Human", kLmAll | kLmBoth},
    {"Alllevels_Vehicles_Car", kLmAll | kLmKvlib},
    {"Alllevels_Dog", LmBits({kLibModM01, kLibModM05, kLibModM09}) | kLmBoth},
    {"Alllevels_Poodle", LmBits({kLibModM02, kLibModM12}) | kLmKvlib},
    {"Alllevels_Useable_Useable_Object", LmRange(kLibModM00, kLibModM13) | kLmBoth},
    {"Alllevels_Useable_Useable_Sitdown", LmRange(kLibModM00, kLibModM12) | kLmBoth},
    {"Alllevels_Useable_Useable_Sitdownground", LmBits({kLibModM01}) | kLmBoth},
    {"Alllevels_Useable_Useable_Liedown",
     LmBits({kLibModM01, kLibModM04, kLibModM05, kLibModM06, kLibModM08, kLibModM10, kLibModM12}) | kLmBoth},
    {"Alllevels_Useable_Useable_Playanim", LmRange(kLibModM00, kLibModM05) | LmRange(kLibModM08, kLibModM12) | kLmBoth},
    {"Alllevels_Useable_Useable_Riflestandguard", LmBits({kLibModM01}) | kLmBoth},
    {"Alllevels_Useable_Useable_Playubanim",
     LmRange(kLibModM01, kLibModM04) | LmRange(kLibModM06, kLibModM11) | LmBits({kLibModM13}) | kLmBoth},
    {"Alllevels_Useable_Useable_Playanim_Pickup", LmBits({kLibModM03, kLibModM13}) | kLmBoth},
    {"Alllevels_Useable_Useable_Wait", LmRange(kLibModM00, kLibModM13) | kLmBoth},
    {"Alllevels_Useable_Useable_Ambientub", LmBits({kLibModM02, kLibModM04}) | kLmBoth},
    {"Alllevels_Useable_Useable_Lookaround", LmRange(kLibModM01, kLibModM13) | kLmBoth},
    {"Alllevels_Useable_Useable_Waypointnotify", LmRange(kLibModM00, kLibModM13) | kLmBoth},
    {"Alllevels_Useable_Useable_Playoneliner",
     LmBits({kLibModM01, kLibModM03, kLibModM08, kLibModM10, kLibModM11}) | kLmBoth},
    {"Alllevels_Useable_Useable_Lightswitch", LmBits({kLibModM08}) | kLmBoth},
    {"Alllevels_Useable_Useable_Smoking", LmRange(kLibModM00, kLibModM12) | kLmBoth},
    {"Alllevels_Useable_Useable_Consumeobject",
     LmBits({kLibModM01, kLibModM03, kLibModM06, kLibModM08, kLibModM12}) | kLmBoth},
    {"Alllevels_Useable_Useable_Piss",
     LmRange(kLibModM00, kLibModM04) | LmRange(kLibModM06, kLibModM12) | kLmBoth},
    {"Alllevels_Useable_Useable_Talk", LmBits({kLibModM01, kLibModM05, kLibModM08, kLibModM12}) | kLmBoth},
    {"Alllevels_Civilian", kLmAll | kLmKvlib},
    {"Alllevels_Levelcontrol", kLmAll | kLmKvlib},
    {"Alllevels_Radiocontroller", LmRange(kLibModM01, kLibModM12) | kLmKvlib},
    {"Alllevels_Tvcontroller", LmBits({kLibModM02, kLibModM05}) | kLmKvlib},
    {"Alllevels_Baseboid",
     LmBits({kLibModHideout, kLibModM00, kLibModM02, kLibModM03, kLibModM09, kLibModM10, kLibModM11, kLibModM13}) |
         kLmKvlib},
    {"Alllevels_Bird", LmBits({kLibModHideout, kLibModM00, kLibModM03, kLibModM10, kLibModM13}) | kLmKvlib},
    {"Alllevels_Alligator", LmBits({kLibModM09}) | kLmKvlib},
    {"Alllevels_Rat", LmBits({kLibModHideout, kLibModM03, kLibModM04}) | kLmKvlib},
    {"Alllevels_Guard", kLmAll | kLmKvlib},
    {"Alllevels_Armed", kLmAll | kLmKvlib},
    {"Alllevels_Cameraguard", LmBits({kLibModM02, kLibModM04, kLibModM05, kLibModM10, kLibModM11}) | kLmKvlib},
    {"Alllevels_Kissingcouple", LmBits({kLibModM01, kLibModM06, kLibModM10, kLibModM11}) | kLmKvlib},
    {"Alllevels_Armedbartender", LmBits({kLibModM06, kLibModM11}) | kLmKvlib},
    {"Alllevels_Useable_Useable_Bar_Cleantable", LmBits({kLibModM10}) | kLmBoth},
    {"Alllevels_Useable_Useable_Barguest", LmBits({kLibModM06, kLibModM11}) | kLmBoth},
};
// Counted where the array is complete; the header declares it without a bound, so other sources
// can't take its size.
const size_t g_nLibraryManifestRows = sizeof g_aLibraryManifest / sizeof g_aLibraryManifest[0];

namespace {

// Indexed by ELibraryModule, so the order must follow the enum: index 8 is "M08", straight after
// "M06" at 7.
const char* const kLmModuleNames[kLibraryModules] = {"HIDEOUT", "M00", "M01", "M02", "M03", "M04", "M05", "M06",
                                                     "M08",     "M09", "M10", "M11", "M12", "M13", "KVLIB", "KVLIB2"};

// Every class creator the records hold.
template <class Fn>
void LmEachCreator(SLibraryRecords& lib, Fn&& fn)
{
    // The visiting order is independent of the table's, so callers may use this for lookup and
    // membership but not for list order.
    for (_SCRIPTCREATOR* c : {&lib.m_Perceptionconverter.m_Class, &lib.m_Basefunc.m_Class, &lib.m_Human.m_Class,
                              &lib.m_Car.m_Class, &lib.m_Dog.m_Class, &lib.m_Poodle.m_Class, &lib.m_Civilian.m_Class,
                              &lib.m_Levelcontrol.m_Class, &lib.m_Radio.m_Class, &lib.m_Tv.m_Class,
                              &lib.m_Baseboid.m_Class, &lib.m_Bird.m_Class, &lib.m_Alligator.m_Class,
                              &lib.m_Rat.m_Class, &lib.m_Guard.m_Class, &lib.m_Armed.m_Class,
                              &lib.m_Cameraguard.m_Class, &lib.m_Kissingcouple.m_Class,
                              &lib.m_Armedbartender.m_Class})
        fn(c);
    // Indices below kUseHeldClasses come from the shared array; the bar table and bar guest
    // classes have records of their own, and whatever index is not kUseBarCleantable falls to the
    // bar guest.
    for (int i = 0; i < kUseClasses; ++i)
        fn(i < kUseHeldClasses      ? &lib.m_Useable.m_aClasses[i].m_Class
           : i == kUseBarCleantable ? &lib.m_UseCleantable.m_Class
                                    : &lib.m_UseBarguest.m_Use.m_Class);
}

_SCRIPTCREATOR* LmHeld(SLibraryRecords& lib, const char* className)
{
    // The visitor can't stop early, so the `!found` test keeps the first match while the rest are
    // still visited. A creator with a null name is passed over before strcmp could read it.
    _SCRIPTCREATOR* found = nullptr;
    LmEachCreator(lib, [&](_SCRIPTCREATOR* c) {
        if (!found && c->m_pName && std::strcmp(c->m_pName, className) == 0)
            found = c;
    });
    return found;
}

bool LmIsLibraryCreator(SLibraryRecords& lib, const _SCRIPTCREATOR* creator)
{
    // Compares addresses, not names: a module's own class counts as its own even if its name
    // equals a library class's.
    bool held = false;
    LmEachCreator(lib, [&](_SCRIPTCREATOR* c) { held = held || c == creator; });
    return held;
}

bool LmInModule(ELibraryModule module, size_t row)
{
    // The range test comes first so that the shift stays within the mask. `row` is not tested:
    // callers must pass one below g_nLibraryManifestRows.
    return module < kLibraryModules && (g_aLibraryManifest[row].m_lModules & (1u << module)) != 0;
}

}  // namespace

const char* LibraryModuleName(ELibraryModule module)
{
    // An out-of-range module gives an empty string rather than null, so the result can go straight
    // into a "%s".
    return module < kLibraryModules ? kLmModuleNames[module] : "";
}

int LibraryManifestRow(const char* className)
{
    // A null name ends the loop before its first pass and gives -1, like an unknown one.
    for (size_t i = 0; className && i < g_nLibraryManifestRows; ++i) {
        if (std::strcmp(g_aLibraryManifest[i].m_pClass, className) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool LibraryManifestCarries(ELibraryModule module, const char* className)
{
    const int row = LibraryManifestRow(className);
    // The sign is tested before the cast; -1 as a size_t would index far beyond the table.
    return row >= 0 && LmInModule(module, static_cast<size_t>(row));
}

size_t LibraryManifestCreators(ELibraryModule module, SLibraryRecords& lib, _SCRIPTCREATOR** out, size_t room)
{
    // No terminating null is written, so the caller must go by the returned count. When `room`
    // runs out the remaining rows are dropped silently.
    size_t n = 0;
    for (size_t row = 0; row < g_nLibraryManifestRows && n < room; ++row) {
        if (!LmInModule(module, row))
            continue;
        if (_SCRIPTCREATOR* c = LmHeld(lib, g_aLibraryManifest[row].m_pClass))
            out[n++] = c;
    }
    return n;
}

bool LibraryManifestCheck(ELibraryModule module, SLibraryRecords& lib, _SCRIPTCREATOR* const* creators)
{
    const char* name = LibraryModuleName(module);
    _SCRIPTCREATOR* want[64] = {};
    // The 64 places must stay at least as many as the rows one module can carry, or the expected
    // list would be cut short.
    const size_t wanted = LibraryManifestCreators(module, lib, want, sizeof want / sizeof want[0]);
    // `next` counts the library classes matched so far and moves only on a match, so the module's
    // own classes may stand anywhere between them.
    size_t next = 0;
    for (size_t i = 0; creators && creators[i]; ++i) {
        _SCRIPTCREATOR* c = creators[i];
        if (!LmIsLibraryCreator(lib, c))
            continue;  // the module's own class
        if (!LibraryManifestCarries(module, c->m_pName)) {
            SDL_Log("Scripts: %s lists %s, which the library's table does not give it", name, c->m_pName);
            return false;
        }
        // Catches repeats and gaps as well as swaps. If A, B, C are wanted and the list holds A,
        // C, then `next` is 1 at C, want[1] is B, and C is reported as out of order.
        if (next >= wanted || want[next] != c) {
            SDL_Log("Scripts: %s lists %s out of the library's order", name, c->m_pName);
            return false;
        }
        ++next;
    }
    // Reached with `next` at most `wanted`, so want[next] is a valid entry when they differ. Only
    // classes missing from the end are reported here; a null list fails with the first wanted
    // class.
    if (next != wanted) {
        SDL_Log("Scripts: %s lacks %s, which the library's table gives it", name, want[next]->m_pName);
        return false;
    }
    return true;
}
