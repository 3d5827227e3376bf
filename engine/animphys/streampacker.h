// StreamPacker: the packed key streams of animation entries. A stream holds n channels (ids
// ascending, a kind 0-8 and a width each) over the entry's F frames in blocks of 8 frames; every
// component is stored as a minimum, a key value per block and per-frame deltas, each with its
// own bit width, in a little-endian bit string:
//   0        n (u8), n channel ids (u16), n kind bytes (low nibble kind, high nibble width)
//   H        (1 + 3n rounded up to even) reserved u16, A (u16, header size in u16 units),
//            K (u16, key-area bytes per block), the channel-header bit fields (2A bytes),
//            Q + 1 u16 block offsets (u16 units from the table's end), then the blocks: each
//            its key area (K bytes) followed by its delta area.
// Decoding reads only the one block a frame needs, fetching fields 8 bytes at a time where that
// stays inside the stream (through a table: inside the memory the table was built for) and byte
// by byte near its end. Check() proves once that a stream's every field lies inside its bytes;
// the decoders trust a checked stream.
#pragma once

#include <cstdint>

namespace StreamPacker {

constexpr unsigned kNoLimit = 0xFFFF;
constexpr unsigned kMaxFrames = 8;  // frames per block

// One cached block: the dequantised values of frames 0-8 of every channel of a stream (per
// channel nine quaternions when the kind has one, then nine values per scalar component).
struct BlockCache {
    int16_t m_sBlock;
    int16_t m_sChannels;
    const uint8_t* m_pIds;
    const uint8_t* m_pKinds;
    float* m_pValues;
    int m_iUseCount;
    BlockCache* m_pNext;
};

// A stream's channel headers decoded once, so that a decode reads only key and delta bits: per
// channel its id, kind and scaling, per component its minimum, key width and the bit of its key
// in every block's key area (the same in all blocks).
struct ChannelInfo {
    uint16_t m_sId;
    uint8_t m_bKind;
    uint8_t m_bWidth;        // of the scalar components
    uint8_t m_bQuatWidth;    // of the quaternion components
    uint8_t m_bCode;         // the quaternion's code when constant, else kCodeVaries
    uint8_t m_nComponents;   // stored components: the quaternion's three first, then the scalars
    uint8_t m_nSlot;         // floats the channel writes
    uint32_t m_lCodeKeyBit;  // a varying code: its bit in the key area
    float m_fBase;
    float m_fRange;
    float m_fScale;          // of the scalar components: range / (2^w - 1)
};
constexpr uint8_t kCodeVaries = 0xFF;

struct ComponentInfo {
    uint16_t m_sMinimum;
    uint16_t m_sKeyMask;  // the key's width as a mask; 0: constant (the minimum in every frame)
    uint32_t m_lKeyBit;
};

struct Table {
    const uint8_t* m_pStream = nullptr;
    const uint8_t* m_pOffsets = nullptr;   // the block offset table
    const uint8_t* m_pData = nullptr;      // the block data
    const uint8_t* m_pReadable = nullptr;  // the end of the memory holding the stream
    int m_iFrames = 0;
    unsigned m_nBlocks = 0;
    unsigned m_lKeyBytes = 0;
    unsigned m_nChannels = 0;
    const ChannelInfo* m_pChannels = nullptr;
    const ComponentInfo* m_pComponents = nullptr;
};

// True when the stream at `stream` (at most `available` bytes) is whole for F frames; its length
// in `length`.
bool Check(const uint8_t* stream, uint32_t available, int frames, uint32_t* length);
// Floats a block entry of this (checked) stream needs.
unsigned BlockFloats(const uint8_t* stream);

// Channel count and the address of the channel ids (u16 each, possibly unaligned).
const uint8_t* GetVectorIds(const uint8_t* stream, int& count);
int GetBlock(int frames, float frame);

// Uncached decode at `frame` (clamped to 0..F-1) of every channel below `limit`, through `map`
// (channel id to float position in `out`, -1 = not wanted; ids at or past mapCount are not
// wanted). Slots that would pass `outFloats` are not written.
void DePackVector(const uint8_t* stream, int frames, float frame, const int16_t* map, unsigned mapCount, float* out,
                  unsigned outFloats, unsigned limit);
// Channels and components a table of this (checked) stream needs.
void TableSize(const uint8_t* stream, unsigned& channels, unsigned& components);
// Fills `table` for a checked stream of F frames lying in memory readable up to `readable`, in the
// caller's arrays (sized by TableSize).
void BuildTable(const uint8_t* stream, int frames, const uint8_t* readable, ChannelInfo* channels,
                ComponentInfo* components, Table& table);
// DePackVector through a table: the same values, without reading the channel headers.
void DePackVector(const Table& table, float frame, const int16_t* map, unsigned mapCount, float* out,
                  unsigned outFloats, unsigned limit);
void DePackBlock(const uint8_t* stream, int frames, int block, BlockCache* entry);
// Key blocks of a table's stream, for decoding many bodies from one block: per channel frames
// 0-8 in turn, each its quaternion (when the kind has one) and then its scalars' integer values.
// A decode from a filled key block gives the same bits as DePackVector through the table.
unsigned KeyBlockFloats(const Table& table);
void DePackKeyBlock(const Table& table, int block, BlockCache* entry);
void DePackKeyBlockVector(const Table& table, const BlockCache* entry, float frame, const int16_t* map,
                          unsigned mapCount, float* out, unsigned outFloats, unsigned limit);
void DePackBlockVector(const BlockCache* entry, int frames, float frame, const int16_t* map, unsigned mapCount,
                       float* out, unsigned outFloats, unsigned limit);

}  // namespace StreamPacker
