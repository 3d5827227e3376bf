// Which level module carries which library class: one table, in the order the classes stand in
// every module's creator list (that order is the save format). A module's library creators are
// built from it and its creator list is checked against it.
#pragma once

#include "scripts/library/libraryrecords.h"

#include <cstddef>
#include <cstdint>

// The fourteen level modules (there is no M07), then the two test modules.
enum ELibraryModule : uint8_t {
    kLibModHideout,
    kLibModM00,
    kLibModM01,
    kLibModM02,
    kLibModM03,
    kLibModM04,
    kLibModM05,
    kLibModM06,
    kLibModM08,
    kLibModM09,
    kLibModM10,
    kLibModM11,
    kLibModM12,
    kLibModM13,
    kLibModKvlib,
    kLibModKvlib2,
    kLibraryModules
};
inline constexpr int kLibraryLevelModules = 14;

struct SLibraryManifestRow {
    const char* m_pClass;
    uint32_t m_lModules;  // a bit per ELibraryModule
};
extern const SLibraryManifestRow g_aLibraryManifest[];
extern const size_t g_nLibraryManifestRows;

const char* LibraryModuleName(ELibraryModule module);
// The table's row of a class name, or -1.
int LibraryManifestRow(const char* className);
bool LibraryManifestCarries(ELibraryModule module, const char* className);
// The library creators `module` carries, in the table's order, from its records: the rows whose
// class the records hold. Returns how many were written (at most `room`).
size_t LibraryManifestCreators(ELibraryModule module, SLibraryRecords& lib, _SCRIPTCREATOR** out, size_t room);
// A module's creator list (null-terminated): its library classes are those the table gives it
// (of the ones the records hold) and stand in the table's order; other classes are the module's
// own. False, with one log line, when not.
bool LibraryManifestCheck(ELibraryModule module, SLibraryRecords& lib, _SCRIPTCREATOR* const* creators);
