/*
 * A ring buffer between a producer that pushes bytes and a reader that takes them as up to two
 * spans. Data is handed out only once the stream is ready, and a shortage is then filled with
 * silence.
 */
#include "engine/sound/memstream.h"

#include <cstring>

ZMemStream::ZMemStream(int32_t capacity, int32_t readyThreshold)
    : m_iCapacity(capacity > 0 ? capacity : 0), m_iReadyThreshold(readyThreshold)
{
    m_pBuffer = new uint8_t[m_iCapacity ? m_iCapacity : 1];
}

ZMemStream::~ZMemStream()
{
    delete[] m_pBuffer;
}

bool ZMemStream::PushData(const void* data, int32_t size)
{
    // The total is tested before this push is counted, so the push that reaches the threshold does
    // not itself make the stream ready; the next one does.
    if (m_iTotalPushed >= m_iReadyThreshold)
        m_bReady = 1;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    if (!m_bHeaderDone) {
        m_bHeaderDone = 1;
        int32_t header = ProcessHeader(src, size);
        if (header < 0)
            header = 0;
        if (header > size)
            header = size;
        src += header;
        size -= header;
    }
    if (size < 0 || m_iCapacity - m_iBuffered < size)
        return false;
    int32_t first = m_iCapacity - m_iWrite;
    if (first > size)
        first = size;
    if (first > 0)
        std::memcpy(m_pBuffer + m_iWrite, src, static_cast<size_t>(first));
    if (size > first)
        std::memcpy(m_pBuffer, src + first, static_cast<size_t>(size - first));
    m_iWrite += size;
    if (m_iWrite >= m_iCapacity)
        m_iWrite -= m_iCapacity;
    // The count only decides readiness: it stops at its top rather than wrapping.
    m_iTotalPushed = m_iTotalPushed > INT32_MAX - size ? INT32_MAX : m_iTotalPushed + size;
    m_iBuffered += size;
    return true;
}

bool ZMemStream::GetData(int32_t n, const uint8_t** first, int32_t* firstLength, const uint8_t** second,
                         int32_t* secondLength)
{
    *first = *second = nullptr;
    *firstLength = *secondLength = 0;
    if (!m_bReady || n <= 0)
        return m_bReady != 0;
    static const uint8_t s_Silence[1024] = {};
    while (m_iBuffered < n) {
        int32_t piece = n - m_iBuffered;
        if (piece > 1024)
            piece = 1024;
        if (!PushData(s_Silence, piece))
            break;
    }
    // What the silence could not make up is not handed out.
    if (n > m_iBuffered)
        n = m_iBuffered;
    // The spans point into the buffer and their space counts as free from here on, so they must be
    // used before the next push. With capacity 1000, read position 900 and n = 300, the first span
    // has 100 bytes, the second 200, and reading resumes at 200.
    m_iBuffered -= n;
    int32_t head = m_iCapacity - m_iRead;
    if (head > n)
        head = n;
    *first = m_pBuffer + m_iRead;
    *firstLength = head;
    *second = m_pBuffer;
    *secondLength = n - head;
    m_iRead += n;
    if (m_iRead >= m_iCapacity)
        m_iRead -= m_iCapacity;
    return true;
}
