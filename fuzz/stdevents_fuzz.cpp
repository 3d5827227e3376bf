// The level-data and saved-game property lists of the standard events for actions, message
// relays, selection, the base camera, music locations and adopted visibility, read into live
// events. The first byte picks the class (low three bits) and the road: bit 3 clear, the rest is
// a packed stream as a scene or save file would hold it; set, the rest fills the class's saved
// fields, which are written with the packed writer and read back, so the load sees well-formed
// streams with hostile contents.
#include "engine/events/action.h"
#include "engine/events/adoptvisibility.h"
#include "engine/events/basecamera.h"
#include "engine/events/musiclocations.h"
#include "engine/events/relaymessage.h"
#include "engine/events/selectnotify.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SStdEventsFuzzScene {
    SStdEventsFuzzScene()
    {
        new kvntest::TestSysInterface();
        new ZEngineDataBase("fuzz");
        new ZEventBuffer(1u << 20);
    }
};

ZEventBase* NewStdEvent(unsigned kind)
{
    ZEventBuffer* events = ZEventBuffer::m_Instance;
    switch (kind & 7) {
    case 0: return events->NewEvent<ZAction>();
    case 1: return events->NewEvent<ZMsgForward>();
    case 2: return events->NewEvent<ZRelayMessage>();
    case 3: return events->NewEvent<ZRelayMessageList>();
    case 4: return events->NewEvent<ZSelectNotify>();
    case 5: return events->NewEvent<ZBaseCamera>();
    case 6: return events->NewEvent<ZMusicLocations>();
    default: return events->NewEvent<ZAdoptVisibility>();
    }
}

void Take(const uint8_t*& at, const uint8_t* end, bool& value)
{
    if (at < end)
        value = (*at++ & 1) != 0;
}

template <class T>
void Take(const uint8_t*& at, const uint8_t* end, T& value)
{
    if (end - at >= static_cast<ptrdiff_t>(sizeof(T))) {
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
    }
}

// The saved fields of the event filled from the bytes.
void Fill(ZEventBase* event, unsigned kind, const uint8_t* at, const uint8_t* end)
{
    switch (kind & 7) {
    case 0: {
        auto* a = static_cast<ZAction*>(event);
        int32_t type = 0;
        Take(at, end, type);
        a->m_eType = static_cast<EActionType>(type);
        Take(at, end, a->m_msgMessage.m_nId);
        Take(at, end, a->m_iPriority);
        Take(at, end, a->m_iValue);
        Take(at, end, a->m_lFlags);
        std::string text(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at));
        a->m_strName = text.c_str();
        a->m_strText = text.c_str();
        break;
    }
    case 3: {
        auto* r = static_cast<ZRelayMessageList*>(event);
        Take(at, end, r->m_fStartTime);
        Take(at, end, r->m_fDelay);
        break;
    }
    case 4: {
        auto* s = static_cast<ZSelectNotify*>(event);
        Take(at, end, s->m_iSelected);
        Take(at, end, s->m_rCurrent.m_rRef);
        break;
    }
    case 5: {
        auto* c = static_cast<ZBaseCamera*>(event);
        Take(at, end, c->m_bActive);
        Take(at, end, c->m_fMouseSensitivity);
        Take(at, end, c->m_fFreeCamSpeed);
        break;
    }
    case 6: {
        auto* m = static_cast<ZMusicLocations*>(event);
        Take(at, end, m->m_iMusicLocation);
        Take(at, end, m->m_bInside);
        uint8_t count = 0;
        Take(at, end, count);
        for (unsigned i = 0; i < count; ++i) {
            uint32_t ref = 0;
            Take(at, end, ref);
            m->m_aLocations.Add(ref);
        }
        break;
    }
    default:
        break;
    }
}

std::string Saved(ZEventBase& event)
{
    std::string bytes;
    struct SOut : IOutputStream {
        explicit SOut(std::string& s) : m_rOut(s) {}
        void Write(const void* src, unsigned long n) override { m_rOut.append(static_cast<const char*>(src), n); }
        std::string& m_rOut;
    } out(bytes);
    const auto type = ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_STRINGTABLE);
    ZPackedOutput writer(out, nullptr, type, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Event", event);
    writer.End();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SStdEventsFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const unsigned kind = data[0];
    std::string stream;
    if (kind & 8) {
        ZEventBase* source = NewStdEvent(kind);
        if (!source)
            __builtin_trap();
        Fill(source, kind, data + 1, data + size);
        stream = Saved(*source);
        ZEventBase::Delete(source);
    } else {
        stream.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    ZEventBase* event = NewStdEvent(kind);
    if (!event)
        __builtin_trap();
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *event);
        reader.End();
    }
    // What was read is used: a relay list with its receivers, the camera's speed steps, a
    // location's entries at post-init (no sound module: it leaves).
    if ((kind & 7) == 3)
        static_cast<ZRelayMessageList*>(event)->RelayMessage(nullptr);
    if ((kind & 7) == 5)
        static_cast<ZBaseCamera*>(event)->StepSpeed((kind & 16) != 0);
    if ((kind & 7) == 6) {
        auto* m = static_cast<ZMusicLocations*>(event);
        if (m->m_aLocations.Count() > 1 << 20)
            __builtin_trap();
    }
    ZEventBase::Delete(event);
    return 0;
}
