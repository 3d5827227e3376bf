/*
 * Keeps pictures in a table of owned buffers and blends four neighbouring pixels into one 32-bit
 * colour. AddPicture fills the table with the palette at entry 0, so picture number n is read from
 * entry n + 1. GetSysMemPixInterpolated checks sizes, fetches four colours directly or through
 * ReadIndex4 and the palette, and mixes them with InterpolateColor32. ReadGlobalPixel works out u
 * and v and hands them to the virtual ReadPixel, which a subclass overrides to give anything but
 * 0.
 */
#include "engine/objects/zpicobj.h"

#include "engine/foundation/reftab.h"
#include "engine/scene/classregistry.h"

#include <cmath>
#include <cstring>
#include <new>

KVN_GEOM_CLASS_DEFINE(ZPICOBJ, 0x200011, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZPICOBJ>();

// An owned buffer: its size, then its bytes.
struct SPicBuffer {
    uint32_t m_lBytes;
    // Marks where the bytes begin; the block is allocated longer than the struct, and the bytes
    // run on past these four.
    uint8_t m_aData[4];
};

uint32_t Word(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

}  // namespace

ZPICOBJ::~ZPICOBJ()
{
    FreePictures();
}

void ZPICOBJ::FreePictures()
{
    if (!m_pPictures)
        return;
    // The entries are raw memory from operator new[], so they are released the same way, before
    // the table that holds their addresses goes.
    for (int i = 0; i < m_pPictures->Count(); ++i)
        ::operator delete[](reinterpret_cast<void*>(m_pPictures->GetRefNr(i)));
    delete m_pPictures;
    m_pPictures = nullptr;
}

bool ZPICOBJ::AddPicture(const void* data, uint32_t bytes)
{
    if (!m_pPictures)
        m_pPictures = new (std::nothrow) REFTAB(8, 0);
    void* block = ::operator new[](sizeof(SPicBuffer) + bytes, std::nothrow);
    if (!m_pPictures || !block) {
        ::operator delete[](block);
        return false;
    }
    auto* buffer = static_cast<SPicBuffer*>(block);
    buffer->m_lBytes = bytes;
    // An empty buffer is a valid entry, and data may then be null.
    if (bytes)
        std::memcpy(buffer->m_aData, data, bytes);
    m_pPictures->Add(reinterpret_cast<REF>(block));
    return true;
}

const uint8_t* ZPICOBJ::Picture(int i, uint32_t* bytes) const
{
    if (!m_pPictures || i < 0 || i >= m_pPictures->Count())
        return nullptr;
    const auto* buffer = reinterpret_cast<const SPicBuffer*>(m_pPictures->GetRefNr(i));
    if (!buffer)
        return nullptr;
    *bytes = buffer->m_lBytes;
    return buffer->m_aData;
}

int ZPICOBJ::ReadPixel(const float*, int*)
{
    return 0;
}

int ZPICOBJ::ReadGlobalPixel(const float* point, int* out)
{
    float local[3] = {point[0], point[1], point[2]};
    GetLocalPoint(local);
    float size[3];
    GetSize(size);
    // The size is a half extent: with size 50, local -50 gives 0, 0 gives 0.5 and 25 gives 75 /
    // 100 = 0.75.
    const float uv[2] = {(local[0] + size[0]) / (2.0f * size[0]), (local[1] + size[1]) / (2.0f * size[1])};
    return ReadPixel(uv, out);
}

void ZPICOBJ::SetDrawScale(const float* scale)
{
    std::memcpy(m_vDrawScale, scale, sizeof m_vDrawScale);
}

unsigned ZPICOBJ::InterpolateColor32(unsigned a, unsigned b, float t)
{
    unsigned result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFF);
        const float cb = float((b >> shift) & 0xFF);
        float c = ca + (cb - ca) * t;
        // A t outside 0..1 (or not a number) must not overflow the conversion.
        if (!(c > -1.0e9f))
            c = 0.0f;
        else if (c > 1.0e9f)
            c = 1.0e9f;
        result |= (unsigned(int(c)) & 0xFF) << shift;
    }
    return result;
}

