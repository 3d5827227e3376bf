// The visibility service's part of a saved game, read into a live service. The first byte picks
// the road: even, the rest is a packed stream as a save file would hold it; odd, the rest fills
// a service (counts, seer and seeable rows, positions, refs) that is saved with the packed
// writer, so the load sees well-formed streams with hostile contents.
#include "engine/events/checkvisible.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SVisibilityFuzzScene {
    SVisibilityFuzzScene()
    {
        new kvntest::TestSysInterface();
        new ZEngineDataBase("fuzz");
        new ZEventBuffer(1u << 20);
    }
};

void SetVisibilityBox(ZCheckVisible& v)
{
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    v.m_Space.SetBox(lo, hi);
}

// Fills the rows from the bytes, 16 bytes a row; the counts come from the first two bytes.
std::string VisibilityImageFrom(const uint8_t* data, size_t size)
{
    ZCheckVisible* v = ZEventBuffer::m_Instance->NewEvent<ZCheckVisible>();
    if (!v)
        return {};
    SetVisibilityBox(*v);
    v->m_nSeers = size > 0 ? data[0] : 0;
    v->m_nSeeables = size > 1 ? data[1] : 0;
    v->m_nLastDecalIndex = static_cast<int16_t>(size > 2 ? int(data[2]) - 1 : -1);
    size_t at = 3;
    // Seer rows name no object (the fuzz scene has none): the load drops them.
    for (unsigned i = 0; i < v->m_nSeers && i < ZCheckVisible::kMaxSeers && at + 16 <= size; ++i, at += 16) {
        ZCheckVisible::SSeer& s = v->m_aSeers[i];
        std::memcpy(&s.lVisibleTypes, data + at, 4);
        std::memcpy(&s.fVisionRange, data + at + 4, 4);
        std::memcpy(&s.fVisionCone, data + at + 8, 4);
        std::memcpy(&s.lFlag, data + at + 12, 4);
    }
    for (unsigned id = 0; id < ZCheckVisible::kMaxSeeables && at + 16 <= size; ++id, at += 16) {
        ZSeeable& s = v->m_aSeeables[id];
        std::memcpy(&s.type, data + at, 2);
        s.type |= ZCheckVisible::kFloorDecal;  // the writer cannot name objects: decals only
        std::memcpy(&s.decal.wTime, data + at + 2, 2);
        s.decal.wDecalType = 1;
        std::memcpy(s.pos, data + at + 4, 12);
    }
    std::string bytes;
    struct SOut : IOutputStream {
        explicit SOut(std::string& s) : m_rOut(s) {}
        void Write(const void* src, unsigned long n) override { m_rOut.append(static_cast<const char*>(src), n); }
        std::string& m_rOut;
    } out(bytes);
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Visibility", *v);
        writer.End();
    }
    ZEventBase::Delete(v);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SVisibilityFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? VisibilityImageFrom(data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    ZCheckVisible* v = ZEventBuffer::m_Instance->NewEvent<ZCheckVisible>();
    if (!v)
        __builtin_trap();
    SetVisibilityBox(*v);
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Visibility", *v);
        reader.End();
    }
    if (v->m_nSeers > ZCheckVisible::kMaxSeers || v->m_nSeeables > ZCheckVisible::kMaxSeeables)
        __builtin_trap();
    // Every id in the grid names a live slot whose locator points back at it.
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const ZSpaceCell& cell = v->m_Space.Cell(x, z);
            if (cell.m_nCount > ZSpaceCell::kCapacity)
                __builtin_trap();
            for (unsigned k = 0; k < cell.m_nCount; ++k) {
                const ZSeeable& s = v->m_aSeeables[cell.m_aIds[k]];
                if (s.IsFree() || s.m_Locator.x != x || s.m_Locator.z != z || s.m_Locator.pos != k)
                    __builtin_trap();
            }
        }
    }
    // The service runs on what it read: queries, decal ageing and a removal of every slot.
    v->PruneSeeableDecals();
    for (unsigned id = 0; id < 256; ++id)
        v->RemoveSeeable(static_cast<uint8_t>(id));
    ZEventBase::Delete(v);
    return 0;
}
