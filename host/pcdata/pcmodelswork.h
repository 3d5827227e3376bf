// The working records of one console character tried against one PC character, and the step
// that writes the new records once every check has passed.
#pragma once

#include "host/pcdata/pcarray.h"
#include "host/pcdata/pcmodelsmerge.h"

#include <cstdint>

constexpr uint8_t kPcModelsLod0 = 1;
constexpr uint8_t kPcModelsLod1 = 2;
constexpr uint32_t kPcModelsListEntry = 32;
constexpr uint32_t kPcModelsMaxEntries = 255;

// A skinned PC object of the character.
struct SPcModelsObject {
    uint32_t lHandle;
    uint8_t uLod;
    uint8_t uVariant;
    uint16_t uMaterial;
    uint32_t lMode;
    uint32_t lTriangles;
    uint32_t lData;
    uint32_t lIndex;
    uint32_t lFirstPoint;
    uint32_t lPoints;
};

// A console variant-list entry (or chain record).
struct SPcModelsEntry {
    uint32_t lRecord;
    uint32_t lList;                 // 0 for the chain's own records
    uint32_t lIndex;
    uint8_t uLod;
    int32_t iPiece;
    int32_t iSlot;                  // material slot of its variant, or -1
    uint8_t bSlotLod0;              // that material slot is drawn at level 0 on the PC
};

// A console variant (or the chain itself) and its level-0 triangles on both sides.
struct SPcModelsItem {
    uint32_t lVariant;
    uint32_t lList;
    uint32_t lFirstEntry;
    uint32_t lEntries;
    uint32_t lPs2Lod0;
    uint32_t lPcLod0;
    uint8_t bPlaced;
    uint32_t lPlacements;
};

// A PC level-0 object placed on a console entry's record.
struct SPcModelsPlacement {
    uint32_t lObject;
    uint32_t lEntry;
    uint32_t lItem;
    uint32_t lFirstRecord;          // in the new records
    uint32_t lRecords;
};

// Everything one console character gathers against one PC character.
struct SPcModelsTry {
    TArray<uint16_t> Map;
    TArray<SPcModelsObject> Objects;
    TArray<float> PcPoints;
    TArray<SPcModelsEntry> Entries;
    TArray<SPcModelsItem> Items;
    TArray<SPcModelsPlacement> Placements;
    TArray<uint32_t> NewRecords;
    uint32_t alCounters[4] = {};    // placed by material, diffuse map, name, geometry
    uint32_t lPcOnly = 0;

    void Free()
    {
        Map.Free();
        Objects.Free();
        PcPoints.Free();
        Entries.Free();
        Items.Free();
        Placements.Free();
        NewRecords.Free();
    }
};

// Converts the placed PC objects into records that take the console records' settings, demotes
// the console records they replace, links the new records after the character's chain and
// appends them to the variant lists. False when they do not fit (the whole merge fails).
bool PcModelsInsert(SMerge* merge, const SPcModelsCharacter& character, SPcModelsTry* t, SPcModelsReport* report);
