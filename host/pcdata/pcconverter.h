// The converter interface of the PC data hub: one row per member extension, and the reader of
// sibling members that converters use. Converters take whole members and return new buffers
// from the C allocator, which the caller takes over.
#pragma once

#include <cstddef>
#include <cstdint>

class IOLegacyFilesystem_t;

// Reads another member of the same scene, named like the converted one with `extension` after
// its last '.'; the caller frees the buffer with free(). Null when there is none.
using FnPcReadSibling = uint8_t* (*)(void* context, const char* extension, size_t* size);
using FnPcConvert = bool (*)(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context,
                             uint8_t** out, size_t* outSize);

struct SPcConverter {
    const char* pszExtension;   // three upper-case letters, matched in any case
    FnPcConvert pfnConvert;     // null: the member's converter does not exist yet, and it is declined
};

// The name of the member being converted, from the context the hub hands a converter.
const char* PcSiblingMemberName(void* context);

// The row of the PC installation's table that converts this member, or null.
const SPcConverter* PcDataFindConverter(const char* name);
// The cache in front of a conversion: the converted bytes, or null when nothing was converted.
const uint8_t* PcDataConvertedMember(IOLegacyFilesystem_t* archive, const char* name, const SPcConverter& converter,
                                     size_t* size);

// The converter wrappers of the hub.
bool ConvertTextures(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                     size_t* outSize);
bool ConvertProperties(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                       size_t* outSize);
bool ConvertMenus(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                  size_t* outSize);
bool ConvertAnimations(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                       size_t* outSize);
bool MergePcAnimations(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                       size_t* outSize);
bool ConvertPrims(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                        size_t* outSize);
bool ConvertCollision(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context,
                            uint8_t** out, size_t* outSize);
bool ConvertStaticBuffer(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                         size_t* outSize);
