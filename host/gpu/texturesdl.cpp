/*
 * Fills a texture object from its packed record, field by field at fixed byte offsets, and turns
 * the record's data offsets into pointers. The image and the frame list are not copied: the object
 * points into the caller's buffer, which must therefore stay in place as long as those pointers
 * are used.
 */
#include "host/gpu/texturesdl.h"

#include <SDL3/SDL_stdinc.h>

namespace {

template <class T>
T Field(const uint8_t* record, uint32_t offset)
{
    T value;
    // Copying lets a field lie at any alignment; the value is taken in the host's byte order.
    SDL_memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace

void ZTextureSDL::Load(const uint8_t* record, const uint8_t* buffer, uint32_t size)
{
    m_iWidth = Field<uint16_t>(record, 0);
    m_iHeight = Field<uint16_t>(record, 2);
    for (uint32_t i = 0; i < 4; ++i)
        m_alRecordWords[i] = Field<uint32_t>(record, 4 + 4 * i);
    SDL_memcpy(m_szName, record + 20, sizeof m_szName);
    // A name that fills the whole field loses its last character to the terminator.
    m_szName[sizeof m_szName - 1] = 0;
    m_pName = m_szName;
    // Both offsets count from the start of the buffer, not from the record, and 0 means there is
    // no such data.
    const uint32_t image = Field<uint32_t>(record, 44);
    const uint32_t frames = Field<uint32_t>(record, 48);
    m_pImage = image != 0 && image < size ? buffer + image : nullptr;
    // The frame list is read as words: it must hold its count and lie on a word boundary.
    m_pAnimation = frames != 0 && frames % 4 == 0 && uint64_t(frames) + 4 <= size
                       ? reinterpret_cast<const uint32_t*>(buffer + frames)
                       : nullptr;
    m_lPcFormat = Field<uint32_t>(record, 52);
    m_lBlockLength = Field<uint32_t>(record, 56);
    m_lRecordWord60 = Field<uint32_t>(record, 60);
    m_nTextureNumber = Field<uint16_t>(record, 64);
    m_nRecordWord66 = Field<uint16_t>(record, 66);
    m_lFormat = Field<uint32_t>(record, 68);
    m_lPalette = Field<uint32_t>(record, 72);
    m_lPixels = Field<uint32_t>(record, 76);
    m_lSurface = Field<uint32_t>(record, 80);
    m_bLevels = record[84];
    m_pRecord = record;
    m_pBuffer = buffer;
    m_lBufferSize = size;
}
