// ZCheckPointBuffer: the read side of the compact checkpoint stream. Elements are packed:
// integers to their significant bytes (2-bit size codes gathered four to a byte, code 0 meaning
// 4 bytes), booleans to single bits (eight to a byte, bit 0 first), orientation matrices to 36
// bytes, to a quaternion or to one heading byte. An optional tag per element (one byte, the
// element kind) lets a reader notice elements it did not expect and skip to the end of the
// object (tag 8).
//
// Every read checks the bytes that remain; a read that does not fit reads nothing. Objects'
// checkpoint hooks do nothing in this program, so nothing writes such a buffer.
#pragma once

#include <cstdint>

class ZCheckPointBuffer {
public:
    enum EDebugInfo : uint8_t {
        DI_FLOAT = 0,
        DI_INT = 1,
        DI_BOOL = 2,
        DI_VECTOR = 3,
        DI_MATRIX = 4,
        DI_MATRIX_QUAT = 5,
        DI_MATRIX_HEADING = 6,
        DI_COUNTED = 7,
        DI_END_OBJECT = 8,
    };

    // A reader over `size` element bytes and, optionally, `tagCount` tags (one per element).
    ZCheckPointBuffer(const unsigned char* data, unsigned size, const unsigned char* tags = nullptr, unsigned tagCount = 0);

    ZCheckPointBuffer& operator>>(float& value);
    ZCheckPointBuffer& operator>>(int& value);
    ZCheckPointBuffer& operator>>(bool& value);
    ZCheckPointBuffer& operator>>(float (&vector)[3]);
    ZCheckPointBuffer& operator>>(float (&matrix)[9]);
    void GetMatAsQuat(float (&matrix)[9]);
    void GetCompressedMatXZ(float (&matrix)[9]);

    // Copies `size` raw bytes when that many remain (no tag is checked).
    bool GetDataFromBuffer(void* dst, unsigned size);
    // Without tags true; otherwise whether the next tag is `kind` and no mismatch is pending
    // (a different tag sets the mismatch flag).
    bool CheckDebugInfo(EDebugInfo kind);
    // Without tags false; otherwise answers the mismatch flag, clears it and skips to the end
    // of the current object.
    bool Missmatch();
    // Without tags 0; otherwise the unpacked size of all tagged elements.
    unsigned GetUncompressedDataSize() const;

    const unsigned char* m_pData;
    const unsigned char* m_pBoolByte = nullptr;
    const unsigned char* m_pIntSizeByte = nullptr;
    unsigned m_nBoolBit = 0;
    unsigned m_nIntSizeShift = 0;
    unsigned m_nSize;
    unsigned m_nPos = 0;
    unsigned m_nTagCount;
    unsigned m_nElement = 0;
    const unsigned char* m_pTags;
    bool m_bMismatch = false;

private:
    // The reads without the tag check; false when the element did not fit.
    bool ReadBytes(void* dst, unsigned size);
    bool ReadInt(int& value);
    bool ReadBool(bool& value);
    bool ReadHeading(float* matrix);
    bool ReadQuat(float* matrix);
    // The tag check before a read of `kind`; false when the read must do nothing.
    bool Expect(EDebugInfo kind);
};
