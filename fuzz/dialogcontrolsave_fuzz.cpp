// The dialogue control's saved state read into a live control, which then answers its table and
// runs a frame. The first byte picks the road: even, the rest is a packed stream as a save file
// would hold it; odd, the rest gives the record (speakers' refs, line number, timer, flags, the
// strings and the raw last-played block with any count and pairs) written with the packed
// writer, so the load sees well-formed streams with impossible contents.
#include "fuzz/savefuzzscene.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/tk3dialogcontrol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Writes whatever table it is given, its own count included.
struct SDialogFuzzWriter : ZTK3DialogControl {
    void PostSave(ISerializerStream& stream) override
    {
        ZBaseConRout::PostSave(stream);
        unsigned short vars = m_Flags;
        stream.Exchange("Vars", vars);
        stream.ExchangeRaw(stream.GetToken("LastTimeOfSpeech"), &m_LastPlayed, sizeof m_LastPlayed);
    }
};

struct SDialogFuzzScene : kvnfuzz::SSaveFuzzScene {
    SDialogFuzzScene()
    {
        m_pHost = m_pDb->m_pRoot->CreateGeom("Dialog", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ZGEOM* gone = m_pDb->m_pRoot->CreateGeom("Gone", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        m_lStale = gone->GetRef();
        gone->Delete();
    }
    unsigned long RefFrom(uint8_t b, const uint8_t*& at, const uint8_t* end) const
    {
        switch (b % 4) {
        case 0:
            return 0;
        case 1:
            return m_pHost->GetRef();
        case 2:
            return m_lStale;
        default: {
            uint32_t raw = 0;
            kvnfuzz::Take(at, end, raw);
            return raw;
        }
        }
    }
    ZGEOM* m_pHost = nullptr;
    unsigned long m_lStale = 0;
};

std::string DialogImageFrom(SDialogFuzzScene& scene, const uint8_t* data, size_t size)
{
    SDialogFuzzWriter* writer = ZEventBuffer::m_Instance->NewEvent<SDialogFuzzWriter>();
    if (!writer)
        return {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    uint8_t kinds = 0;
    kvnfuzz::Take(at, end, kinds);
    writer->m_rSpeaker1 = scene.RefFrom(kinds & 3, at, end);
    writer->m_rSpeaker2 = scene.RefFrom((kinds >> 2) & 3, at, end);
    writer->m_rCurrentSpeaker = scene.RefFrom((kinds >> 4) & 3, at, end);
    kvnfuzz::Take(at, end, writer->m_iLine);
    kvnfuzz::Take(at, end, writer->m_fTimer);
    kvnfuzz::Take(at, end, writer->m_Flags);
    uint8_t length = 0;
    kvnfuzz::Take(at, end, length);
    std::string prefix(reinterpret_cast<const char*>(at), std::min<size_t>(length, size_t(end - at)));
    at += prefix.size();
    writer->m_Prefix = prefix.c_str();
    writer->m_Suffix1 = "A";
    kvnfuzz::Take(at, end, writer->m_LastPlayed.m_nCount);
    for (uint32_t i = 0; i < SAudioLastPlayed::kMax && at + 8 <= end; ++i) {
        kvnfuzz::Take(at, end, writer->m_LastPlayed.m_aPairs[i].m_lSoundId);
        kvnfuzz::Take(at, end, writer->m_LastPlayed.m_aPairs[i].m_tTime.secs);
    }
    std::string bytes = kvnfuzz::SaveRecord("Event", *writer);
    ZEventBase::Delete(writer);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SDialogFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? DialogImageFrom(s_Scene, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto* control = static_cast<ZTK3DialogControl*>(s_Scene.m_pHost->AddEvent("DialogControl"));
    if (!control)
        __builtin_trap();
    kvnfuzz::LoadRecord(stream, "Event", *control);
    if (control->m_LastPlayed.m_nCount > SAudioLastPlayed::kMax)
        __builtin_trap();
    // The control works on what it read: its table, a line name and a frame.
    for (uint32_t i = 0; i < control->m_LastPlayed.m_nCount; ++i) {
        const SAudioLastPlayedPair& pair = control->m_LastPlayed.m_aPairs[i];
        (void)control->GetLastTimeSoundPlayed(pair.m_lSoundId);
    }
    control->SetLastTimeSoundPlayed(77, TIMETYPE(5));
    char name[ZTK3DialogControl::kMaxLineName + 1];
    (void)control->GenerateLocaleName(name, sizeof name, control->m_iLine, "B");
    (void)control->Speaker1();
    (void)control->CurrentSpeaker();
    control->FrameUpdate();
    control->StopDialog();
    ZEventBase::Delete(control);
    return 0;
}
