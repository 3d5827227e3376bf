// The working state of the character-model merge: the console member, the PC member and its
// materials, the builder that starts as the console member, and the decoded console pieces. One
// console character is tried against one PC character at a time.
#pragma once

#include "host/pcdata/pcarray.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/primbuilder.h"

#include <cstddef>
#include <cstdint>

struct SPcMaterials;
struct SPcModelsReport;

constexpr uint32_t kPcModelsChainMaximum = 4096;

// A console kind-1 record's triangles and its decoded positions (points of SMerge).
struct SPcModelsPiece {
    uint32_t lHandle;
    uint32_t lTriangles;
    uint32_t lFirstPoint;
    uint32_t lPoints;
};

struct SMerge {
    const SPcBuffer* pConsole = nullptr;
    const SPcBuffer* pPc = nullptr;
    const SPcMaterials* pMaterials = nullptr;
    SBuilder Builder;
    TArray<int32_t> PieceOf;            // per console handle: -2 not decoded yet, -1 failed, else the piece
    TArray<SPcModelsPiece> Pieces;
    TArray<float> Points;               // x, y, z per point
    uint8_t bOutOfMemory = 0;           // a piece failed for want of memory

    // The builder holds every console block; false when memory ran out.
    bool Init(const SPcBuffer* console, const SPcBuffer* pc, const SPcMaterials* materials);
    void Free();
};

// A console character: the chain head's records in chain order.
struct SPcModelsCharacter {
    uint32_t lHead;
    TArray<uint32_t> Chain;
    uint32_t lBones;                    // N
    uint32_t lCut;                      // 1 .. N
};

// The piece of a console kind-1 record (decoded on first use) or -1.
int32_t Ps2Piece(SMerge* merge, uint32_t handle);
// A writable copy of a builder block (made on first use, zero-padded to 16 bytes); null for
// handle 0, a handle beyond the builder or a failed allocation (which fails the builder).
uint8_t* OwnBlock(SBuilder* builder, uint32_t handle);
// Logs "pc models: %s".
void LogLine(void* context, const char* text);

enum class EPcModelsTry {
    Rejected,       // the skeleton or the objects do not fit: no reason
    Failed,         // a reason in `reason` (variants, slots or placement)
    Merged,
    Fatal,          // the new records did not fit: the whole merge fails with `reason`
};

// Tries a console character against the PC character of one scene header; on success the new
// records are in the builder and the report's counters are updated.
EPcModelsTry PcModelsTryCharacter(SMerge* merge, const SPcModelsCharacter& character, uint32_t pcHeader,
                                  SPcModelsReport* report, char* reason, size_t reasonSize,
                                  void (*log)(void*, const char*), void* logContext);
