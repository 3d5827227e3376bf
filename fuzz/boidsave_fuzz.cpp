// The human boid's saved record on arbitrary bytes; the first byte picks the road. 0: the rest is
// a saved-game stream read by the boid's LoadSave and LoadSaveSubTarget without a navigation
// runtime; 1: the rest patches a valid saved boid (offset, value triples); 2: a 16-bit length, a
// navigation block of that length for a runtime the boid stands on, then patches of the boid's
// record saved on it. Whatever is read, the boid's points stay finite and it must step on.
#include "engine/actors/humanboid.h"
#include "engine/actors/pf4data.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "fuzz/scenefuzzsupport.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void QuietBoidLog(void*, int, SDL_LogPriority, const char*) {}

std::string SavedBoid(ZHumanBoid& boid)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        boid.LoadSave(stream, true);
        boid.LoadSaveSubTarget(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void LoadBoid(ZHumanBoid& boid, const uint8_t* data, size_t size)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    boid.LoadSave(stream, false);
    boid.LoadSaveSubTarget(stream, false);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(boid.m_kPosition[i]) || !std::isfinite(boid.m_Tracker[i]) ||
            !std::isfinite(boid.m_SubTarget[i]))
            std::abort();
    // The loaded boid steps with a neighbour standing where it stands.
    ZBoidSystem system;
    system.AddBoid(&boid);
    system.Step(1.0f / 30);
}

void Patch(std::string& saved, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 2 < size && !saved.empty(); i += 3) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % saved.size();
        saved[at] = char(data[i + 2]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietBoidLog, nullptr), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const int road = data[0] % 3;
    ++data, --size;
    if (road == 0) {
        ZHumanBoid boid(1, nullptr, nullptr, nullptr);
        LoadBoid(boid, data, size);
        return 0;
    }
    std::unique_ptr<PF4::ZInterface> nav;
    if (road == 2) {
        if (size < 2)
            return 0;
        const size_t length = size_t(data[0]) | size_t(data[1]) << 8;
        data += 2, size -= 2;
        if (length > size)
            return 0;
        nav.reset(PF4::CreatePathFinder(data, unsigned(length)));
        data += length, size -= length;
    }
    PF4::ZMetaNode node;
    ZHumanBoid boid(1, nav.get(), &node, nullptr);
    node.m_pUserData = static_cast<ZBoid*>(&boid);
    const float at[3] = {100.0f, 0.0f, 100.0f};
    boid.TeleportPosition(at);
    boid.m_eState = ZBoid::BOID_ACTIVE;
    std::string saved = SavedBoid(boid);
    Patch(saved, data, size);
    LoadBoid(boid, reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    if (nav)
        nav->RemoveNode(&node);
    return 0;
}
