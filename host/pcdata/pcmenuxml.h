// Menu XML of the PC edition made fit for the console menus: elements carrying the PC sound
// option are removed, the commented default colour set becomes a real element.
#pragma once

#include <cstddef>
#include <cstdint>

struct SPcMenusReport {
    uint32_t lToggles;    // check boxes made toggles (always 0)
    uint32_t lRemoved;    // PC-only elements removed
    uint32_t lRestored;   // entries restored
};

// The output (C allocator) is the caller's on success; false for an empty member or when an
// allocation failed.
bool PcConvertMenuXml(const uint8_t* xml, size_t size, uint8_t** out, size_t* outSize, SPcMenusReport* report);
