/*
 * Reads typed values in sequence from a packed byte buffer, optionally checked against a parallel
 * array with one tag per element. Each typed read first compares its kind with the current tag,
 * then takes its bytes, and moves to the next element only if both succeed. A wrong tag blocks
 * further typed reads until Missmatch clears the state and skips to the end of the object.
 * Integers and booleans share size and bit bytes across calls, so values must be read in the order
 * in which they were stored.
 */
#include "engine/scene/checkpoint.h"

#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"

#include <cstring>

namespace {
// Heading bytes are doubled before use, so 255 gives 510 steps, about 6.2832 radians or one full
// turn.
constexpr float kHeadingStep = 0.01231997f;  // radians per half step of the heading byte
}

// Keeps the pointers without copying, so data and tags must outlive the reader. Null data gets
// size 0, which makes reads that need bytes fail, and null tags switch the checks off.
ZCheckPointBuffer::ZCheckPointBuffer(const unsigned char* data, unsigned size, const unsigned char* tags, unsigned tagCount)
    : m_pData(data), m_nSize(data ? size : 0), m_nTagCount(tags ? tagCount : 0), m_pTags(tags)
{
}

bool ZCheckPointBuffer::Expect(EDebugInfo kind)
{
    if (!m_pTags)
        return true;
    if (m_bMismatch)
        return false;
    // Running past the last tag counts as a mismatch too. The element index is not advanced here,
    // since the read may still fail.
    if (m_nElement >= m_nTagCount || m_pTags[m_nElement] != kind) {
        m_bMismatch = true;
        return false;
    }
    return true;
}

bool ZCheckPointBuffer::CheckDebugInfo(EDebugInfo kind)
{
    return Expect(kind);
}

bool ZCheckPointBuffer::ReadBytes(void* dst, unsigned size)
{
    // Subtracting cannot wrap because m_nPos never passes m_nSize, whereas adding size to the
    // position could overflow. A failed read moves nothing and leaves dst untouched.
    if (m_nSize - m_nPos < size)
        return false;
    std::memcpy(dst, m_pData + m_nPos, size);
    m_nPos += size;
    return true;
}

bool ZCheckPointBuffer::ReadInt(int& value)
{
    // One size byte serves four integers, two bits each from the low end, and stands before the
    // bytes of the first. Code 0 means four bytes.
    if (!m_pIntSizeByte) {
        if (m_nPos >= m_nSize)
            return false;
        m_pIntSizeByte = m_pData + m_nPos++;
        m_nIntSizeShift = 0;
    }
    const unsigned code = (*m_pIntSizeByte >> m_nIntSizeShift) & 3;
    const unsigned bytes = code ? code : 4;
    if (m_nSize - m_nPos < bytes)
        return false;
    uint32_t word = 0;
    for (unsigned i = 0; i < bytes; ++i)
        word |= uint32_t(m_pData[m_nPos + i]) << (8 * i);
    // Extends the sign of short values: the single byte 0xFE becomes 0xFFFFFFFE, which is -2.
    // Four-byte values must skip this, as a shift by 32 is undefined.
    if (bytes < 4 && (word >> (8 * bytes - 1)) & 1)
        word |= ~0u << (8 * bytes);
    m_nPos += bytes;
    value = static_cast<int>(word);
    m_nIntSizeShift += 2;
    if (m_nIntSizeShift == 8)
        m_pIntSizeByte = nullptr;
    return true;
}

bool ZCheckPointBuffer::ReadBool(bool& value)
{
    // Eight booleans share a byte, lowest bit first: 0x05 yields true, false, true. Other data may
    // be read in between, as the byte is remembered by pointer.
    if (!m_pBoolByte) {
        if (m_nPos >= m_nSize)
            return false;
        m_pBoolByte = m_pData + m_nPos++;
        m_nBoolBit = 0;
    }
    value = (*m_pBoolByte >> m_nBoolBit) & 1;
    if (++m_nBoolBit == 8)
        m_pBoolByte = nullptr;
    return true;
}

bool ZCheckPointBuffer::ReadHeading(float* matrix)
{
    // No byte left: angle 0.
    unsigned char b = 0;
    // The matrix is written even when the read fails, unlike in ReadQuat, which leaves it alone.
    const bool read = ReadBytes(&b, 1);
    static const float axis[3] = {0.0f, -1.0f, 0.0f};
    LoadRotationAxisAngle(matrix, axis, float(2 * b) * kHeadingStep);
    return read;
}

