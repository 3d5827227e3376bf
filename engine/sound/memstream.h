// ZMemStream: a ring buffer fed with data for a synthesizer that streams from memory. Data is
// pushed in pieces; the stream becomes ready once a threshold of bytes has been pushed, and then
// hands out what is buffered as one or two spans, topping a shortfall up with silence.
#pragma once

#include <cstdint>

class ZMemStream {
public:
    ZMemStream(int32_t capacity, int32_t readyThreshold);
    virtual ~ZMemStream();
    ZMemStream(const ZMemStream&) = delete;
    ZMemStream& operator=(const ZMemStream&) = delete;

    // The number of header bytes that lead the first data pushed.
    virtual int32_t ProcessHeader(const uint8_t* /*data*/, int32_t /*size*/) { return 0; }

    bool PushData(const void* data, int32_t size);
    // The ready flag. n bytes from the read position as one or two spans; never more than is
    // buffered: a shortfall the silence cannot make up shortens the spans.
    bool GetData(int32_t n, const uint8_t** first, int32_t* firstLength, const uint8_t** second,
                 int32_t* secondLength);

    int32_t m_iCapacity;
    int32_t m_iReadyThreshold;
    uint8_t m_bHeaderDone = 0;
    int32_t m_iBuffered = 0;
    uint8_t* m_pBuffer;
    uint8_t m_bReady = 0;
    int32_t m_iWrite = 0;
    int32_t m_iRead = 0;
    int32_t m_iTotalPushed = 0;
};
