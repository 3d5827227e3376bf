// The contract store: user-made assignments on the campaign's scenes, one JSON file per contract
// ("<id>.json") in the user's contracts folder, loaded into a table of at most 64. The first
// load of a run writes three built-in contracts into a folder that holds no contract file.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct SModJson;

constexpr int kModContractMax = 64;
constexpr int kModContractTargetMax = 4;
constexpr size_t kModContractFileMax = 1048576;

struct SModContract {
    char m_szId[64];            // the file's stem; passes ModIdIsValid
    char m_szTitle[96];
    char m_szAuthor[64];
    char m_szScene[64];         // the engine scene to start, "M05/M05_Main"
    char m_szBriefing[256];
    char m_szKillMethod[64];    // as shown, "Any Method"
    char m_szDisguise[64];      // as shown, "Any Disguise" or "Suit Only"
    uint8_t m_bSuitOnly;
    int32_t m_iTargetCount;     // 0 to 4
    char m_aszTargets[kModContractTargetMax][96];
};

// Reloads the table from the folder (seeding on the run's first load).
void ModContractsRefresh();
// The count; loads first while nothing has been loaded in this run.
int ModContractsCount();
SModContract* ModContractsGet(int index);
// The contract with the id (ASCII case ignored), or null; null for an invalid id.
SModContract* ModContractsFind(const char* id);
// A new id made from the title that no loaded contract has; false when none could be made.
bool ModContractsMakeId(const char* title, char* out, size_t capacity);
// Writes the contract's file (through a temporary file) and reloads the table.
bool ModContractsSave(const SModContract* contract);
// Removes the contract's file and reloads the table; whether a file was removed (false when
// there was none).
bool ModContractsDelete(const char* id);

// The contract the next game start plays.
void ModContractsSetActive(const char* id);
SModContract* ModContractsActive();
void ModContractsClearActive();

// Fills a contract from a parsed contract file, with the defaults for absent members; false
// when the node is not an object.
bool ModContractFromJson(const SModJson* object, SModContract* out);

// For tests: forgets the table, the active id and this run's seeding.
void ModContractsResetForTests();