bool ZCheckPointBuffer::ReadQuat(float* matrix)
{
    float q[4];
    if (!ReadBytes(q, sizeof q))
        return false;
    quattomat(matrix, q);
    return true;
}

// Failure is not reported: the value keeps its old content and the element index stays put.
// Callers should therefore initialise their variables first.
ZCheckPointBuffer& ZCheckPointBuffer::operator>>(float& value)
{
    if (Expect(DI_FLOAT) && ReadBytes(&value, 4))
        ++m_nElement;
    return *this;
}

ZCheckPointBuffer& ZCheckPointBuffer::operator>>(int& value)
{
    if (Expect(DI_INT) && ReadInt(value))
        ++m_nElement;
    return *this;
}

ZCheckPointBuffer& ZCheckPointBuffer::operator>>(bool& value)
{
    if (Expect(DI_BOOL) && ReadBool(value))
        ++m_nElement;
    return *this;
}

ZCheckPointBuffer& ZCheckPointBuffer::operator>>(float (&vector)[3])
{
    if (Expect(DI_VECTOR) && ReadBytes(vector, sizeof vector))
        ++m_nElement;
    return *this;
}

ZCheckPointBuffer& ZCheckPointBuffer::operator>>(float (&matrix)[9])
{
    if (Expect(DI_MATRIX) && ReadBytes(matrix, sizeof matrix))
        ++m_nElement;
    return *this;
}

void ZCheckPointBuffer::GetMatAsQuat(float (&matrix)[9])
{
    if (Expect(DI_MATRIX_QUAT) && ReadQuat(matrix))
        ++m_nElement;
}

void ZCheckPointBuffer::GetCompressedMatXZ(float (&matrix)[9])
{
    if (Expect(DI_MATRIX_HEADING) && ReadHeading(matrix))
        ++m_nElement;
}

// Raw bytes bypass the tags: nothing is checked and no element is counted.
bool ZCheckPointBuffer::GetDataFromBuffer(void* dst, unsigned size)
{
    return ReadBytes(dst, size);
}

// Tells whether a mismatch was recorded and clears it, but skips the rest of the object in either
// case. Without tags it does nothing.
bool ZCheckPointBuffer::Missmatch()
{
    if (!m_pTags)
        return false;
    const bool was = m_bMismatch;
    m_bMismatch = false;
    // Consume every element up to and including the end of the current object, each as its
    // read would, so the integer and boolean packing stays in step. An element that does not
    // fit, or a tag of no known kind, ends the skip.
    while (m_nElement < m_nTagCount) {
        const unsigned char tag = m_pTags[m_nElement];
        bool passed = false;
        switch (tag) {
        case DI_FLOAT: {
            float f;
            passed = ReadBytes(&f, 4);
            break;
        }
        case DI_INT: {
            int i;
            passed = ReadInt(i);
            break;
        }
        case DI_BOOL: {
            bool b;
            passed = ReadBool(b);
            break;
        }
        case DI_VECTOR: {
            float v[3];
            passed = ReadBytes(v, sizeof v);
            break;
        }
        case DI_MATRIX: {
            float m[9];
            passed = ReadBytes(m, sizeof m);
            break;
        }
        case DI_MATRIX_QUAT: {
            float q[4];
            passed = ReadBytes(q, sizeof q);
            break;
        }
        case DI_MATRIX_HEADING: {
            unsigned char h;
            passed = ReadBytes(&h, 1);
            break;
        }
        // This tag takes no bytes of its own, so only the element index moves.
        case DI_COUNTED:
            passed = true;
            break;
        case DI_END_OBJECT:
            ++m_nElement;
            return was;
        default:
            break;
        }
        // The index stays on the element that could not be passed.
        if (!passed)
            break;
        ++m_nElement;
    }
    return was;
}

unsigned ZCheckPointBuffer::GetUncompressedDataSize() const
{
    if (!m_pTags)
        return 0;
    // Indexed by tag value, so the order must match EDebugInfo. Packed matrices count as nine full
    // floats, 36 bytes, and tags of 9 or more add nothing.
    static const unsigned sizes[9] = {4, 4, 1, 12, 36, 36, 36, 4, 0};
    unsigned total = 0;
    for (unsigned i = 0; i < m_nTagCount; ++i) {
        if (m_pTags[i] < 9)
            total += sizes[m_pTags[i]];
    }
    return total;
}
