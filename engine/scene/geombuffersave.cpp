// The table of all scene objects in the engine save image: per used record slot its name, its
// saved index, its class and its prim, then the event buffer. Loading brings a freshly loaded
// scene's table in line with the save: objects the save does not know are deleted, objects of
// the wrong class or generation are made again at their saved index.
#include "engine/foundation/serializer.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"

#include <SDL3/SDL_log.h>

#include <cstring>

void ZGeomBuffer::SaveObject(IOutputSerializerStream& stream)
{
    unsigned count = UsedRecords();
    stream.ExchangeContainer(stream.GetToken("NumberOfGeoms"), count);
    const uint8_t* staticBuffer = g_pEngineData ? g_pEngineData->GetStaticBuffer() : nullptr;
    for (unsigned slot = 0; slot < m_nSlots; ++slot) {
        if (!SlotUsed(slot))
            continue;
        ZBaseGeom* record = Record(slot);
        bool isStatic = SceneInStaticBuffer(record->m_pName);
        stream.Exchange("NameIsStatic", isStatic);
        if (isStatic) {
            unsigned index = static_cast<unsigned>(reinterpret_cast<const uint8_t*>(record->m_pName) - staticBuffer);
            stream.Exchange("NameIndex", index);
        } else {
            zstring name = record->DisplayName();
            stream.Exchange("Name", name);
        }
        unsigned long ref = GeomPtrToRef(record) - 1;
        stream.Exchange("REF", ref);
        unsigned type = record->m_pGeom ? record->m_pGeom->GetGeomType() : 0;
        stream.Exchange("GeomType", type);
        unsigned prim = record->m_lPrim;
        stream.Exchange("Prim", prim);
    }
    if (m_pEventBuffer)
        stream.Exchange("EventBuffer", *m_pEventBuffer);
}

ZBaseGeom* ZGeomBuffer::RecreateAt(uint32_t index, const char* name, unsigned geomType)
{
    void* memory = AllocBaseGeomDirect(index);
    if (!memory)
        return nullptr;
    ZBaseGeom* record = ::new (memory) ZBaseGeom;
    return AllocGeom(name, static_cast<int>(geomType), record);
}

void ZGeomBuffer::LoadObject(IInputSerializerStream& stream)
{
    unsigned count = UsedRecords();
    stream.ExchangeContainer(stream.GetToken("NumberOfGeoms"), count);
    const uint8_t* staticBuffer = g_pEngineData ? g_pEngineData->GetStaticBuffer() : nullptr;
    const uint32_t staticSize = g_pEngineData ? g_pEngineData->m_lStaticSize : 0;
    const ZBaseGeom* root = g_pEngineData && g_pEngineData->m_pRoot ? SceneRoot()->m_pBaseGeom : nullptr;
    unsigned cursor = 0;
    unsigned refused = 0;
    for (unsigned i = 0; i < count && !stream.IsFailed(); ++i) {
        bool isStatic = false;
        stream.Exchange("NameIsStatic", isStatic);
        const char* name = nullptr;
        zstring ownName;
        if (isStatic) {
            unsigned index = 0;
            stream.Exchange("NameIndex", index);
            if (staticBuffer && index < staticSize && std::memchr(staticBuffer + index, 0, staticSize - index))
                name = reinterpret_cast<const char*>(staticBuffer + index);
        } else {
            stream.Exchange("Name", ownName);
            name = ownName.c_str();
        }
        unsigned long ref = 0;
        stream.Exchange("REF", ref);
        unsigned type = 0;
        stream.Exchange("GeomType", type);
        unsigned prim = 0;
        stream.Exchange("Prim", prim);
        if (stream.IsFailed())
            break;
        const uint32_t index = static_cast<uint32_t>(ref);
        const unsigned slot = index % m_nSlots;
        if (slot < cursor || index / m_nSlots > 0x7FFF) {
            ++refused;
            continue;
        }
        for (; cursor < slot; ++cursor) {
            if (!SlotUsed(cursor) || Record(cursor) == root)
                continue;
            ZBaseGeom* stranger = Record(cursor);
            if (stranger->m_pGeom)
                stranger->m_pGeom->Delete();
            else
                delete stranger;
        }
        ZBaseGeom* record = nullptr;
        ZBaseGeom* present = SlotUsed(slot) ? Record(slot) : nullptr;
        const unsigned presentType = present && present->m_pGeom ? present->m_pGeom->GetGeomType() : 0;
        if (present && GeomPtrToRef(present) - 1 == index && presentType == type) {
            record = Record(slot);
        } else if (present && present == root) {
            // The scene's root stays whatever the save says of its slot.
            ++refused;
        } else {
            if (SlotUsed(slot)) {
                ZBaseGeom* old = Record(slot);
                if (old->m_pGeom)
                    old->m_pGeom->Delete();
                else
                    delete old;
            }
            record = RecreateAt(index, name, type);
        }
        if (record)
            record->m_lPrim = prim;
        cursor = slot + 1;
    }
    if (refused)
        SDL_Log("save: %u saved object entries name no slot in order or the root's slot; they were skipped", refused);
    if (m_pEventBuffer && !stream.IsFailed())
        stream.Exchange("EventBuffer", *m_pEventBuffer);
}
