// Collision rebuild: the collision member ("OCT") of a PC scene names PC objects; after the prim
// conversion its trees are rebuilt from the converted console records: vertex runs of at most
// 16 strip vertices, quantised boxes and a fresh octree per tree.
#pragma once

#include <cstddef>
#include <cstdint>

struct SPcPrimsObjectMap;

struct SPcCollisionReport {
    uint32_t boundTrees;
    uint32_t trees;
    uint32_t tableEntries;
    uint32_t objectsUsed;
    uint32_t unmappedReferences;
    uint32_t recordsRead;
    uint32_t runs;
    uint32_t triangles;
    uint32_t relinked;
    uint32_t cleared;
    uint32_t largestNode;
    uint32_t largestTree;
    uint32_t outputSize;
    char message[160];
};

// On success `out` receives the rebuilt member (released with free). In relink mode the scene
// headers' records in `prims` are pointed at their rebuilt trees. `report` may be null.
bool PcRebuildCollision(const uint8_t* collision, size_t collisionSize, uint8_t* prims, size_t primsSize,
                        const SPcPrimsObjectMap* objectMap, uint8_t** out, size_t* outSize, bool relink,
                        SPcCollisionReport* report);
// The collision member's converter: the PC prims converted again for their object map, then
// the rebuild (relink off).
bool PcConvertCollision(const uint8_t* collision, size_t collisionSize, const uint8_t* pcPrims, size_t pcPrimsSize,
                        const uint8_t* pcMaterials, size_t pcMaterialsSize, const uint8_t* pcProperties,
                        size_t pcPropertiesSize, uint8_t** out, size_t* outSize, SPcCollisionReport* report);
bool PcConvertCollision(const uint8_t* collision, size_t collisionSize, const uint8_t* pcPrims, size_t pcPrimsSize,
                        const uint8_t* pcMaterials, size_t pcMaterialsSize, uint8_t** out, size_t* outSize,
                        SPcCollisionReport* report);

// Byte-list helpers of the rebuild.
struct SWordList {
    uint8_t* m_pData = nullptr;
    uint32_t m_lLength = 0;
    uint32_t m_lCapacity = 0;
    bool m_bFailed = false;
    bool Put(const void* data, uint32_t length);
    void Free();
};
void PutWord(SWordList* list, uint32_t value);
int CompareU32(const void* a, const void* b);
