// The GLB container: chunks, whole numbers of the JSON chunk, buffer views and accessors (every
// bound in 64 bits), the first embedded image and the PNG header check.
#include "host/mods/draw/glbreader.h"

#include "host/mods/draw/glbdocument.h"
#include "host/modjson.h"

#include <SDL3/SDL_endian.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// These values are compared with the result of LittleU32, so 0x46546C67 matches the file bytes 67
// 6C 54 46 on hosts of either byte order.
constexpr uint32_t kGlbMagic = 0x46546C67u;
constexpr uint32_t kGlbChunkJson = 0x4E4F534Au;
constexpr uint32_t kGlbChunkBin = 0x004E4942u;
// 12 bytes of file header plus the 8-byte header of the first chunk, so the first pass of the
// chunk walk can read its header without a further check.
constexpr size_t kGlbMinSize = 20;

// Needs four readable bytes at p, in any alignment: memcpy avoids a misaligned load, and the swap
// does nothing on a little-endian host.
uint32_t LittleU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return SDL_Swap32LE(v);
}

uint32_t BigU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return SDL_Swap32BE(v);
}

// An unknown code gives 0, which makes the element size in ResolveMember 0 and so rejects the
// accessor there.
uint32_t ComponentBytes(uint32_t code)
{
    switch (code) {
    case kGlbByte:
    case kGlbUnsignedByte:
        return 1;
    case kGlbShort:
    case kGlbUnsignedShort:
        return 2;
    case kGlbUnsignedInt:
    case kGlbFloat:
        return 4;
    default:
        return 0;
    }
}

// Names are matched exactly, letter case included. Everything else, such as MAT4 or a missing
// type, gives 0 and is rejected by the same zero test as an unknown component type.
uint32_t TypeComponentCount(const char* type)
{
    if (!type)
        return 0;
    if (SDL_strcmp(type, "SCALAR") == 0)
        return 1;
    if (SDL_strcmp(type, "VEC2") == 0)
        return 2;
    if (SDL_strcmp(type, "VEC3") == 0)
        return 3;
    if (SDL_strcmp(type, "VEC4") == 0)
        return 4;
    return 0;
}

// Folds a missing array, an index past its end, a null entry and an entry of the wrong kind into
// null, so callers can pass file-supplied indices unchecked.
const SModJson* Element(const SModJson* array, uint32_t index, uint32_t kind)
{
    if (!array || array->m_uKind != MODJSON_ARRAY || index >= array->m_uCount)
        return nullptr;
    const SModJson* entry = array->m_ppItems[index];
    return entry && entry->m_uKind == kind ? entry : nullptr;
}

}  // namespace

bool ModGlbSplitChunks(const uint8_t* data, size_t size, const uint8_t** json, uint32_t* jsonLength,
                       const uint8_t** bin, uint32_t* binLength)
{
    *json = nullptr;
    *bin = nullptr;
    *jsonLength = 0;
    *binLength = 0;
    if (!data || size < kGlbMinSize || LittleU32(data) != kGlbMagic || LittleU32(data + 4) != 2)
        return false;
    bool haveJson = false;
    bool haveBin = false;
    // Offset of the current chunk's payload; its length and type are the 8 bytes before it.
    uint64_t offset = 20;
    while (offset <= size) {
        const uint32_t length = LittleU32(data + offset - 8);
        const uint32_t type = LittleU32(data + offset - 4);
        // offset <= size holds here, so the subtraction cannot wrap. A chunk that runs past the
        // end stops the walk, but chunks found before it still count.
        if (length > size - offset)
            break;
        if (type == kGlbChunkJson && !haveJson) {
            haveJson = true;
            *json = data + offset;
            *jsonLength = length;
        } else if (type == kGlbChunkBin && !haveBin) {
            haveBin = true;
            *bin = data + offset;
            *binLength = length;
        }
        // Skips this payload and the next chunk's header: with a first payload of 40 bytes, 20
        // becomes 68 and the next header is read from bytes 60 to 67. The 64-bit sum cannot wrap
        // for a length near 4 GiB.
        offset += uint64_t(length) + 8;
    }
    return haveJson && haveBin;
}

// On success the caller owns m_pRoot and must free it with ModJsonFree; m_pBin points into data,
// which has to outlive the document. On failure there is no tree left to free.
bool GlbOpenDocument(const uint8_t* data, size_t size, SGlbDocument* document)
{
    SDL_zerop(document);
    const uint8_t* json;
    uint32_t jsonLength;
    if (!ModGlbSplitChunks(data, size, &json, &jsonLength, &document->m_pBin, &document->m_lBinLength))
        return false;
    document->m_pRoot = ModJsonParse(reinterpret_cast<const char*>(json), jsonLength);
    if (!document->m_pRoot || document->m_pRoot->m_uKind != MODJSON_OBJECT) {
        ModJsonFree(document->m_pRoot);
        document->m_pRoot = nullptr;
        return false;
    }
    document->m_pAccessors = ModJsonGet(document->m_pRoot, "accessors");
    document->m_pBufferViews = ModJsonGet(document->m_pRoot, "bufferViews");
    return true;
}

