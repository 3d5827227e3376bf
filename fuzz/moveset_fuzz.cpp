// A move set measured on a damaged animation chunk file: the input is the scene's .anm (the
// database with its ground tracks and the meta-key children). An actor names the first eight
// entries "a0" .. "a7" and selects a set of three entries and six transitions (start, stop,
// turn, mirrored and root-motion ones) made of them, then walks a few steps on it.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/moveset.h"
#include "engine/animphys/animmanager.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/zgroup.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void QuietMoveSetLog(void*, int, SDL_LogPriority, const char*) {}

// Names "a0" .. "a7", each with one variation list whose default is entry k.
struct SNames {
    // Builds both tables by hand as flat words and bytes, in which entries refer to each other by
    // offset. A change to the size or order of one part moves the offsets of what follows.
    SNames()
    {
        const uint32_t n = 8;
        m_Variations.push_back(n);
        // Pair k takes words 1 + 2k and 2 + 2k, after the count in word 0.
        for (uint32_t k = 0; k < n; ++k)
            m_Variations.insert(m_Variations.end(), {0u, k});
        m_Variations.insert(m_Variations.end(), {0u, n});
        // Byte offsets of the pairs above: 4 for the leading count plus 8 for each earlier pair.
        // For k = 3 that is 28, the start of word 7. The whole table is 27 words.
        for (uint32_t k = 0; k < n; ++k)
            m_Variations.push_back(4 + 8 * k);
        std::vector<uint32_t> head = {n};
        // Each name takes 3 bytes with its zero, so 3 * k is where name k starts within the
        // characters. These begin after the 17 head words, at byte 68; "a5" is thus at 68 + 15 =
        // 83.
        for (uint32_t k = 0; k < n; ++k)
            head.insert(head.end(), {3 * k, k});
        m_Names.assign(reinterpret_cast<const unsigned char*>(head.data()),
                       reinterpret_cast<const unsigned char*>(head.data() + head.size()));
        for (uint32_t k = 0; k < n; ++k)
            m_Names.insert(m_Names.end(), {'a', static_cast<unsigned char>('0' + k), 0});
    }
    std::vector<uint32_t> m_Variations;
    // The actor is given a bare pointer into this vector, so it must not grow or go away while an
    // actor uses it.
    std::vector<unsigned char> m_Names;
};

}  // namespace

// Loads the input as animation data, then puts an actor with a fixed move set on top of it. Only
// the animation data varies, and when it has no usable chunk the actor part still runs, with an
// empty manager.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    SDL_SetLogOutputFunction(QuietMoveSetLog, nullptr);
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface();
    s_pSystem->m_fDeltaFrameTime = 1.0f / 30;
    // Gives the data 4-byte alignment and 5 to 8 zero bytes behind it: 7 bytes of input get 3
    // words, or 12 bytes. The chunk file is still told the real size, so the padding is not part
    // of it.
    std::vector<uint32_t> words(size / 4 + 2, 0);
    std::memcpy(words.data(), data, size);
    CHUNKFILE* file = CHUNKFILE::Bounded(words.data(), uint32_t(size));
    CHUNKFILE* chunk = file ? file->FindChild(4) : nullptr;
    // Declared after the words and before the scene, so it is destroyed after the scene but before
    // the data it was loaded from.
    Animation::Manager manager;
    if (chunk)
        manager.LoadDataBlock(chunk->Data(), int(chunk->DataSize()), file);

    static SNames names;
    kvnfuzz::SFuzzScene scene;
    auto* group = static_cast<ZGROUP*>(scene.m_pRoot->CreateGeom("walker", ZGROUP::m_OldClassInfo.m_lKey, false));
    ZGEOM* geom = group ? group->CreateGeom("actor", ZActor::m_OldClassInfo.m_lKey, false) : nullptr;
    if (geom && geom->IsA<ZActor>()) {
        auto* actor = static_cast<ZActor*>(geom);
        // The size is in bytes, hence 27 words times 4. Both tables have to be in place before the
        // Init calls below, which are given the names through t.
        actor->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(names.m_Variations.data()),
                                          uint32_t(names.m_Variations.size() * 4));
        actor->m_AnimTemplateNames.m_pNames = names.m_Names.data();
        const ZAnimTemplatesNames& t = actor->m_AnimTemplateNames;
        Locomotion::ZSet set;
        set.m_iEntryCount = 3;
        set.m_iDefaultEntry = 1;
        for (int k = 0; k < 3; ++k) {
            const char name[3] = {'a', char('0' + k), 0};
            set.m_Entries[k].Init(t, 0, 0, 0, 0, name);
        }
        // from and to are indices into the three entries, 0 to 2. The two rows from 1 to 0 share
        // "a5" and differ only in mirroring.
        const struct {
            int from, to;
            const char* anim;
            bool mirrored, root;
        } transitions[] = {{0, 1, "a3", false, false}, {0, 2, "a4", false, true}, {1, 0, "a5", false, false},
                           {1, 0, "a5", true, false},  {1, 1, "a6", false, true}, {2, 0, "a7", true, false}};
        set.m_iTransitionCount = 6;
        for (int i = 0; i < 6; ++i) {
            set.m_Transitions[i].Init(t, transitions[i].from, transitions[i].to, transitions[i].anim, 0.0f, 1.0f);
            set.m_Transitions[i].SetMirrored(transitions[i].mirrored);
            set.m_Transitions[i].SetRootMotion(transitions[i].root);
            set.m_Transitions[i].SetBlendOut(0.9f, 0.25f);
        }
        // The static pointer refers to a local, so StaticReset is called below while the set still
        // exists. With a size of 1, index 0 is the only set that can be selected.
        ZMoveSets::m_pSets = &set;
        ZMoveSets::m_iSize = 1;
        actor->SetMoveSet(0, 1, false);
        actor->SetMoveSet(0, 2, false);
        // A walk of a few steps towards a goal 300 ahead.
        ZHumanBoid* boid = actor->m_pBoid;
        if (boid) {
            boid->m_eState = ZBoid::BOID_ACTIVE;
            const float goal[3] = {0.0f, 0.0f, -300.0f};
            boid->SetTarget(goal, nullptr, 0.0f, true);
            boid->SetTarget();
            // Places the boid 100 along the way to the goal at -300, while the actor's own
            // position is passed as the origin in each step.
            boid->m_kPosition[2] = -100.0f;
            for (int step = 0; step < 8; ++step) {
                float out[3];
                const float at[3] = {0.0f, 0.0f, 0.0f}, forward[3] = {0.0f, 0.0f, -1.0f};
                // The flag is false on steps 2 and 5 and true on the other six, so it changes in
                // the middle of the walk.
                actor->LocoFromMotion(at, forward, boid->m_Tracker, out, step % 3 != 2, 1.0f / 30);
            }
            actor->LocoFromMotionOffScreen(0.5f);
        }
        actor->ResetCurrentAnimation();
        ZMoveSets::StaticReset();
    }
    ZActor::StaticReset();
    return 0;
}
