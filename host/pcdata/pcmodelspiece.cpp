// The console pieces of the character-model merge (a kind-1 record's triangles and vertex
// positions, decoded once per handle) and the writable builder blocks it patches.
#include "host/pcdata/pcmodelsmerge.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_log.h>
#include <cstdlib>
#include <cstring>

namespace {

// The highest header byte read below is 67, so this one length check covers every fixed-offset
// read from the record.
constexpr uint32_t kRecordMinimum = 144;
constexpr uint32_t kDescriptorSize = 36;
constexpr int32_t kNotDecoded = -2;
constexpr int32_t kFailed = -1;

// Decodes one record's positions into the merge's points; false on any broken block.
bool DecodePiece(SMerge* merge, uint32_t handle, SPcModelsPiece* piece)
{
    const SPcBuffer& console = *merge->pConsole;
    uint32_t length = 0;
    const uint8_t* record = console.Block(handle, &length);
    if (!record || length < kRecordMinimum)
        return false;
    // A count of zero is valid: the table and stream are then not looked up, and the piece
    // succeeds with no triangles and no points.
    const uint32_t count = record[67];
    uint32_t tableLength = 0;
    const uint8_t* table = count ? console.Block(ReadLE32(record + 60), &tableLength) : nullptr;
    if (count && (!table || tableLength < count * kDescriptorSize))
        return false;
    uint32_t streamLength = 0;
    const uint8_t* stream = count ? console.Block(ReadLE32(record + 32), &streamLength) : nullptr;
    if (count && !stream)
        return false;
    piece->lHandle = handle;
    piece->lTriangles = 0;
    piece->lFirstPoint = merge->Points.m_lCount / 3;
    uint64_t at = 0;
    for (uint32_t d = 0; d < count; ++d) {
        const uint8_t* descriptor = table + kDescriptorSize * d;
        const uint32_t strips = descriptor[2], vertices = descriptor[3];
        uint32_t listLength = 0;
        const uint8_t* list = console.Block(ReadLE32(descriptor + 4), &listLength);
        if (strips && (!list || listLength < strips))
            return false;
        const uint64_t units = uint64_t(descriptor[0]) * 16;
        // Blocks lie back to back in the stream, so each must fit whole before it is read.
        // Refusing fewer than 32 bytes also guarantees that the offset advances.
        if (at + 32 > streamLength || at + units > streamLength || units < 32)
            return false;
        const uint8_t* block = stream + at;
        // Byte 31 of the block selects the delta size: 8 bytes per vertex with three 16-bit deltas
        // in the first six, or 4 bytes with three signed 8-bit deltas. Three wide vertices need 32
        // + 24 = 56 bytes, so the descriptor must give at least 4 units (64 bytes).
        const bool wide = block[31] == 0x6D;
        if (32 + uint64_t(vertices) * (wide ? 8 : 4) > units)
            return false;
        const float scale = ReadLEF32(descriptor + 8);
        int64_t sum[3] = {int32_t(ReadLE32(block)), int32_t(ReadLE32(block + 4)), int32_t(ReadLE32(block + 8))};
        for (uint32_t v = 0; v < vertices; ++v) {
            const uint8_t* delta = block + 32 + v * (wide ? 8 : 4);
            float position[3];
            for (int c = 0; c < 3; ++c) {
                // The sum runs in integers and is scaled only on output, so rounding does not
                // build up along the block. With start 100, deltas 5 and -3 and scale 0.5, the
                // points are 52.5 and 51; the start itself is never emitted.
                sum[c] += wide ? int64_t(int16_t(ReadLE16(delta + 2 * c))) : int64_t(int8_t(delta[c]));
                position[c] = float(double(sum[c]) * double(scale));
            }
            if (!merge->Points.Push(position[0]) || !merge->Points.Push(position[1]) ||
                !merge->Points.Push(position[2])) {
                merge->bOutOfMemory = 1;
                return false;
            }
        }
        // A strip of n vertices gives n - 2 triangles, and one shorter than 3 gives none: lengths
        // 5, 2 and 4 add 3 + 0 + 2 = 5.
        for (uint32_t s = 0; s < strips; ++s)
            piece->lTriangles += list[s] >= 3 ? list[s] - 2u : 0u;
        at += units;
    }
    piece->lPoints = merge->Points.m_lCount / 3 - piece->lFirstPoint;
    return true;
}

}  // namespace

bool SMerge::Init(const SPcBuffer* console, const SPcBuffer* pc, const SPcMaterials* materials)
{
    // Only the pointers are kept and Free does not release what they point to, so the caller must
    // keep these objects alive while the merge uses them.
    pConsole = console;
    pPc = pc;
    pMaterials = materials;
    if (!Builder.Init(console) || !PieceOf.Resize(console->m_lCount))
        return false;
    for (uint32_t h = 0; h < console->m_lCount; ++h)
        PieceOf[h] = kNotDecoded;
    return true;
}

void SMerge::Free()
{
    Builder.Free();
    PieceOf.Free();
    Pieces.Free();
    Points.Free();
}

int32_t Ps2Piece(SMerge* merge, uint32_t handle)
{
    if (handle >= merge->PieceOf.m_lCount)
        return kFailed;
    if (merge->PieceOf[handle] != kNotDecoded)
        return merge->PieceOf[handle];
    // Storing the failure first means a broken record is not decoded again; only success
    // overwrites it. A failure for want of memory sticks too, and bOutOfMemory tells it apart.
    merge->PieceOf[handle] = kFailed;   // in progress
    const uint32_t firstPoint = merge->Points.m_lCount;
    SPcModelsPiece piece = {};
    bool ok = DecodePiece(merge, handle, &piece);
    if (ok && !merge->Pieces.Push(piece)) {
        merge->bOutOfMemory = 1;
        ok = false;
    }
    if (!ok) {
        // Drops the points of a half-decoded piece, including a lone x or y, so that the count
        // stays a multiple of 3 and later first-point indices stay right.
        merge->Points.m_lCount = firstPoint;
        return kFailed;
    }
    merge->PieceOf[handle] = int32_t(merge->Pieces.m_lCount - 1);
    return merge->PieceOf[handle];
}

uint8_t* OwnBlock(SBuilder* builder, uint32_t handle)
{
    if (handle == 0 || handle >= builder->Count())
        return nullptr;
    SBuilderEntry& e = builder->m_Entries[handle];
    // Later calls return the same copy, so patches to one block accumulate.
    if (e.m_pOwned)
        return e.m_pOwned;
    // Lengths 0, 16 and 20 become 16, 16 and 32. The 64-bit sum cannot wrap for lengths near the
    // 32-bit limit.
    const uint64_t rounded = e.m_lLength == 0 ? 16 : (uint64_t(e.m_lLength) + 15) & ~uint64_t(15);
    auto* copy = rounded <= 0x7fffffffu ? static_cast<uint8_t*>(std::calloc(1, size_t(rounded))) : nullptr;
    if (!copy) {
        builder->m_bFailed = 1;
        return nullptr;
    }
    if (e.m_pBorrowed && e.m_lLength)
        std::memcpy(copy, e.m_pBorrowed, e.m_lLength);
    e.m_pOwned = copy;
    // The entry now refers to the copy alone and its length includes the padding. Pointers taken
    // earlier to the borrowed bytes do not see the patches.
    e.m_pBorrowed = nullptr;
    e.m_lLength = uint32_t(rounded);
    return copy;
}

void LogLine(void*, const char* text)
{
    SDL_Log("pc models: %s", text);
}
