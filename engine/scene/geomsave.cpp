// A scene object's part of saved games: its properties, its record, the control word, the
// extra init data and its events with their own data.
#include "engine/foundation/serializer.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <vector>

namespace {

// The largest number of events one object can carry: the event buffer has 8,192 slots.
constexpr unsigned kMaxSavedEvents = ZEventBuffer::kSlots;

// Declared ahead because SaveObject and LoadObject call it, while its body follows further down.
void ExchangeEventsAndData(ZGEOM& object, ISerializerStream& stream);

}  // namespace

// The properties go to every kind of stream, the rest only to saved games. The order of the fields
// must match LoadObject exactly.
void ZGEOM::SaveObject(IOutputSerializerStream& stream)
{
    RTP::cBase::SaveObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    ZBaseGeom* record = m_pBaseGeom;
    record->LoadSave(stream, true);
    unsigned control = record->m_lControl;
    stream.Exchange("Control", control);
    // Written only when the bit is set. The loader tests the same bit after restoring the control
    // word, which keeps both sides in step.
    if (record->m_lControl & ZBaseGeom::kControlDynamicParent)
        stream.Exchange("DynamicParentNr", record->m_nRoomList);
    // The pointer is saved as its offset in the static buffer plus one, so 0 can mean none: offset
    // 0 is stored as 1, offset 64 as 65. Data held outside that buffer is saved as 0.
    unsigned extra = 0;
    if (m_pExData && m_pExData->m_pExtraInitData && SceneInStaticBuffer(m_pExData->m_pExtraInitData))
        extra = static_cast<unsigned>(reinterpret_cast<uint8_t*>(m_pExData->m_pExtraInitData) -
                                      g_pEngineData->GetStaticBuffer()) + 1;
    stream.Exchange("ExtraInitData", extra);
    ExchangeEventsAndData(*this, stream);
}

void ZGEOM::LoadObject(IInputSerializerStream& stream)
{
    RTP::cBase::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    ZBaseGeom* record = m_pBaseGeom;
    record->LoadSave(stream, false);
    unsigned control = record->m_lControl;
    stream.Exchange("Control", control);
    // The queued and bone-decal marks do not carry over; nor does the being-deleted mark, which
    // no saved object can have and which would keep record and object from deleting each other.
    control &= ~(ZBaseGeom::kControlQueued | ZBaseGeom::kControlBoneDecals | ZBaseGeom::kControlDeleting);
    const uint32_t current = record->m_lControl;
    // Only the bits that differ are passed, first those to set, then those to clear. With 0110
    // saved and 0011 current, 0100 is set and 0001 cleared. The marks masked out above are cleared
    // if the record has them now.
    record->SetControl(control & ~current, current & ~control);
    if (record->m_lControl & ZBaseGeom::kControlDynamicParent)
        stream.Exchange("DynamicParentNr", record->m_nRoomList);

    unsigned extra = 0;
    stream.Exchange("ExtraInitData", extra);
    if (extra) {
        const uint32_t offset = extra - 1;
        // The offset comes from the saved game, so it must fall inside the current static buffer
        // before a pointer is made from it. Otherwise it is logged and the present pointer stays.
        if (g_pEngineData && g_pEngineData->GetStaticBuffer() && offset < g_pEngineData->m_lStaticSize) {
            CreateExData();
            m_pExData->m_pExtraInitData = reinterpret_cast<CHUNKFILE*>(g_pEngineData->GetStaticBuffer() + offset);
        } else {
            SDL_Log("save: extra init data at %u of %s lies outside the scene's static data", offset,
                    record->DisplayName());
        }
    } else if (m_pExData && m_pExData->m_pExtraInitData) {
        // A block outside the static buffer belongs to the object and is freed here; one inside is
        // part of the scene's data and is only let go.
        if (!SceneInStaticBuffer(m_pExData->m_pExtraInitData))
            delete[] reinterpret_cast<uint8_t*>(m_pExData->m_pExtraInitData);
        m_pExData->m_pExtraInitData = nullptr;
    }

    ExchangeEventsAndData(*this, stream);

    if ((record->m_lControl & (ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent)) && record->ListId())
        record->SetControl(ZBaseGeom::kControlLightPending, 0);
}

