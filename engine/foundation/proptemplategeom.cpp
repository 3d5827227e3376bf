// The property rules that reach the scene: geom refs by path or number, pointers to scene
// objects, records and events as refs, message ids by name or number.
#include "engine/foundation/proptemplate.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"

namespace RTP {

namespace {

ISerializerStream::EContent Kind(ISerializerStream& stream)
{
    return stream.GetContent();
}

}  // namespace

unsigned long LoadRef(ISerializerStream& stream, const char* name)
{
    unsigned ref = 0;
    stream.Exchange(name, ref);
    return ref;
}

void SaveRef(ISerializerStream& stream, const char* name, unsigned long ref)
{
    unsigned low = static_cast<unsigned>(ref);
    stream.Exchange(name, low);
}

unsigned long LoadGeomRef(ISerializerStream& stream, const char* name)
{
    if (Kind(stream) == ISerializerStream::CONTENT_SAVEGAME)
        return LoadRef(stream, name);
    const char* path = nullptr;
    stream.Exchange(name, path);
    return path && *path && g_pEngineData ? g_pEngineData->GetREFByName(path) : 0;
}

ZGEOM* GeomFromRef(unsigned long ref)
{
    return ZGEOM::RefToPtr(ref);
}

ZBaseGeom* RecordFromRef(unsigned long ref)
{
    return ZGeomBuffer::m_Instance ? ZGeomBuffer::m_Instance->GeomRefToBasePtr(ref) : nullptr;
}

unsigned long RefOfRecord(const ZBaseGeom* record)
{
    return record && ZGeomBuffer::m_Instance ? ZGeomBuffer::m_Instance->GeomPtrToRef(record) : 0;
}

ZEventBase* EventFromRef(unsigned long ref)
{
    return ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
}

void Exchanger<ZGEOMREF>::Save(ISerializerStream& stream, const char* name, ZGEOMREF& value)
{
    if (Kind(stream) != ISerializerStream::CONTENT_SAVEGAME)
        ImpossibleSave("a geom ref", stream);
    SaveRef(stream, name, value);
}

void Exchanger<ZMsg>::Load(ISerializerStream& stream, const char* name, ZMsg& value)
{
    if (Kind(stream) == ISerializerStream::CONTENT_SAVEGAME) {
        unsigned short id = value;
        stream.Exchange(name, id);
        value = id;
    } else if (Kind(stream) == ISerializerStream::CONTENT_SCENEPROPERTIES) {
        const char* text = nullptr;
        stream.Exchange(name, text);
        value = !text || !*text || !g_pEngineData ? 0 : g_pEngineData->RegisterZMsg(text, 0, nullptr, 0);
    }
    // Other kinds hold no message ids: nothing is read and the member keeps its value.
}

void Exchanger<ZMsg>::Save(ISerializerStream& stream, const char* name, ZMsg& value)
{
    if (Kind(stream) == ISerializerStream::CONTENT_SCENEPROPERTIES)
        ImpossibleSave("a message id", stream);
    if (Kind(stream) == ISerializerStream::CONTENT_SAVEGAME) {
        unsigned short id = value;
        stream.Exchange(name, id);
    }
}

}  // namespace RTP
