// The engine save image of a scene of 5,000 objects (100 groups of 49 objects under the root,
// every fourth object with an event, names in the scene's static buffer as a loaded scene has
// them): writing the image (SaveGame) and restoring it (the block read and the application
// into the loaded scene). References in the same run: a plain memcpy of the image's bytes, and
// zlib (compress2 at level 9, then uncompress) over the image's uncompressed content, which
// tells how much of the time the compression takes. Costs are per object.
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "engine/foundation/crcframe.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/zstream.h"
#include "engine/render/drawbase.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zstdobj.h"

namespace {

// The benchmark builds one scene, saves it once to learn the image's size and content, then in
// each iteration saves, restores, copies and compresses in that order, with a clock reading
// between the stages. The restore goes back into the same scene, so each later save works on what
// the restore before it left. The per-object figures come from the four summed stages.
constexpr int kGroups = 100;
constexpr int kPerGroup = 49;
constexpr int kObjects = kGroups * (kPerGroup + 1);   // 5,000
// Room for the 5,000 objects and the root, with some slots to spare.
constexpr unsigned kSlots = 5200;

class SBenchRoutine : public ZBaseConRout {};
// AddEvent below finds the routine by the second name given here, so the two strings must stay
// equal.
ZRoutineRegistration<SBenchRoutine> s_Routine("ZGEOM_SaveBenchRoutine", "SaveBenchRoutine", "ZGEOM", 0x20);

struct SScene {
    SScene()
    {
        EngineGeomControl.m_bEnabled = false;
        // The save's memory comes from the draw memory of the system's render.
        m_Render.Attach();
        m_Render.Draw()->InitAllocation();
        // The names, as the scene's static buffer holds them.
        for (int i = 0; i < kObjects; ++i) {
            // Index 0 gives "grp0", 1 to 49 give "obj1" to "obj49", and 50 starts the next group.
            // The creation loop repeats this test, so names and objects stay in step.
            const std::string name = (i % (kPerGroup + 1) == 0 ? "grp" : "obj") + std::to_string(i);
            m_Names.append(name).push_back('\0');
        }
        // The database gets a bare pointer into m_Names, so the string must be complete by now: a
        // later append could move its storage.
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(m_Names.data());
        m_pDb->m_lStaticSize = static_cast<uint32_t>(m_Names.size());
        m_pBuffer = new ZGeomBuffer(kSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 23, 0x28000, 1u << 22);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        const char* name = m_Names.data();
        ZGROUP* group = nullptr;
        // The names lie end to end, each closed by a zero byte, so the length plus 1 leads to the
        // next.
        for (int i = 0; i < kObjects; ++i, name += std::strlen(name) + 1) {
            ZGEOM* o;
            if (i % (kPerGroup + 1) == 0) {
                group = static_cast<ZGROUP*>(m_pRoot->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
                o = group;
            } else {
                // Index 0 makes a group, so group is set before the first plain object needs it.
                o = group->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            }
            const float pos[3] = {float(i % 97), float(i % 13), float(i % 31)};
            o->m_pBaseGeom->SetPos(pos);
            // This picks 1, 5, 9 and so on, 1,250 objects in all. Group indices are multiples of
            // 50 and so even, which means that only plain objects get an event.
            if (i % 4 == 1)
                o->AddEvent("SaveBenchRoutine");
        }
        m_pRoot->CalcCenSizeRecur();
    }
    // The benchmark function can be run several times, each with its own scene, so the teardown
    // has to be complete. The order matters: the objects go first, then the events, which are
    // reached through the geom buffer, then that buffer and last the database.
    ~SScene()
    {
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
            ZEventBase::Delete(m_pBuffer->m_pEventBuffer->SlotEvent(slot));
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        // The names belong to m_Names, so the database lets go of them before it is deleted.
        m_pDb->m_pStaticBuffer = nullptr;
        delete m_pDb;
    }

    // Members are built in this order, so the system interface exists before the database is made.
    // The database is deleted in the destructor's body, while the interface and the render are
    // still alive.
    kvntest::TestSysInterface m_Sys;
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    kvntest::TestRender m_Render;
    std::string m_Names;
    ZGeomBuffer* m_pBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
};

// The content the image's CRC frames carry, the data block inflated.
std::string Content(const std::string& control, const std::string& data)
{
    // The control part is only unframed, while the data part is unframed and then inflated. Each
    // loop stops when a read returns 0 or less.
    std::string content;
    char buffer[4096];
    kvntest::StringInput controlSource(control);
    ZCRCInputStream controlFrames(controlSource);
    for (long n; (n = controlFrames.Read(buffer, sizeof buffer)) > 0;)
        content.append(buffer, size_t(n));
    kvntest::StringInput dataSource(data);
    ZCRCInputStream dataFrames(dataSource);
    ZCompressedInputStream inflated(dataFrames);
    for (long n; (n = inflated.Read(buffer, sizeof buffer)) > 0;)
        content.append(buffer, size_t(n));
    return content;
}

void BM_SaveImageAndRestore5000Objects(benchmark::State& state)
{
    SScene scene;
    kvntest::StringOutput first, firstData;
    // This untimed save supplies the reference's content and the buffer sizes, so the timed stages
    // need not allocate the reference buffers.
    scene.m_pDb->SaveGame(first, firstData);
    const std::string content = Content(first.data, firstData.data);
    std::vector<char> copy(first.data.size() + firstData.data.size());
    // compressBound gives the largest size compress2 can need for this much input.
    std::vector<Bytef> packed(compressBound(uLong(content.size())));
    std::vector<Bytef> unpacked(content.size());
    double saveNs = 0, restoreNs = 0, memcpyNs = 0, zlibNs = 0;
    bool restored = true;
    for (auto _ : state) {
        kvntest::StringOutput control, data;
        auto t0 = std::chrono::steady_clock::now();
        scene.m_pDb->SaveGame(control, data);
        auto t1 = std::chrono::steady_clock::now();
        // Moving the strings avoids copying the image; the move itself counts towards the restore
        // time.
        const kvntest::SImage image{std::move(control.data), std::move(data.data)};
        // The call stands on the left of the && so that it runs even after a failure, and one
        // failure keeps the flag false.
        restored = kvntest::RestoreImage(*scene.m_pDb, image) && restored;
        auto t2 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), image.control.data(), image.control.size());
        std::memcpy(copy.data() + image.control.size(), image.data.data(), image.data.size());
        // Makes the compiler treat the copied bytes as used, so the memcpy calls are not dropped.
        benchmark::ClobberMemory();
        auto t3 = std::chrono::steady_clock::now();
        // The size is capacity on the way in and packed length on the way out, so it is set afresh
        // in each iteration.
        uLongf packedSize = uLongf(packed.size());
        compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(content.data()), uLong(content.size()), 9);
        uLongf unpackedSize = uLongf(unpacked.size());
        uncompress(unpacked.data(), &unpackedSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(unpacked.data());
        auto t4 = std::chrono::steady_clock::now();
        // The benchmark's own time spans all four stages, so only these sums tell them apart.
        saveNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        restoreNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        memcpyNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        zlibNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
    }
    if (!restored)
        state.SkipWithError("the image did not restore");
    // A save total of 10 ms in one iteration would give 10,000,000 / 5,000 = 2,000 ns per object.
    const double n = double(state.iterations()) * kObjects;
    state.counters["save_ns_per_object"] = saveNs / n;
    state.counters["restore_ns_per_object"] = restoreNs / n;
    state.counters["memcpy_ns_per_object"] = memcpyNs / n;
    state.counters["zlib_ns_per_object"] = zlibNs / n;
    // Saving and restoring together are set against each reference; a reference time of zero gives
    // 0 instead of a division by zero.
    state.counters["ratio_vs_memcpy"] = memcpyNs > 0 ? (saveNs + restoreNs) / memcpyNs : 0;
    state.counters["ratio_vs_zlib"] = zlibNs > 0 ? (saveNs + restoreNs) / zlibNs : 0;
    // The image's size counts the framed and compressed bytes of the first save, the content's
    // size the bytes after unpacking.
    state.counters["image_bytes"] = double(first.data.size() + firstData.data.size());
    state.counters["content_bytes"] = double(content.size());
}
BENCHMARK(BM_SaveImageAndRestore5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
