// The tables the loading screen reads from its members, each bounded by the member it lies in:
// the set-up object of the scene object table (.GMS), the script text and the picture table of
// the prim member (.PRM) with the tile records, and the texture list of the texture member
// (.TEX). A reader answers false for a table that runs outside its member; `error` then names
// the fault (it stays null when the table is sound but holds nothing).
#pragma once

#include "host/gpu/texturedecode.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kLoaderSetupClass = 0x20011B;
constexpr uint32_t kLoaderTileRecordBytes = 40;
constexpr uint32_t kLoaderUnpackedMax = 64u << 20;

// The PRM offset of the set-up object's script text, from an unpacked scene object table.
bool LoaderSetupScriptOffset(const uint8_t* gms, size_t size, uint32_t* offset, const char** error);

// The script text at `offset` (up to its terminating zero, which lies inside the member) and the
// 4-byte aligned offset of the picture table that follows the terminator.
struct SLoaderScript {
    uint32_t m_lText;
    uint32_t m_lLength;
    uint32_t m_lTable;
};
bool LoaderScriptText(const uint8_t* prm, size_t size, uint32_t offset, SLoaderScript* script, const char** error);

// One picture's entry of the picture table.
struct SLoaderPictureEntry {
    int32_t m_lRecords;        // PRM offset of the tile records; negative: no tiles
    uint32_t m_lTileCount;
    uint32_t m_lPrimOffsets;   // PRM offset of the tile count's prim offsets
};
// Walks the whole picture table: every entry must lie inside the member. Gives the number of
// entries and the total of their tile counts.
bool LoaderPictureTableCheck(const uint8_t* prm, size_t size, uint32_t table, uint32_t* entries,
                             uint64_t* totalTiles, const char** error);
// The entry named `name` (any case) of a checked table; false when there is none.
bool LoaderFindPicture(const uint8_t* prm, size_t size, uint32_t table, const char* name, SLoaderPictureEntry* entry);

// A tile as its record and prim give it (logical units, before the picture scale).
struct SLoaderTileSource {
    uint32_t m_lIndex;         // the tile's place in its entry
    uint16_t m_nTextureId;
    float m_fX, m_fY, m_fWidth, m_fHeight;
};
// The tiles of an entry: taken when the prim offset is not 0, the record's floats 3, 4 and 5, 6
// differ and the prim (inside the member) is of kind 2. At most `capacity` are written.
bool LoaderPictureTiles(const uint8_t* prm, size_t size, const SLoaderPictureEntry& entry, SLoaderTileSource* out,
                        uint32_t capacity, uint32_t* count, const char** error);

// Turns the texture member's handles into offsets in place (the list's entries, and the image,
// palette and pixel handles of every record; the frame list word is cleared). Handles outside
// the handle table become 0, records outside the member are dropped from the list.
bool LoaderTextureOffsets(uint8_t* tex, size_t size, const char** error);
// The record of texture `id` in a member that LoaderTextureOffsets fixed.
bool LoaderTextureRecord(const uint8_t* tex, size_t size, uint16_t id, STextureRecordPS2* record);
