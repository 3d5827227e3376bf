// The trail control's saved record read into a live control over 25 registered points, which is
// then used. The first byte picks the road: even, the rest is a packed stream as a save file
// would hold it; odd, the rest fills the flags, decal indices, point refs (points, other geoms
// or none), the count and the four positions, saved with the packed writer, so the load
// sees well-formed records with impossible contents. The control then places, steps, clears and
// removes marks, and every index it keeps must stay in range.
#include "fuzz/savefuzzscene.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/triggerline.h"
#include "game/objects/zbloodtrail.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kvnfuzz::Take;

struct STrailRecord : ZSerializable {
    explicit STrailRecord(ZTrailControl& control) : m_Control(control) {}
    void ExchangeObject(ISerializerStream& stream) override { m_Control.LoadSave(stream, stream.IsSaving()); }
    ZTrailControl& m_Control;
};

struct STrailFuzzScene : kvnfuzz::SSaveFuzzScene {
    STrailFuzzScene() : kvnfuzz::SSaveFuzzScene(64)
    {
        g_pGameData = &m_Game;
        ZGROUP* root = m_pDb->m_pRoot;
        for (int i = 0; i < 25; ++i) {
            auto* p = static_cast<ZBloodTrail*>(root->CreateGeom("Drop", ZBloodTrail::m_OldClassInfo.m_lKey, false));
            p->ClassInit2();
            p->PostClassInit2();
            m_Refs.push_back(p->GetRef());
        }
        m_Refs.push_back(root->CreateGeom("Other", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        m_Refs.push_back(root->GetRef());
    }
    ZTK3GameData m_Game;
    std::vector<unsigned long> m_Refs;
};

std::string Save(ZTrailControl& control)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        STrailRecord record(control);
        writer.Exchange("GameData", record);
        writer.End();
    }
    return out.m_Data;
}

std::string ImageFrom(const STrailFuzzScene& scene, const uint8_t* data, size_t size)
{
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    ZTrailControl image;
    for (int t = 0; t < ZTrailControl::kTrails; ++t) {
        uint8_t flags = 0;
        Take(at, end, flags);
        image.m_bActiveTrails[t] = flags & 1;
        for (int e = 0; e < ZTrailControl::kElements; ++e) {
            uint8_t which = 0;
            Take(at, end, which);
            Take(at, end, image.m_bDecalIndex[t][e]);
            image.m_bActiveElements[t][e] = which & 0x80;
            const unsigned long ref = (which & 0x7F) < scene.m_Refs.size() ? scene.m_Refs[which & 0x7F] : 0;
            if (ref) {
                ZGEOM* geom = ZGEOM::RefToPtr(ref);
                image.m_pTrails[t][e] = geom && geom->IsA<ZBloodTrail>() ? static_cast<ZBloodTrail*>(geom) : nullptr;
            }
        }
    }
    Take(at, end, image.m_NumElements);
    Take(at, end, image.m_currentTrail);
    Take(at, end, image.m_currentElement);
    Take(at, end, image.m_currentReadTrail);
    Take(at, end, image.m_currentReadElement);
    return Save(image);
}

void Check(const ZTrailControl& c)
{
    if (c.m_NumElements > 25 || c.m_currentTrail < -1 || c.m_currentTrail > 4 || c.m_currentElement < 0 ||
        c.m_currentElement > 5 || c.m_currentReadTrail < 0 || c.m_currentReadTrail > 4 || c.m_currentReadElement < 0 ||
        c.m_currentReadElement > 5)
        __builtin_trap();
    for (const auto& trail : c.m_pTrails)
        for (ZBloodTrail* p : trail)
            if (p && !p->IsA<ZBloodTrail>())
                __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static STrailFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? ImageFrom(s_Scene, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    ZTrailControl control;
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        STrailRecord record(control);
        reader.Exchange("GameData", record);
        reader.End();
    }
    Check(control);
    // A drag, steps from every point, a removed mark, a cleared trail.
    const float at[3] = {10.0f, 0.0f, 20.0f};
    for (int i = 0; i < 3; ++i) {
        control.SetCurrentElementDecalIndex(unsigned(i));
        control.SetCurrentElementPos(at);
        control.NextElement();
        Check(control);
    }
    for (unsigned long ref : s_Scene.m_Refs) {
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        auto* point = geom && geom->IsA<ZBloodTrail>() ? static_cast<ZBloodTrail*>(geom) : nullptr;
        if (control.GetElementByPointer(point) >= 0)
            control.GetNextElementInTrail();
        Check(control);
    }
    control.OnDecalRemoval(1);
    control.NextTrail();
    control.RegisterItem(nullptr);
    Check(control);
    return 0;
}
