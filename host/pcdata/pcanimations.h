// Animation members (ANM): the check that stands in front of the engine's animation decoder,
// the checked copy with an optional sound-index mapping, and the merge of the PC edition's
// animations into a console animation member.
#pragma once

#include <cstddef>
#include <cstdint>

// The kinds of key stream an animation record names, in record order.
enum EStreamKind { kStreamState = 0, kStreamQuaternion = 1, kStreamGround = 2, kStreamPose = 3, kStreamKinds = 4 };

struct SPcAnimationsReport {
    uint32_t lAnimations;
    uint32_t alStreams[kStreamKinds];   // streams that passed, by kind
    uint32_t lUncompressed;
    uint32_t lStateChannels;
    uint32_t lStateChannelsE;           // state channels whose descriptor's high nibble is 0xE
    uint32_t lSounds;                   // sound indexes met by the converter
    uint32_t lVariationBuffers;
    char szError[160];                  // the first failure
};

// Checks every chunk, record, stream bit and list of an animation member against its bounds,
// making each read the decoder makes. The report (may be null) is cleared first.
bool PcCheckAnimations(const uint8_t* member, size_t size, SPcAnimationsReport* report);

// Checks the member and returns a copy (C allocator, the caller's). With `map`, every non-zero
// sound index of the database's records is replaced by the value `map` gives; a refused index
// fails the conversion.
bool PcConvertAnimations(const uint8_t* member, size_t size, bool (*map)(void* user, int sound, int* converted),
                         void* user, uint8_t** out, size_t* outSize, SPcAnimationsReport* report);

struct SPcAnimMergeReport {
    uint32_t lConsoleAnimations;
    uint32_t lPcAnimations;
    uint32_t lMatched;
    uint32_t lTookPcState;
    uint32_t lKeptOwnState;
    uint32_t lAppended;
    uint32_t lLeftOut;
    uint32_t lTemplatesAdded;
    uint32_t lVariationListsAdded;
    uint32_t lSoundsMapped;
    uint32_t lSoundsDropped;
    uint32_t lConsoleDataBytes;
    uint32_t lMergedDataBytes;
    char szError[160];
};

// Merges the PC edition's animation member into the console's: the merged member (C allocator,
// the caller's) on success. The report may be null.
bool PcMergeAnimations(const uint8_t* console, size_t consoleSize, const uint8_t* pc, size_t pcSize, uint8_t** out,
                       size_t* outSize, SPcAnimMergeReport* report);