// Keeps a missing key apart from a malformed one, so callers can treat a member as optional
// without accepting bad values. The output is written only for eGlbValid.
EGlbMember JsonUInt(const SModJson* object, const char* key, uint32_t* value)
{
    const SModJson* member = ModJsonGet(object, key);
    if (!member)
        return eGlbAbsent;
    if (member->m_uKind != MODJSON_NUMBER)
        return eGlbInvalid;
    const double n = member->m_dNumber;
    // The negated range test also catches NaN, and it must come before the cast, because
    // converting an out-of-range double is undefined. 3.0 passes, 3.5 and -1 do not.
    if (!(n >= 0.0 && n <= 4294967295.0) || std::floor(n) != n)
        return eGlbInvalid;
    *value = uint32_t(n);
    return eGlbValid;
}

// For members whose default is 0; it never returns eGlbAbsent, so one comparison with eGlbValid is
// enough.
EGlbMember JsonUIntOr(const SModJson* object, const char* key, uint32_t* value)
{
    const EGlbMember result = JsonUInt(object, key, value);
    if (result == eGlbAbsent) {
        *value = 0;
        return eGlbValid;
    }
    return result;
}

// The outputs may be partly written when this fails; use them only after true. A stride of 0 means
// that the view sets none.
bool ResolveView(const SGlbDocument& document, uint32_t index, uint32_t* offset, uint32_t* length, uint32_t* stride)
{
    const SModJson* view = Element(document.m_pBufferViews, index, MODJSON_OBJECT);
    if (!view)
        return false;
    uint32_t buffer = 0;
    const EGlbMember hasBuffer = JsonUInt(view, "buffer", &buffer);
    // A view without a buffer member is accepted as lying in buffer 0, the BIN chunk; any other
    // index is refused.
    if (hasBuffer == eGlbInvalid || (hasBuffer == eGlbValid && buffer != 0))
        return false;
    if (JsonUIntOr(view, "byteOffset", offset) != eGlbValid || JsonUInt(view, "byteLength", length) != eGlbValid ||
        *length == 0 || JsonUIntOr(view, "byteStride", stride) != eGlbValid)
        return false;
    // In 32 bits an offset of 4294967295 plus a length of 1 would wrap to 0 and pass.
    return uint64_t(*offset) + *length <= document.m_lBinLength;
}

// eGlbAbsent means that the object lacks the key; a key that leads to an unusable accessor gives
// eGlbInvalid. The view is filled only for eGlbValid, and then every element lies inside the BIN
// chunk.
EGlbMember ResolveMember(const SGlbDocument& document, const SModJson* object, const char* key, SAccessorView* view)
{
    uint32_t index = 0;
    const EGlbMember member = JsonUInt(object, key, &index);
    if (member != eGlbValid)
        return member;
    const SModJson* accessor = Element(document.m_pAccessors, index, MODJSON_OBJECT);
    if (!accessor || ModJsonGet(accessor, "sparse"))
        return eGlbInvalid;
    uint32_t viewIndex, viewOffset, viewLength, viewStride, offset, count, componentType;
    if (JsonUInt(accessor, "bufferView", &viewIndex) != eGlbValid ||
        !ResolveView(document, viewIndex, &viewOffset, &viewLength, &viewStride) ||
        JsonUIntOr(accessor, "byteOffset", &offset) != eGlbValid || JsonUInt(accessor, "count", &count) != eGlbValid ||
        JsonUInt(accessor, "componentType", &componentType) != eGlbValid)
        return eGlbInvalid;
    const uint32_t components = TypeComponentCount(ModJsonString(accessor, "type", nullptr));
    const uint32_t element = ComponentBytes(componentType) * components;
    // Also protects count - 1 below, which would wrap to 4294967295 for an empty accessor.
    if (count == 0 || element == 0)
        return eGlbInvalid;
    if (viewStride != 0 && (viewStride < element || viewStride > kGlbMaxStride))
        return eGlbInvalid;
    // Without a stride the elements are tightly packed. The last element needs only its own bytes:
    // three float VEC3s at stride 32 take 32 x 2 + 12 = 76 bytes, not 96.
    const uint32_t stride = viewStride ? viewStride : element;
    // In 64 bits: stride x (count - 1) alone can pass 32 bits.
    if (uint64_t(stride) * (count - 1) + element + offset > viewLength)
        return eGlbInvalid;
    view->m_pData = document.m_pBin + viewOffset + offset;
    view->m_lCount = count;
    view->m_lStride = stride;
    view->m_lComponentType = componentType;
    view->m_lComponents = components;
    return eGlbValid;
}

bool ModGlbFindEmbeddedImage(const uint8_t* data, size_t size, const uint8_t** image, uint32_t* imageLength)
{
    *image = nullptr;
    *imageLength = 0;
    SGlbDocument document;
    if (!GlbOpenDocument(data, size, &document))
        return false;
    const SModJson* first = Element(ModJsonGet(document.m_pRoot, "images"), 0, MODJSON_OBJECT);
    uint32_t index, offset, length, stride;
    // The order matters: index is set only once JsonUInt succeeds. An image without a bufferView
    // is not found, and later images are not tried.
    const bool found = first && JsonUInt(first, "bufferView", &index) == eGlbValid &&
                       ResolveView(document, index, &offset, &length, &stride);
    if (found) {
        *image = document.m_pBin + offset;
        *imageLength = length;
    }
    // The tree can go before returning, since the image pointer refers to the caller's bytes and
    // not to the JSON.
    ModJsonFree(document.m_pRoot);
    return found;
}

bool ModGlbPngSizeAllowed(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height at 16 and 20, both big-endian.
    if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = BigU32(data + 16);
    const uint32_t h = BigU32(data + 20);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return w >= 1 && w <= kGlbMaxImageSide && h >= 1 && h <= kGlbMaxImageSide;
}