namespace {

// Prints every saved ref with the event it resolves to, so the entry at the failing index can be
// compared with its neighbours. An event without a name is shown as a class call event.
void ReportEventLoad(ZGEOM& object, const std::vector<unsigned long>& refs, unsigned index)
{
    std::printf("*** Something wrong with event loading on %s (%d events, index: %d) ***\n",
                object.m_pBaseGeom->DisplayName(), static_cast<int>(refs.size()), static_cast<int>(index));
    for (unsigned i = 0; i < refs.size(); ++i) {
        ZEventBase* event = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(refs[i]) : nullptr;
        std::printf("Event index: %d ref: %d ptr: %p\n", static_cast<int>(i), static_cast<int>(refs[i]),
                    static_cast<void*>(event));
        if (event) {
            const char* name = event->EventName();
            if (name)
                std::printf("    type: %s\n", name);
            else
                std::printf("    type: ClassCallEvent\n");
        }
    }
    std::fflush(stdout);
}

// Saves or restores the events, depending on the stream: a count, then all refs, then each event's
// data in the same order. Loading creates no events; it finds existing ones by ref and fills them.
void ExchangeEventsAndData(ZGEOM& object, ISerializerStream& stream)
{
    std::vector<ZEventBase*> events;
    if (stream.IsSaving() && object.m_pExData) {
        ZGeomEventList& list = object.m_pExData->m_EventList;
        for (unsigned i = 0; i < list.Count();) {
            unsigned ref = list.GetValueNr(i);
            ZEventBase* event = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
            if (!event) {
                // Stale refs are dropped before anything is written, so the count, the refs and
                // the data blocks agree.
                list.Remove(ref);
                continue;
            }
            events.push_back(event);
            ++i;
        }
    }
    unsigned count = static_cast<unsigned>(events.size());
    stream.ExchangeContainer(stream.GetToken("Events"), count);
    // Checked before the count sizes the vector below. With the count set to 0, the object still
    // loses its present events further down.
    if (!stream.IsSaving() && count > kMaxSavedEvents) {
        SDL_Log("save: %s claims %u events; its events are not restored", object.m_pBaseGeom->DisplayName(), count);
        count = 0;
    }
    std::vector<unsigned long> refs(count);
    for (unsigned i = 0; i < count && stream.IsSaving(); ++i)
        refs[i] = events[i]->m_rEvent;
    stream.ExchangeArray("EventREFs", refs.data(), count);

    if (stream.IsSaving()) {
        for (ZEventBase* event : events)
            stream.Exchange(ZToken(ZToken::Void), *event);
        return;
    }

    auto& input = static_cast<IInputSerializerStream&>(stream);
    // The events in the list now are detached (they no longer name the object, which will not
    // free them); the saved ones take their place.
    if (object.m_pExData) {
        ZGeomEventList& list = object.m_pExData->m_EventList;
        for (unsigned i = 0; i < list.Count(); ++i) {
            if (ZEventBase* event = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(list.GetValueNr(i)) : nullptr;
                event && event->m_pGeom == &object)
                event->m_pGeom = nullptr;
        }
        list.Clear();
    }
    // Leaving before CreateExData keeps an object without saved events from gaining extra data it
    // does not need.
    if (count == 0)
        return;
    object.CreateExData();
    ZGeomEventList& list = object.m_pExData->m_EventList;
    // Kept for the check at the end of each pass: loading an event's data may delete the object,
    // and the ref reveals that.
    const unsigned long self = object.GetRef();
    for (unsigned i = 0; i < count; ++i) {
        if (input.IsFailed())
            return;
        ZEventBase* event = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(refs[i]) : nullptr;
        if (!event) {
            // The saved game does not match its scene: this event is left out and its data
            // skipped, so that the stream stays in step.
            ReportEventLoad(object, refs, i);
            input.SkipObject();
            continue;
        }
        object.AttachEvent(*event);
        // Fetched before DoInit because the event may no longer exist once initialization fails,
        // and the message still needs the name.
        const char* name = event->EventName();
        if (!ZEventBase::DoInit(event)) {
            if (name)
                std::printf("%s event initialization has failed on geom %s\n", name, object.m_pBaseGeom->DisplayName());
            else
                std::printf("Class call event initialization has failed on geom %s\n",
                            object.m_pBaseGeom->DisplayName());
            std::fflush(stdout);
            // The failed event's data is still next in the stream; skipping it lets the following
            // event read its own.
            input.SkipObject();
            continue;
        }
        stream.Exchange(ZToken(ZToken::Void), *event);
        if (ZGEOM::RefToPtr(self) != &object)
            return;
    }
    // AttachEvent updated each event's activity before its saved data was read, so it is worked
    // out again from the restored state.
    object.ChangeEventsActivity();
}

}  // namespace
