// Picture sampling on arbitrary pictures, palettes and coordinates: a picture object holds a
// palette and pictures cut from the input and samples them bilinearly; every read must stay
// inside the buffers it was given. Input: flags (bit 0: 4-bit indices, bit 1: palette mode),
// the 16-bit palette count, u, v and t as floats, the picture number, the palette's length
// (16-bit) and bytes, then pictures as a 16-bit length and that many bytes each.
#include "engine/objects/zpicobj.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

uint16_t Read16(const uint8_t*& at, const uint8_t* end)
{
    if (end - at < 2) {
        at = end;
        return 0;
    }
    uint16_t v;
    std::memcpy(&v, at, 2);
    at += 2;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 18)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    static kvnfuzz::SFuzzScene s_Scene;
    static ZPICOBJ* s_pPicture =
        static_cast<ZPICOBJ*>(s_Scene.m_pRoot->CreateGeom("Pic", ZPICOBJ::m_OldClassInfo.m_lKey, false));
    if (!s_pPicture)
        return 0;
    ZPICOBJ& pic = *s_pPicture;
    pic.FreePictures();
    pic.m_nIndexMode = data[0] & 1;
    pic.m_lColorCount = (data[0] & 2) ? 16 : 0xFFFFFF;
    std::memcpy(&pic.m_nCount, data + 1, 2);
    float uv[2];
    float t;
    std::memcpy(uv, data + 3, 8);
    std::memcpy(&t, data + 11, 4);
    const int picture = int(int8_t(data[15]));
    const uint8_t* at = data + 16;
    const uint8_t* end = data + size;
    const uint16_t paletteBytes = Read16(at, end);
    const size_t take = size_t(end - at) < paletteBytes ? size_t(end - at) : paletteBytes;
    pic.AddPicture(at, uint32_t(take));
    at += take;
    while (at < end) {
        const uint16_t length = Read16(at, end);
        const size_t n = size_t(end - at) < length ? size_t(end - at) : length;
        pic.AddPicture(at, uint32_t(n));
        at += n;
    }
    int out[2] = {0, 0};
    pic.GetSysMemPixInterpolated(uv, picture, out);
    pic.GetSysMemPixInterpolated(uv, picture, nullptr);
    pic.InterpolateColor32(uint32_t(out[0]), uint32_t(out[1]), t);
    const float point[3] = {uv[0], uv[1], t};
    pic.ReadGlobalPixel(point, out);
    return 0;
}
