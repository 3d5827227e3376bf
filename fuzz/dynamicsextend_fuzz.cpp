// The scene's dynamics-extension block as a damaged scene would supply it. Whatever reads is
// then used: every extension of the pool places, wakes and steps its bodies, writes bones, and
// takes hits, pushes, grabs, releases, obstacles, strain queries, links and a save/load.
#include "engine/animphys/boneextend.h"
#include "engine/animphys/dynamicsextendruntime.h"
#include "engine/foundation/shadowkernel.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

void Exercise(ZBoneExtend& ext, ZBoneExtend* other)
{
    const Fysix::ZConstraintSystem& s = ext.m_System;
    // Keep one input's work small: long solver loops say nothing new.
    const size_t work = static_cast<size_t>(s.m_nIterations + 1) * (s.m_nConstraintSlots + s.m_nParticleSlots);
    const bool simulate = work < 20000;
    static ZBone s_Bones[64];
    const uint16_t bodies = s.m_nBodies;
    for (uint16_t b = 0; b <= bodies && b < 4; ++b) {  // one past the end names no body
        ext.Init(b, nullptr);
        ext.WakeUp(b);
        const float point[3] = {1.0f, -15.0f, 0.5f};
        const float impulse[3] = {10.0f, 5.0f, 0.0f};
        ext.Hit(b, point, impulse);
        ext.Push(b, impulse);
        uint16_t particle = 0;
        ext.Grab(b, particle, point, 0.0f);
        ext.Grab(b, point, particle);
        const float size[3] = {20.0f, 90.0f, 20.0f};
        ext.ObstacleCollisionAt(b, point, size);
        if (simulate) {
            ext.Move(b, nullptr, 0.05f);
            ext.Move(b, nullptr, 0.5f);
            ext.Stabilize(b, 2);
        }
        ext.State(b) && (ext.State(b)->m_bBoneUpdate = 1);
        ext.Update(b, nullptr, s_Bones, 64);
        std::vector<SLinkDeformation> links(ext.GetLinks() + 1u);
        ext.LinkDeformations(b, links.data());
        uint16_t bone = 0;
        ext.Strain(b, &bone);
        ext.Release(b, particle);
        ext.Release(b, point, 5.0f);
        ext.ReleaseSystem(b);
        Fysix::SLoadSave state;
        uint8_t awake = 0;
        ext.Save(b, state, awake);
        ext.Load(b, state, awake);
        if (other) {
            ext.Linkage(b, 1, other, 0, 1);
            if (simulate)
                ext.Move(b, nullptr, 0.02f);
            ext.Body(b) && (ext.Body(b)->Linkage(nullptr, 0, 0), true);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(Quiet, nullptr), true);
    (void)quiet;
    if (size > (1u << 18))
        return 0;
    static ZBoneExtendPoolSingleton* s_Pool = new ZBoneExtendPoolSingleton();
    // The block as a buffer of exactly its size, so that any read past it is seen.
    std::vector<unsigned char> block(data, data + size);
    ZDynamicsExtendRuntime::ReadDataBuffer(block.data(), block.size());
    for (uint16_t i = 0; i < s_Pool->m_nCount && i < 8; ++i) {
        ZBoneExtend* ext = s_Pool->Get(i);
        if (ext->m_pMapper)
            Exercise(*ext, i > 0 && s_Pool->Get(0)->m_pMapper ? s_Pool->Get(0) : nullptr);
    }
    // Links point into this pool: the next input starts from an empty one.
    s_Pool->Create(0);
    return 0;
}
