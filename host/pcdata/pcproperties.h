// Property streams ("IOPacked") of PC scenes: the decal systems found by a walk over the packed
// values, and the conversion that points their decal lists at the appended decal prims.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kPcMaxDecalSystems = 16;

struct SPcDecalSystem {
    uint32_t lCountOffset;   // offset of the decal count's 4 bytes
    uint32_t lPcCount;       // the decal count as stored
    uint32_t lListPosition;  // the decal list's first value (its tag byte)
    uint32_t lListLength;    // values in the decal list
    uint32_t lDecals;        // decal prims kept
    uint32_t lFirstDecal;    // the total of the systems before this one
};

struct SPcDecalSystems {
    uint32_t lCount;
    uint32_t lTotal;
    SPcDecalSystem aSystems[kPcMaxDecalSystems];
};

struct SPcPropertiesReport {
    uint32_t lDecalSystems;
    uint32_t lDecalPrims;
    uint32_t lFirstDecalHandle;   // 0 when there are no decal prims
    uint32_t lStreamLength;
    char szError[160];
};

// Walks the stream; `error` (may be null) receives "%s at %#x", cut to `length` - 1 characters.
bool PcFindDecalSystems(const uint8_t* stream, size_t size, SPcDecalSystems* systems, char* error, size_t length);
// Converts a ".PRP" member; `prm` is the scene's PC ".PRM" member. The report may be null.
bool PcConvertProperties(const uint8_t* stream, size_t size, const uint8_t* prm, size_t prmSize, uint8_t** out,
                         size_t* outSize, SPcPropertiesReport* report);
