// The scene properties of the events placed on bodies, on arbitrary bytes: patches (offset,
// value) of a valid property stream of a start animation (on a link object, naming a marker
// and a variation) or of a start-pose collector (on a player body, naming markers, the player's
// own group and objects that do not exist). The patched stream is read into a new event of the
// kind, which then initialises; the host must survive, and every pose must have consumed (deleted)
// an object.
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"
#include "engine/actors/boneclassevents.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void QuietEventLog(void*, int, SDL_LogPriority, const char*) {}

constexpr int kMarkers = 3;

struct SEventScene : kvnfuzz::SFuzzScene {
    SEventScene()
    {
        ZGEOM* hero = m_pRoot->CreateGeom("Hero", ZGROUP::m_OldClassInfo.m_lKey, false);
        ZGEOM* player = hero ? static_cast<ZGROUP*>(hero)->CreateGeom("Player", ZPlayer::kClass, false) : nullptr;
        ZGEOM* stage = m_pRoot->CreateGeom("Stage", ZGROUP::m_OldClassInfo.m_lKey, false);
        ZGEOM* dancer =
            stage ? static_cast<ZGROUP*>(stage)->CreateGeom("Dancer", ZLNKOBJ::m_OldClassInfo.m_lKey, false) : nullptr;
        for (int i = 0; i < kMarkers; ++i) {
            const std::string name = "Spot" + std::to_string(i);
            if (ZGEOM* spot = m_pRoot->CreateGeom(name.c_str(), 0x200002u, false))
                m_arMarkers[i] = spot->GetRef();
        }
        m_rPlayer = player && player->IsA<ZPlayer>() ? player->GetRef() : 0;
        m_rDancer = dancer && dancer->IsA<ZLNKOBJ>() ? dancer->GetRef() : 0;
    }
    ~SEventScene()
    {
        for (const char* name : {"Hero", "Stage"})
            if (ZGEOM* group = m_pRoot->FindGeom(name))
                group->Delete();
    }

    unsigned UsedSlots() const
    {
        unsigned used = 0;
        for (unsigned slot = 0; slot < m_lSlots; ++slot)
            used += m_pBuffer->SlotUsed(slot) ? 1u : 0u;
        return used;
    }

    unsigned long m_rPlayer = 0;
    unsigned long m_rDancer = 0;
    unsigned long m_arMarkers[kMarkers] = {};
};

// The property stream of one event: bare values with a string table, in property order.
std::string Properties(bool toggle)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SCENEPROPERTIES,
                             false);
        if (toggle) {
            int value = 7;
            stream.Exchange(ZToken(ZToken::Void), value);
            const char* names[] = {"Spot0", "Hero", "Spot2", "Hero\\Player", "Missing", "Spot1"};
            unsigned count = sizeof names / sizeof names[0];
            stream.ExchangeContainer(ZToken(ZToken::Void), count);
            for (const char* name : names)
                stream.Exchange(ZToken(ZToken::Void), name);
        } else {
            const char* marker = "Spot1";
            const char* anim = "/Dance/Loop";
            bool variation = true;
            float speed = 0.75f;
            stream.Exchange(ZToken(ZToken::Void), marker);
            stream.Exchange(ZToken(ZToken::Void), anim);
            stream.Exchange(ZToken(ZToken::Void), variation);
            stream.Exchange(ZToken(ZToken::Void), speed);
        }
        stream.End();
    }
    return out.m_Data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietEventLog, nullptr), true);
    (void)quiet;
    static auto* s_pSys = new kvntest::TestSysInterface();
    s_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    if (size < 1)
        return 0;
    const bool toggle = (data[0] & 1) != 0;
    ++data, --size;
    std::string bytes = Properties(toggle);
    for (size_t i = 0; i + 2 < size && !bytes.empty(); i += 3) {
        const size_t at = (size_t(data[i]) << 8 | size_t(data[i + 1])) % bytes.size();
        bytes[at] = char(data[i + 2]);
    }

    SEventScene scene;
    const unsigned long host = toggle ? scene.m_rPlayer : scene.m_rDancer;
    ZGEOM* geom = ZGEOM::RefToPtr(host);
    if (!geom)
        return 0;
    const unsigned before = scene.UsedSlots();
    const int status = ZEventBase::m_DefaultStatus;
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* event = geom->AddEvent(toggle ? "ZPlayer_ToggleStart" : "ZLNKOBJ_StartAnim");
    ZEventBase::m_DefaultStatus = status;
    if (!event)
        return 0;
    {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        event->LoadObject(stream);
    }
    int poses = 0;
    if (toggle) {
        auto* collector = static_cast<ZToggleStart*>(event);
        poses = collector->PoseCount();
    }
    ZEventBase::DoInit(event);

    // The host lives on; each of the collector's poses consumed an object.
    if (ZGEOM::RefToPtr(host) != geom)
        std::abort();
    if (toggle && unsigned(poses) > before - scene.UsedSlots())
        std::abort();
    return 0;
}
