// Run-time prims: records made while a scene runs, kept in the 65,536-byte area behind the
// prim file's data (persistent ones from the front, temporary ones from the back), and the
// persistent ones exchanged with saved games.
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/serializer.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

unsigned char* ZRenderBaseDll::DataEnd() const
{
    return m_pPrimBuffer ? m_pPrimBuffer + ReadLE32(m_pPrimBuffer + 8) : nullptr;
}

uint32_t ZRenderBaseDll::AddRunTimePrim(const void* data, unsigned size, bool persistent)
{
    if (!m_pPrimBuffer)
        ZFatalTrap("render: a run-time prim without a prim buffer");
    if (static_cast<size_t>(m_pRunTimeBack - m_pRunTimeFront) < size ||
        g_lPrimHandleToPointerFreeFront > g_lPrimHandleToPointerFreeBack)
        ZFatalTrap("render: the run-time prim area is exhausted (%u bytes asked)", size);
    unsigned char* at;
    uint32_t handle;
    if (persistent) {
        at = m_pRunTimeFront;
        m_pRunTimeFront += size;
        handle = g_lPrimHandleToPointerFreeFront++;
    } else {
        m_pRunTimeBack -= size;
        at = m_pRunTimeBack;
        handle = g_lPrimHandleToPointerFreeBack--;
    }
    if (size)
        std::memcpy(at, data, size);
    g_apPrimHandleToPointerTable[handle] = at;
    g_alPrimHandleToSizeTable[handle] = size;
    return handle;
}

namespace {

void MarkSavedPrimsDamaged(const char* what)
{
    SDL_Log("render: the saved game's run-time prims are damaged (%s)", what);
    if (g_pGlobalCom)
        g_pGlobalCom->SetVal("bLoadGameFailed", true, eCOMTypeBool);
}

}  // namespace

void ZRenderBaseDll::ExchangeObject(ISerializerStream& stream)
{
    unsigned char* dataEnd = DataEnd();
    // Persistent prims lie between the data end and the front; temporary ones are not saved.
    const uint32_t area = m_pPrimBuffer ? static_cast<uint32_t>(m_pRunTimeBack - dataEnd) : 0;
    if (stream.IsSaving()) {
        unsigned length = m_pPrimBuffer ? static_cast<unsigned>(m_pRunTimeFront - dataEnd) : 0;
        stream.Exchange("lRunTimePrimsLength", length);
        if (length)
            stream.ExchangeRaw(stream.GetToken("RunTimePrims"), dataEnd, length);
        unsigned first = g_lPrimHandleToPointerCount;
        stream.Exchange("firstHandle", first);
        unsigned count = m_pPrimBuffer ? g_lPrimHandleToPointerFreeFront - first : 0;
        stream.Exchange("handleCount", count);
        for (unsigned h = first; h < first + count; ++h) {
            unsigned long offset = static_cast<unsigned long>(g_apPrimHandleToPointerTable[h] - m_pPrimBuffer);
            stream.Exchange("offset", offset);
        }
        return;
    }

    // Loading: everything is read and checked before the area changes.
    unsigned length = 0;
    stream.Exchange("lRunTimePrimsLength", length);
    if (length > area)
        return MarkSavedPrimsDamaged("lRunTimePrimsLength");
    std::vector<unsigned char> bytes(length);
    if (length)
        stream.ExchangeRaw(stream.GetToken("RunTimePrims"), bytes.data(), length);
    unsigned first = 0;
    stream.Exchange("firstHandle", first);
    // The first run-time handle follows the file's handles: another value belongs to another
    // prim file.
    if (first != g_lPrimHandleToPointerCount)
        return MarkSavedPrimsDamaged("firstHandle");
    unsigned count = 0;
    stream.Exchange("handleCount", count);
    if (count > kPrimHandleLast + 1 - first || first + count > g_lPrimHandleToPointerFreeBack + 1 ||
        (count && !m_pPrimBuffer))
        return MarkSavedPrimsDamaged("handleCount");
    const uint32_t low = static_cast<uint32_t>(dataEnd - m_pPrimBuffer);
    std::vector<uint32_t> offsets(count);
    for (unsigned i = 0; i < count; ++i) {
        unsigned long offset = 0;
        stream.Exchange("offset", offset);
        if (offset < low || offset >= uint64_t(low) + length)
            return MarkSavedPrimsDamaged("offset");
        offsets[i] = static_cast<uint32_t>(offset);
    }
    if (!m_pPrimBuffer)
        return;
    if (length)
        std::memcpy(dataEnd, bytes.data(), length);
    m_pRunTimeFront = dataEnd + length;
    g_lPrimHandleToPointerFreeFront = first + count;
    for (unsigned i = 0; i < count; ++i) {
        // A restored prim's block reaches at most to the front.
        g_apPrimHandleToPointerTable[first + i] = m_pPrimBuffer + offsets[i];
        g_alPrimHandleToSizeTable[first + i] = static_cast<uint32_t>(m_pRunTimeFront - (m_pPrimBuffer + offsets[i]));
    }
}
