// Scene string tables (".loc"): the console table merged with the PC edition's texts (six known
// corrections, and the PC mouse and key-configuration texts the console lacks), and a text
// looked up by path.
#pragma once

#include <cstddef>
#include <cstdint>

// How the murder article's correction is taken: the PC text as it is, reshaped to the console's
// layout, or not at all.
enum EPcLocTemplate { kPcLocTemplatePc = 0, kPcLocTemplateLogic = 1, kPcLocTemplateDisc = 2 };

enum : unsigned { kPcLocCorrections = 1u, kPcLocAdditions = 2u };

struct SPcLocReport {
    uint32_t lTexts;     // texts that took the PC text
    uint32_t lAdded;     // PC-only texts added
    uint32_t lMask;      // bit i: correction i made
    char szError[128];   // the first failure
};

// Merges; on success `*out` is a new buffer (C allocator) the caller owns. The report (may be
// null) always receives the counts and, on failure, the error text.
bool PcLocMerge(const uint8_t* console, size_t consoleSize, const uint8_t* pc, size_t pcSize, unsigned flags,
                EPcLocTemplate layout, uint8_t** out, size_t* outSize, SPcLocReport* report);
// The path of correction `index`, null above 5.
const char* PcLocCorrectionKey(unsigned index);
// The text of the element at `path`: its text, the empty string when it is no text, null when
// the path is not found or the table is malformed on the way.
const char* PcLocText(const uint8_t* table, size_t size, const char* path);

// The scene loader's hand-over: when the game runs from the console disc with a PC installation
// set, the scene's table merged with the PC edition's (C allocator, the caller's); null when
// nothing was merged and the console table stays.
uint8_t* PcLocSceneTable(const char* member, const uint8_t* table, size_t size, size_t* outSize);
