// Saved ragdolls as a damaged saved game would supply them: the input is a packed stream loaded
// into a ragdoll (its character ref names nothing here, so it keeps a figure of its own), whose
// figure is then relaxed with the joint limits and read back, so that every loaded position and
// constraint is used.
#include "engine/animphys/ragdoll.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CRagdoll2 ragdoll(false);
    ZMemoryInputStream source(data, static_cast<unsigned>(size));
    ZPackedInput reader(source, nullptr);
    ragdoll.LoadSave(reader, false, nullptr);
    if (ConstrainedParticleSystem* figure = ragdoll.GetParticleSystem()) {
        figure->ZeroOut(1);
        figure->EnforceJointLimits();
        float dir[3];
        float pos[3];
        ragdoll.GetLocalPelvis(dir, pos);
    }
    return 0;
}
