/*
 * Wraps a memory-card handle in a stream object that opens its file when constructed and closes it
 * when destroyed. A failure sticks: once the failed flag is set, later transfers do nothing, so a
 * caller may do many and check once at the end. The static totals add up bytes over all streams of
 * a kind.
 */
#include "host/memcardstream.h"

#include "host/memcard.h"

int32_t ZMCOutputStream::m_lTotalWritten = 0;
int32_t ZMCInputStream::m_lTotalRead = 0;

ZMCOutputStream::ZMCOutputStream(int port, int, const char* name) : m_lHandle(McOpen(port, name, true))
{
    m_bFailed = m_lHandle < 0;
}

// The result of this close is lost, so a writer that must know its last bytes arrived calls Close
// first.
ZMCOutputStream::~ZMCOutputStream()
{
    if (m_lHandle >= 0)
        McClose(m_lHandle);
}

bool ZMCOutputStream::Close()
{
    if (m_lHandle >= 0) {
        if (!McClose(m_lHandle))
            m_bFailed = true;
        // Keeps the destructor, or a second Close, from closing a handle that another stream may
        // hold by then.
        m_lHandle = -1;
    }
    return !m_bFailed;
}

void ZMCOutputStream::Write(const void* data, unsigned long size)
{
    if (m_bFailed)
        return;
    if (size > 0x7FFFFFFFul) {
        m_bFailed = true;
        return;
    }
    const int32_t n = McWrite(m_lHandle, data, static_cast<int32_t>(size));
    // A short write counts as a failure, and its bytes are not added to the totals.
    if (n != static_cast<int32_t>(size)) {
        m_bFailed = true;
        return;
    }
    m_lWritten += n;
    m_lTotalWritten += n;
}

ZMCInputStream::ZMCInputStream(int port, int, const char* name) : m_lHandle(McOpen(port, name, false))
{
    m_bFailed = m_lHandle < 0;
}

ZMCInputStream::~ZMCInputStream()
{
    if (m_lHandle >= 0)
        McClose(m_lHandle);
}

long ZMCInputStream::Read(void* buffer, unsigned long size)
{
    if (m_bFailed || size > 0x7FFFFFFFul)
        return 0;
    const int32_t n = McRead(m_lHandle, buffer, static_cast<int32_t>(size));
    // Only a refused read is recorded here; a short one sets just the failed flag.
    if (n < 0)
        m_lLastError = n;
    if (n != static_cast<int32_t>(size)) {
        m_bFailed = true;
        return 0;
    }
    m_lTotalRead += n;
    return static_cast<long>(size);
}
