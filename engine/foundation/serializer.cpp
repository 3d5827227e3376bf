/*
 * Holds the parts of serialisation that do not depend on a stream's format: name tokens,
 * enumeration framing, and the order of the hooks around each object. Loading calls PreLoad,
 * LoadObject and PostLoad; objects whose PostLoad returns false are queued, and End works through
 * that queue before the stream ends. Saving mirrors this without a queue. Savegame streams add a
 * LoadSave call after the other hooks.
 */
#include "engine/foundation/serializer.h"

#include <cstring>

void ZSerializable::LoadObject(IInputSerializerStream& stream)
{
    ExchangeObject(stream);
}

void ZSerializable::SaveObject(IOutputSerializerStream& stream)
{
    ExchangeObject(stream);
}

ISerializerStream::~ISerializerStream()
{
    // Caches can outlive the stream. Clearing their links makes the next GetToken fetch a new
    // token instead of reaching into a destroyed stream.
    for (ZTokenCache* cache = m_pTokenCaches; cache;) {
        ZTokenCache* next = cache->m_pNextLink;
        cache->m_pNextLink = nullptr;
        cache->m_pPrevLink = nullptr;
        cache->m_pStream = nullptr;
        cache = next;
    }
    m_pTokenCaches = nullptr;
}

// A cache belongs to one stream at a time. Use with another stream unlinks it from the old list,
// fetches the token anew and puts it at the head of this stream's list.
ZToken ISerializerStream::GetToken(ZTokenCache& cache)
{
    if (cache.m_pStream == this) {
        return cache.m_Token;
    }
    if (ISerializerStream* previous = cache.m_pStream) {
        // Without a previous link the cache is the head of the old stream's list, so that stream's
        // head pointer must move on.
        if (cache.m_pPrevLink) {
            cache.m_pPrevLink->m_pNextLink = cache.m_pNextLink;
        } else {
            previous->m_pTokenCaches = cache.m_pNextLink;
        }
        if (cache.m_pNextLink) {
            cache.m_pNextLink->m_pPrevLink = cache.m_pPrevLink;
        }
    }
    cache.m_Token = GetToken(cache.m_pName);
    cache.m_pPrevLink = nullptr;
    cache.m_pNextLink = m_pTokenCaches;
    if (m_pTokenCaches) {
        m_pTokenCaches->m_pPrevLink = &cache;
    }
    m_pTokenCaches = &cache;
    cache.m_pStream = this;
    return cache.m_Token;
}

void ISerializerStream::ExchangeEnum(ZToken token, void* values, unsigned count, const ZEnumInfo& info)
{
    char* value = static_cast<char*>(values);
    for (unsigned i = 0; i < count; ++i) {
        ExchangeHeader(token, PROPERTY_ENUM);
        ExchangeData(value, info);
        ExchangeFooter(PROPERTY_ENUM);
        // The step is the enumeration's own value size: three 2-byte values are read at offsets 0,
        // 2 and 4.
        value += info.m_lSize;
    }
}

void ISerializerStream::ExchangeBitfield(ZToken token, ZBitfieldBase& bits, const ZEnumInfo& info)
{
    ExchangeHeader(token, PROPERTY_BITFIELD);
    ExchangeData(bits, info);
    ExchangeFooter(PROPERTY_BITFIELD);
}

IInputSerializerStream::IInputSerializerStream()
{
    m_eType = EType(0xFF);
    m_eContent = EContent(3);
}

IInputSerializerStream::~IInputSerializerStream()
{
    // Frees only the list; the objects it points at are not deleted.
    delete[] m_ppPostProcess;
}

void IInputSerializerStream::ReservePostProcess(unsigned count)
{
    if (count <= m_lPostProcessCapacity) {
        return;
    }
    auto** list = new ZSerializable*[count];
    if (m_lPostProcessCount != 0) {
        std::memcpy(list, m_ppPostProcess, m_lPostProcessCount * sizeof *list);
    }
    delete[] m_ppPostProcess;
    m_ppPostProcess = list;
    m_lPostProcessCapacity = count;
}

void IInputSerializerStream::Skip()
{
    ZSerializerVisitor_SkipToNextMark visitor;
    while (!visitor.m_bFound) {
        if (!Visit(visitor)) {
            break;
        }
    }
}

void IInputSerializerStream::SkipObject()
{
    ZSerializerVisitor_SkipObject visitor;
    // The depth is tested after a visit, so at least one element is consumed even though the depth
    // may already be 0.
    do {
        if (!Visit(visitor)) {
            break;
        }
    } while (visitor.m_iDepth != 0);
}

void IInputSerializerStream::End()
{
    PostProcess();
    ISerializerStream::End();
}

void IInputSerializerStream::PostProcess()
{
    unsigned kindBit = 1u << (m_eContent & 31);
    for (unsigned pass = 0; m_lPostProcessCount != 0; ++pass) {
        unsigned n = m_lPostProcessCount;
        // The list is refilled in place with the objects that return false: if A and C of A, B, C
        // do, the next pass sees A, C. The loop ends only once every object has returned true.
        m_lPostProcessCount = 0;
        for (unsigned i = 0; i < n; ++i) {
            ZSerializable* object = m_ppPostProcess[i];
            if (!object->PostProcess(kindBit, pass)) {
                m_ppPostProcess[m_lPostProcessCount++] = object;
            }
        }
    }
}

void IInputSerializerStream::_ExchangeObject(ZSerializable& object)
{
    object.PreLoad(*this);
    object.LoadObject(*this);
    if (!object.PostLoad(*this)) {
        if (m_lPostProcessCount == m_lPostProcessCapacity) {
            ReservePostProcess(m_lPostProcessCapacity < 16 ? 16 : m_lPostProcessCapacity * 2);
        }
        // The address is kept until End, so the object must neither move nor be destroyed before
        // then. Capacity grows 16, 32, 64.
        m_ppPostProcess[m_lPostProcessCount++] = &object;
    }
    if (m_eContent == CONTENT_SAVEGAME) {
        object.LoadSave(*this, false);
    }
}

void IInputSerializerStream::ExchangeREF(ZToken token, IREFConverter& converter)
{
    // The converter receives 0 if the exchange leaves the value untouched.
    unsigned ref = 0;
    Exchange(token, ref);
    converter.SetRef(ref);
}

void IOutputSerializerStream::_ExchangeObject(ZSerializable& object)
{
    object.PreSave(*this);
    object.SaveObject(*this);
    object.PostSave(*this);
    if (m_eContent == CONTENT_SAVEGAME) {
        object.LoadSave(*this, true);
    }
}

void IOutputSerializerStream::ExchangeREF(ZToken token, IREFConverter& converter)
{
    unsigned ref = converter.GetRef();
    Exchange(token, ref);
}
