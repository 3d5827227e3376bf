// A bone modifier's saved game as a damaged save would supply it, loaded into a body of sixteen
// bones (a saved ragdoll is taken from a real container and loaded too), whose attached records
// are then walked and saved again; and the same bytes read as a skeleton's bone constraint list
// applied to eight bones.
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zstream.h"
#include "engine/render/renderbasedll.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

class NullOutput : public IOutputStream {
public:
    void Write(const void*, unsigned long) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(Quiet, nullptr), true);
    (void)quiet;
    // The render module lends the ragdolls of a saved body.
    static ZRagdollContainer* ragdolls = new ZRagdollContainer();
    static ZRenderBaseDll* module = [] {
        auto* render = new ZRenderBaseDll();
        render->m_pRagdollContainer = ragdolls;
        g_pRenderDll = render;
        return render;
    }();
    (void)module;
    if (size > (1u << 16))
        return 0;
    {
        ZMemoryInputStream source(data, static_cast<unsigned>(size));
        ZPackedInput reader(source, nullptr);
        ZBoneModifyBase modifier(16);
        modifier.LoadSave(reader, false);
        if (modifier.m_iAttachments < 0 || modifier.m_iAttachments > ZBoneModifyBase::kAttachmentsMax)
            __builtin_trap();
        NullOutput sink;
        ZPackedOutput out(sink, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        modifier.LoadSave(out, true);
        out.End();
        if (modifier.m_pRagdoll && modifier.m_pRagdoll->GetParticleSystem())
            modifier.m_pRagdoll->GetParticleSystem()->EnforceJointLimits();
    }
    if (ragdolls->NumberOfAvailableRagdolls() != ZRagdollContainer::MaxNumberOfRagdolls())
        __builtin_trap();  // a ragdoll was not given back
    // The list as a buffer of exactly its size, so that any read past it is seen.
    std::vector<uint8_t> list(data, data + size);
    ZBone bones[8];
    for (int b = 0; b < 8; ++b) {
        mreset(bones[b].m_Mat);
        bones[b].m_Pos[0] = float(b);
        bones[b].m_Pos[1] = float(b * b);
        bones[b].m_Pos[2] = 1.0f;
    }
    ZBoneModifyBase::ApplyBoneConstraints(bones, 8, list.data(), list.size());
    return 0;
}
