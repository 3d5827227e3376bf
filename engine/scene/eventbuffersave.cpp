// The event table of the engine save image: for every used ref slot, in ascending order, the
// saved index (slot + generation * 8192) and the type name ("@" for events under a skip-save
// group, the routine's short name, or "" for an object's class call). Loading brings the events of the
// freshly loaded scene in line with the table; the events' own data follows with their objects.
#include "engine/foundation/fixedsizemem.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

const char* TypeName(ZEventBase* event)
{
    if (event->SkipSave())
        return "@";
    const char* name = event->EventName();
    return name ? name : "";
}

// Creates the event of a saved entry so that it takes exactly the saved ref.
void CreateSavedEvent(ZEventBuffer& buffer, uint32_t index, const char* type)
{
    ZEventBase::m_DirectRef = static_cast<int>(index + 1u);
    if (type[0] == '\0') {
        // An unnamed event is an object's class call. It comes back as one, so that an object
        // made again from the save and raised through its class init finds it when it registers
        // its class call, instead of adding a second one beside it.
        if (ZEventBase* event = buffer.NewEvent<ZEventBase>())
            event->m_bClassCall = 1;
    } else if (ZROUTCLASSINFO* record = ZBaseConRout::GetFactory().Find(type)) {
        record->m_pfnCreate(*record);
    }
    // An unregistered name (or no room) made nothing: the saved ref must not go to the next
    // event made elsewhere.
    ZEventBase::m_DirectRef = 0;
}

}  // namespace

void ZEventBuffer::SaveObject(IOutputSerializerStream& stream)
{
    unsigned count = LiveCount();
    unsigned long* refs = new unsigned long[count ? count : 1];
    zstring* types = new zstring[count ? count : 1];
    unsigned n = 0;
    for (uint32_t slot = 0; slot < kSlots && n < count; ++slot) {
        ZEventBase* event = SlotEvent(slot);
        if (!event)
            continue;
        refs[n] = SlotIndex(slot);
        types[n] = TypeName(event);
        ++n;
    }
    stream.ExchangeContainer(stream.GetToken("NumberOfEvents"), n);
    stream.ExchangeArray(stream.GetToken("REFs"), refs, n);
    stream.ExchangeArray(stream.GetToken("REFTypes"), types, n);
    delete[] types;
    delete[] refs;
}

void ZEventBuffer::LoadObject(IInputSerializerStream& stream)
{
    unsigned count = LiveCount();
    stream.ExchangeContainer(stream.GetToken("NumberOfEvents"), count);
    if (stream.IsFailed())
        return;
    // A table can name every slot once at most; anything larger is not a table of this buffer.
    if (count > kSlots) {
        SDL_Log("scene: saved event table holds %u events, at most %u fit; the table is ignored", count, kSlots);
        return;
    }
    unsigned long* refs = new unsigned long[count ? count : 1]();
    zstring* types = new zstring[count ? count : 1];
    stream.ExchangeArray(stream.GetToken("REFs"), refs, count);
    stream.ExchangeArray(stream.GetToken("REFTypes"), types, count);
    if (stream.IsFailed()) {
        delete[] types;
        delete[] refs;
        return;
    }
    uint32_t cursor = 0;
    bool reported = false;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t index = static_cast<uint32_t>(refs[i] & 0xFFFFFFFFu);
        uint32_t slot = index % kSlots;
        // Indices must name a generation a ref can carry and come in ascending slot order.
        if (!IsValidIndex(index) || slot < cursor) {
            if (!reported) {
                SDL_Log("scene: saved event table entry %u (index %u) is out of order or range; skipped", i, index);
                reported = true;
            }
            continue;
        }
        for (uint32_t s = cursor; s < slot; ++s)
            ZEventBase::Delete(SlotEvent(s));
        ZEventBase* occupant = SlotEvent(slot);
        if (!occupant || SlotIndex(slot) != index) {
            ZEventBase::Delete(occupant);
            if (std::strcmp(types[i].c_str(), "@") != 0 && !SlotEvent(slot))
                CreateSavedEvent(*this, index, types[i].c_str());
        }
        cursor = slot + 1;
    }
    delete[] types;
    delete[] refs;
}
