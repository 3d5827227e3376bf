// The GLB reader's parsed document and resolved accessors, shared by its container and mesh
// parts (glbreader.cpp, glbmesh.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

struct SModJson;

enum EGlbMember : uint8_t { eGlbAbsent = 0, eGlbValid = 1, eGlbInvalid = 2 };

enum : uint32_t {
    kGlbByte = 5120,
    kGlbUnsignedByte = 5121,
    kGlbShort = 5122,
    kGlbUnsignedShort = 5123,
    kGlbUnsignedInt = 5125,
    kGlbFloat = 5126,
};

struct SGlbDocument {
    SModJson* m_pRoot;                  // owned by the parse
    const SModJson* m_pAccessors;       // may be null
    const SModJson* m_pBufferViews;     // may be null
    const uint8_t* m_pBin;
    uint32_t m_lBinLength;
};

struct SAccessorView {
    const uint8_t* m_pData;             // the first element in the BIN chunk
    uint32_t m_lCount;
    uint32_t m_lStride;
    uint32_t m_lComponentType;
    uint32_t m_lComponents;             // 1 to 4
};

// Walks the chunks and parses the JSON chunk; the root must be an object. On true the caller
// frees m_pRoot with ModJsonFree.
bool GlbOpenDocument(const uint8_t* data, size_t size, SGlbDocument* document);
// A whole-number member: absent, valid, or invalid (not a number in 0..2^32-1 equal to its floor).
EGlbMember JsonUInt(const SModJson* object, const char* key, uint32_t* value);
// The same, an absent member counting as valid 0.
EGlbMember JsonUIntOr(const SModJson* object, const char* key, uint32_t* value);
// A buffer view: its offset and length in the BIN chunk and its stride (0: packed).
bool ResolveView(const SGlbDocument& document, uint32_t index, uint32_t* offset, uint32_t* length, uint32_t* stride);
// The accessor whose index stands in the member `key` of `object`.
EGlbMember ResolveMember(const SGlbDocument& document, const SModJson* object, const char* key, SAccessorView* view);
