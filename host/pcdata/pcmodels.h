// Character-model merge: console characters given the PC edition's finer meshes, served to the
// file layer through a one-entry cache in front of a scene's prim member.
#pragma once

#include <cstddef>
#include <cstdint>

struct SPcModelsReport {
    uint32_t characters;        // console chain heads found
    uint32_t candidates;
    uint32_t merged;
    uint32_t stayPs2;
    uint32_t objectsConverted;
    uint32_t pcOnlyLayers;
    uint32_t subPrimsAdded;
    uint32_t entriesAdded;
    uint32_t lodBitsCleared;
    uint32_t lod0TrianglesPs2;
    uint32_t lod0TrianglesPc;
    uint32_t handlesBefore;
    uint32_t handlesAfter;
    char message[160];          // the reason of a failure
};

using FnPcModelsLog = void (*)(void* context, const char* text);

// On success `out` receives a new buffer (released with free). `report` and `log` may be null.
bool PcMergeCharacterModels(const uint8_t* consolePrims, size_t consoleSize, const uint8_t* pcPrims, size_t pcSize,
                            const uint8_t* pcMaterials, size_t materialsSize, uint8_t** out, size_t* outSize,
                            SPcModelsReport* report, FnPcModelsLog log, void* logContext);
