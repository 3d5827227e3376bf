// A path follower's saved state on arbitrary bytes, then stepped: the first byte picks the road.
// 0: the rest is a saved-game stream read by the follower's properties; 1: the rest patches a
// valid saved follower (pairs of offset and value). Whatever is read, every waypoint handed out
// in 64 steps of every path type must be 0 or an entry of the list in use.
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/listgroup.h"
#include "engine/script/pathfollower.h"
#include "engine/script/scriptrefs.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/objects/usepoint.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct SPathFollowerFuzz {
    kvnfuzz::SFuzzScene m_Scene;
    ZPathFollower* m_pFollower = nullptr;
    ZLIST* m_apLists[2] = {};

    SPathFollowerFuzz()
    {
        ZGROUP* root = m_Scene.m_pRoot;
        ZGEOM* walker = root->CreateGeom("walker", 0x200002u, false);
        for (int l = 0; l < 2; ++l) {
            m_apLists[l] = static_cast<ZLIST*>(root->CreateGeom("route", ZLIST::m_OldClassInfo.m_lKey, false));
            for (int i = 0; i < 3 + l; ++i) {
                ZGEOM* point = root->CreateGeom("point", i % 2 ? ZUsePoint::kClass : 0x200002u, false);
                if (point && m_apLists[l])
                    m_apLists[l]->AddGeom(point->GetRef());
            }
        }
        m_pFollower = walker ? dynamic_cast<ZPathFollower*>(walker->AddEvent("PathFollower")) : nullptr;
        if (!m_pFollower)
            return;
        for (ZLIST* list : m_apLists)
            if (list)
                m_pFollower->m_WaypointLists.Add(list->GetRef());
    }
};

std::string Saved(ZPathFollower& follower)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        stream.Exchange("Follower", follower);
        stream.End();
    }
    return out.m_Data;
}

void LoadAndStep(ZPathFollower& follower, const uint8_t* data, size_t size)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    stream.Exchange("Follower", follower);
    follower.PostLoad(stream);
    if (follower.m_iDirection != 1 && follower.m_iDirection != -1)
        std::abort();
    for (int type = 0; type < 5; ++type) {
        follower.m_ePathType = static_cast<ZPathFollower::ePathType>(type);
        for (int step = 0; step < 64; ++step) {
            const REF got = follower.GetNextWaypoint();
            const ZLIST* list = geom_cast<ZLIST>(follower.m_pCurrentList);
            if (got && (!list || !list->m_pMembers || list->m_pMembers->GetIndex(got) < 0))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    // Each input starts from the same scene: what a load leaves in the follower (lists it
    // collected, a cursor) would otherwise reach the next input and pile up from one to the next.
    const std::unique_ptr<SPathFollowerFuzz> fuzz = std::make_unique<SPathFollowerFuzz>();
    if (!fuzz->m_pFollower)
        return 0;
    ZPathFollower& follower = *fuzz->m_pFollower;
    follower.m_iNumLists = follower.m_WaypointLists.Count();
    follower.SetWaypointList(int(data[0] >> 1) % 2);
    if (data[0] % 2 == 0) {
        LoadAndStep(follower, data + 1, size - 1);
        return 0;
    }
    std::string saved = Saved(follower);
    for (size_t i = 1; i + 2 < size && !saved.empty(); i += 3) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
        saved[at] = char(data[i + 2]);
    }
    LoadAndStep(follower, reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    return 0;
}
