// The property stream of a scene being loaded: the scene's defines into the scene store, then
// every object's properties and events ("controllers"), created by name, in file order.
// Counts read from the stream never size anything up front, and every loop over them stops
// once the reader has found its stream damaged.
#include "engine/scene/geomcreate.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

// Deeper nesting than this in the property stream is not a scene.
constexpr int kMaxPropertyDepth = 1024;
int s_iPropertyDepth = 0;

ZTokenCache s_Controllers("Controllers");
ZTokenCache s_ControllerName("ControllerName");
ZTokenCache s_Children("Children");

// A define of numbers: "Size", then the array "Data" of that many elements of T.
template <class T>
void LoadArrayDefine(IInputSerializerStream& stream, CSharedCom& store, const char* name, CCOMType type)
{
    unsigned size = 0;
    stream.Exchange("Size", size);
    const ZToken token = stream.GetToken("Data");
    // Grown as elements arrive: the count read from the stream sizes nothing up front.
    std::vector<T> values;
    stream.BeginArray(token, size);
    for (unsigned i = 0; i < size && !stream.IsFailed(); ++i) {
        T value = 0;
        stream.Exchange(token, value);
        values.push_back(value);
    }
    stream.EndArray();
    const T none{};   // an empty define still names memory
    store.SetVal(name, values.empty() ? &none : values.data(), static_cast<unsigned>(values.size()), type);
}

}  // namespace

bool ZEngineDataBase::LoadZDefines(IInputSerializerStream& stream)
{
    unsigned count = 0;
    stream.ExchangeContainer(stream.GetToken("ZDefines"), count);
    for (unsigned i = 0; i < count && !stream.IsFailed(); ++i) {
        const char* name = "";
        unsigned type = 0;
        stream.Exchange("Name", name);
        stream.Exchange("Type", type);
        switch (type) {
        case eCOMTypeLong:
            LoadArrayDefine<int>(stream, m_SceneCom, name, eCOMTypeLong);
            break;
        case eCOMTypeFloat:
            LoadArrayDefine<float>(stream, m_SceneCom, name, eCOMTypeFloat);
            break;
        case eCOMTypeString:
        case eCOMTypeFile: {
            const char* text = "";
            stream.Exchange("Data", text);
            m_SceneCom.SetVal(name, text, static_cast<CCOMType>(type));
            break;
        }
        case eCOMTypeGRef: {
            const char* path = "";
            stream.Exchange("Data", path);
            m_SceneCom.SetVal(name, static_cast<unsigned>(GetREFByName(path)), eCOMTypeGRef);
            break;
        }
        case eCOMTypeGRefTab: {
            unsigned paths = 0;
            stream.ExchangeContainer(stream.GetToken(name), paths);
            REFTAB32 table;
            for (unsigned k = 0; k < paths && !stream.IsFailed(); ++k) {
                const char* path = "";
                stream.Exchange(ZToken(ZToken::Void), path);
                table.Add(GetREFByName(path));
            }
            m_SceneCom.SetVal(name, &table, eCOMTypeGRefTab);
            break;
        }
        default:
            if (stream.IsFailed())
                return false;  // the reader has logged why
            SDL_Log("scene: define \"%s\" has the unknown type %u; the scene cannot be created", name, type);
            return false;
        }
    }
    return !stream.IsFailed();
}

bool ZEngineDataBase::LoadPropertiesRecursive(IInputSerializerStream& stream, ZBaseGeom**& cursor, ZBaseGeom** end,
                                              ZBaseGeom& record)
{
    const int progress = ++g_iLoadPropertiesProgress;
    if (progress % 32 == 0 && g_iLoadPropertiesTotal >= 1) {
        float value = static_cast<float>(progress) * 0.7f / static_cast<float>(g_iLoadPropertiesTotal) + 0.2f;
        SetObjectStepPercent(3, value < 1.0f ? value : 1.0f);
    }
    if (s_iPropertyDepth >= kMaxPropertyDepth) {
        SDL_Log("scene: property stream nests objects deeper than %d levels", kMaxPropertyDepth);
        return false;
    }

    // The object's own properties; a record without object skips its field.
    ZGEOM* object = record.m_pGeom;
    if (object)
        stream.Exchange(record.DisplayName(), *object);
    else
        stream.SkipObject();

    // Its events, created by name; an unknown name skips the event's data.
    unsigned events = 0;
    stream.ExchangeContainer(stream.GetToken(s_Controllers), events);
    for (unsigned i = 0; i < events && !stream.IsFailed(); ++i) {
        const char* name = "";
        stream.Exchange(s_ControllerName, name);
        ZEventBase* event = object ? object->AddEvent(name) : nullptr;
        if (!event) {
            stream.SkipObject();
            continue;
        }
        stream.Exchange(ZToken(ZToken::Void), *event);
        if (ZROUTCLASSINFO* info = ZBaseConRout::GetFactory().Find(name))
            event->RegisterInstance(info->m_lInstanceCount++);
    }

    // Its children: the next created records in file order.
    unsigned children = 0;
    stream.ExchangeContainer(stream.GetToken(s_Children), children);
    ++s_iPropertyDepth;
    bool ok = true;
    for (unsigned i = 0; ok && i < children && !stream.IsFailed(); ++i) {
        if (cursor >= end) {
            SDL_Log("scene: property stream names more objects than the objects data holds");
            ok = false;
            break;
        }
        ZBaseGeom* child = *cursor++;
        ok = LoadPropertiesRecursive(stream, cursor, end, *child);
    }
    --s_iPropertyDepth;
    return ok && !stream.IsFailed();
}

bool ZEngineDataBase::LoadProperties(bool run, ZBaseGeom** cursor, IInputSerializerStream& stream)
{
    if (!run)
        return true;
    if (!m_pRoot || !cursor) {
        SDL_Log("scene: properties read without a root or a list of records");
        return false;
    }
    ZBaseGeom** end = cursor;
    while (*end)
        ++end;
    return LoadPropertiesRecursive(stream, cursor, end, *m_pRoot->m_pBaseGeom);
}