void ZPICOBJ::ReadIndex4(const uint8_t* data, int x, int y, int width, int* out0, int* out1, int* out2, int* out3)
{
    if (m_nIndexMode == 1) {
        const int row = width / 2;
        const uint8_t* p = data + y * row + x / 2;
        if ((x & 1) == 0) {
            *out0 = p[0] >> 4;
            *out1 = p[0] & 15;
            *out2 = p[row] >> 4;
            *out3 = p[row] & 15;
        } else {
            *out0 = p[0] & 15;
            *out1 = p[1] >> 4;
            *out2 = p[row] & 15;
            *out3 = p[row + 1] >> 4;
        }
    } else {
        const uint8_t* p = data + x + y * width;
        *out0 = p[0];
        *out1 = p[1];
        *out2 = p[width];
        *out3 = p[width + 1];
    }
}

// Returns 0 on a failed check and leaves out untouched, but 0 can also be a real colour. When
// given, out needs one int for 32-bit pictures and two for palette pictures.
int ZPICOBJ::GetSysMemPixInterpolated(const float* uv, int picture, int* out)
{
    uint32_t bytes = 0;
    const uint8_t* p = Picture(picture + 1, &bytes);
    if (!p || bytes < 4)
        return 0;
    uint16_t w16;
    uint16_t h16;
    std::memcpy(&w16, p, 2);
    std::memcpy(&h16, p + 2, 2);
    const int w = w16;
    const int h = h16;
    if (w < 2 || h < 2)
        return 0;
    const float x = uv[0] * float(w);
    const float y = uv[1] * float(h);
    // x is refused below 0 as an integer (so slightly negative x still samples column 0).
    if (!(x > -1.0f) || !(x < float(w)) || !(y < float(h)) || !(y >= 0.0f))
        return 0;
    const int ix = int(x);
    const int iy = int(y);
    // Moves the first sample back at the right and lower edges so that its neighbour exists: with
    // w 8 and x 7.5, ix is 7 and l becomes 6.
    const int l = ix + 1 < w ? ix : w - 2;
    const int m = iy + 1 < h ? iy : h - 2;
    const float fx = x - float(ix);
    const float fy = y - float(iy);
    const uint8_t* pixels = p + 4;
    const uint64_t pixelBytes = bytes - 4;

    unsigned c[4];
    if (m_lColorCount > 255) {
        if (uint64_t(w) * uint64_t(h) * 4 > pixelBytes)
            return 0;
        const uint8_t* row0 = pixels + 4 * (uint64_t(m) * w + l);
        const uint8_t* row1 = row0 + 4 * uint64_t(w);
        c[0] = Word(row0);
        c[1] = Word(row0 + 4);
        c[2] = Word(row1);
        c[3] = Word(row1 + 4);
        const unsigned colour =
            InterpolateColor32(InterpolateColor32(c[0], c[1], fx), InterpolateColor32(c[2], c[3], fx), fy);
        if (out)
            out[0] = int(colour);
        return int(colour);
    }

    // The last byte the four samples read.
    const uint64_t last = m_nIndexMode == 1 ? uint64_t(m + 1) * (w / 2) + l / 2 + (l & 1)
                                            : uint64_t(m + 1) * w + l + 1;
    // With w 8, l 3 and m 0 the last byte is 4 + 1 + 1 = 6 for 4-bit indices and 8 + 3 + 1 = 12
    // for 8-bit ones.
    if (last >= pixelBytes)
        return 0;
    int index[4];
    ReadIndex4(pixels, l, m, w, &index[0], &index[1], &index[2], &index[3]);
    uint32_t paletteBytes = 0;
    const uint8_t* palette = Picture(0, &paletteBytes);
    const uint64_t second = uint64_t(m_nCount) + 12;
    for (int k = 0; k < 4; ++k) {
        if (!palette || uint64_t(index[k]) * 4 + 4 > paletteBytes)
            return 0;
        c[k] = Word(palette + 4 * index[k]);
    }
    const unsigned colour =
        InterpolateColor32(InterpolateColor32(c[0], c[1], fx), InterpolateColor32(c[2], c[3], fx), fy);
    if (out) {
        out[0] = int(colour);
        unsigned s[4];
        for (int k = 0; k < 4; ++k) {
            // One word of the second table serves four neighbouring indices: with m_nCount 256,
            // index 9 reads word 256 + 12 + 2 = 270, at byte 1080. A word past the palette's end
            // counts as 0 and does not fail the sample.
            const uint64_t at = (second + uint64_t(index[k] / 4)) * 4;
            s[k] = at + 4 <= paletteBytes ? Word(palette + at) : 0;
        }
        out[1] = int(InterpolateColor32(InterpolateColor32(s[0], s[1], fx), InterpolateColor32(s[2], s[3], fx), fy));
    }
    return int(colour);
}
