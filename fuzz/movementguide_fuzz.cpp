// Movement guides made from any properties: up to twelve guides of any type with any corners
// (not numbers, huge, coincident or on one line), turned and placed anywhere, set up and
// collected into the player's list, then asked for nearby guides, mount points and valid
// positions. The first byte picks the road: even, the bytes are the guides' values as they are;
// odd, each guide's property list is written as a scene's property stream and bytes of it are
// overwritten by the input before it is read back.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"
#include "game/player/movement/tk3teskermovementguide.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Guide = ZTK3TeskerMovementGuide;

void QuietGuideLog(void*, int, SDL_LogPriority, const char*) {}

constexpr int kGuideFuzzTypes[] = {Guide::eClimbWall, Guide::eLedge,      Guide::eClimbBox,  Guide::ePassObstacle,
                                   Guide::eWindow,    Guide::eScaleWall,  Guide::eLadder,    Guide::eDrainPipe,
                                   Guide::eJumpBalcony, Guide::eNoGuide,  Guide::eAnyGuide};

// The guide's scene properties as a packed stream.
std::string GuideProperties(Guide& guide)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_STRINGTABLE,
                             ISerializerStream::CONTENT_SCENEPROPERTIES, false);
        guide.SaveObject(stream);
        stream.End();
    }
    return out.m_Data;
}

void ReadGuideProperties(Guide& guide, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    guide.LoadObject(reader);
    reader.End();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietGuideLog, nullptr), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const bool stream = (data[0] & 1) != 0;
    const uint8_t* at = data + 1;
    const uint8_t* end = data + size;
    static auto* s_pScene = new kvnfuzz::SSaveFuzzScene(64);
    ZROOM* root = s_pScene->m_pDb->m_pRoot;
    Guide* guides[12] = {};
    int count = 0;
    while (count < 12 && at < end) {
        ZGEOM* geom = root->CreateGeom("Guide", Guide::kClass, false);
        if (!geom || !geom->IsA<Guide>())
            break;
        auto* guide = static_cast<Guide*>(geom);
        uint8_t kind = 0, turn = 0;
        kvnfuzz::Take(at, end, kind);
        kvnfuzz::Take(at, end, turn);
        int32_t type = kGuideFuzzTypes[kind % 11];
        if (kind >= 0xF0)
            kvnfuzz::Take(at, end, type);  // any value at all
        guide->m_eGuideType = Guide::ETK3GuideType(type);
        for (float& c : guide->m_vCorners)
            kvnfuzz::Take(at, end, c);
        float pos[3] = {};
        for (float& p : pos)
            kvnfuzz::Take(at, end, p);
        const float a = float(turn) * 0.0245f;
        const float mat[9] = {std::sin(a), 0, std::cos(a), 0, 1, 0, std::cos(a), 0, -std::sin(a)};
        guide->SetMatPos(mat, pos);
        if (stream) {
            std::string bytes = GuideProperties(*guide);
            uint8_t edits = 0;
            kvnfuzz::Take(at, end, edits);
            for (int i = 0; i < edits % 8 && at + 2 < end && !bytes.empty(); ++i, at += 3)
                bytes[(size_t(at[0]) << 8 | at[1]) % bytes.size()] = char(at[2]);
            ReadGuideProperties(*guide, bytes);
        }
        guides[count++] = guide;
    }
    for (int i = 0; i < count; ++i)
        guides[i]->ClassInit();
    for (int i = 0; i < count; ++i)
        guides[i]->ClassInit2();
    ZTK3MovementGuideList list;
    list.Init2();
    float query[3] = {};
    for (float& q : query)
        kvnfuzz::Take(at, end, q);
    const float facing[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    list.Update(facing, query, 3);
    list.Update(facing, query, 11);
    float out[3];
    for (int type : kGuideFuzzTypes)
        list.GetNearbyGuide(query, type, 500.0f, 0.0f, out, count ? guides[0] : nullptr);
    volatile float sink = 0.0f;
    for (int i = 0; i < count; ++i) {
        Guide* g = guides[i];
        g->GetNearestMountPos(query, out, true);
        sink = sink + out[0];
        g->GetNearestMountPos(query, out, false);
        float local[3] = {query[0], query[1], query[2]};
        g->WorldToGuidePos(local);
        sink = sink + (g->IsLocalGuidePosValid(local, 5.0f) ? 1.0f : 0.0f) + g->GetAttachDist();
        g->GetRootNormal(out);
    }
    for (int i = 0; i < count; ++i)
        ZGEOM::Delete(guides[i]);
    if (ZGEOM* list = root->FindGeom("MovementGuideList"))
        ZGEOM::Delete(list);
    (void)sink;
    return 0;
}
