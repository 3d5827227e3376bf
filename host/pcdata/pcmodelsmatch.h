// The matching steps of the character-model merge that need no prim records: the point set
// whose votes tell on which PC material a console mesh lies, the bone map from a PC skeleton to
// a console one, and the assignment of console level-1 slots to PC material slots.
#pragma once

#include "host/pcdata/pcarray.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kPcModelsLabels = 64;

// Labelled points in a hash grid of cells 0.1 wide: 2^k buckets (at least 64 and at least twice
// the point count), each a linked list of point indices.
struct SPointSet {
    TArray<float> m_Points;         // x, y, z per point
    TArray<uint8_t> m_Labels;       // 0 .. 63
    TArray<int32_t> m_Next;         // the next point of the same bucket, or -1
    TArray<int32_t> m_Heads;        // per bucket: its first point, or -1
    uint32_t m_lMask = 0;

    bool Add(const float point[3], uint8_t label);
    // Lays the added points into the grid; false when memory ran out.
    bool Build();
    // Per label, the fraction of the query points that have a point of that label within 0.05 on
    // every axis (all 0 for no query points or an empty set).
    void Votes(const float* points, uint32_t count, float votes[kPcModelsLabels]) const;
    void Free();
};

// Bone tables as the merge reads them: `table` holds 64-byte entries (s32 parent at 12, the
// name in bytes 28-61), `rest` 48-byte entries of twelve floats.
struct SPcModelsSkeleton {
    const uint8_t* pTable;
    const uint8_t* pRest;
    uint32_t lBones;
};

// Maps every PC bone to a console bone below the console's cut (1 .. N): each PC bone named like
// a console bone takes it (their rest data must agree within 0.001), the others take their
// nearest mapped ancestor's. `map` holds a word per PC bone. False rejects this PC skeleton.
bool PcModelsMapBones(const SPcModelsSkeleton& console, uint32_t cut, const SPcModelsSkeleton& pc, uint16_t* map);

// One console level-1 slot to place: its votes per material slot and its triangles.
struct SPcModelsSlot {
    float afVotes[kPcModelsLabels];
    uint32_t lTriangles;
    uint32_t lMaterial;             // out: the material slot it was given
};

// Gives each console slot a material slot whose PC triangles it takes, so that every material
// slot's triangles are used up exactly; `triangles` holds each material slot's PC level-1
// triangles. On failure the message (with the variant number) goes into `message`.
bool PcModelsAssignSlots(SPcModelsSlot* slots, uint32_t count, const uint32_t* triangles, uint32_t materials,
                         uint32_t variant, char* message, size_t messageSize);
