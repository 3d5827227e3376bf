// Saved particle systems as a damaged saved game would supply them: the input is a packed
// stream loaded into a five-particle rigid-body system and into a sixteen-particle one; the
// loaded constraints are then relaxed and projected, so that every particle they name is used.
#include "engine/animphys/particlesystem.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"

#include <cstddef>
#include <cstdint>

namespace {

void LoadAndRun(ConstrainedParticleSystem& system, const uint8_t* data, size_t size)
{
    ZMemoryInputStream source(data, static_cast<unsigned>(size));
    ZPackedInput reader(source, nullptr);
    system.LoadSave(reader, false);
    system.ZeroOut(1);
    system.ProjectConstraints2(1);
    system.MoveRigidBody(1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    ConstrainedParticleSystem rigid(3, 5);
    LoadAndRun(rigid, data, size);
    ConstrainedParticleSystem figure(0, 16);
    LoadAndRun(figure, data, size);
    return 0;
}
