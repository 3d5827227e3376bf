// A shape geom's spline prim on arbitrary data: the input's first word is the knot count the
// index block holds, the rest the knot block (nine floats a knot). The prim file holds exactly
// these blocks; the shape builds its curves from them, answers positions, closest points and
// segments, and a path finder walks it.
#include "engine/foundation/globalcom.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zshape.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Copies in the machine's byte order to any alignment. There is no bounds check: out must already
// reach at + 4.
void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    std::memcpy(out.data() + at, &v, 4);
}

// Rounds up to a multiple of 16: 0 stays 0, 16 stays 16, 36 becomes 48.
size_t Pad16(size_t n)
{
    return (n + 15) & ~size_t(15);
}

// Header, the spline record (handle 1), the knot block (2) and the index block (3), then the
// handle table.
std::vector<unsigned char> PrimFile(const uint8_t* knots, size_t knotBytes, uint32_t count)
{
    // With one knot of 36 bytes the record is at 16, the knots at 96, the index block at 144 and
    // the table at 160.
    const size_t recordAt = 16, knotsAt = recordAt + 80, indexAt = knotsAt + Pad16(knotBytes),
                 tableAt = indexAt + 16;
    std::vector<unsigned char> file(tableAt + 4 * 16 + kPrimRunTimeArea, 0);
    // The header holds the table's offset, its number of entries and the offset just past it.
    Put32(file, 0, uint32_t(tableAt));
    Put32(file, 4, 4);
    Put32(file, 8, uint32_t(tableAt + 4 * 16));
    const uint16_t kind = 3;
    file[recordAt + 1] = 1;
    std::memcpy(file.data() + recordAt + 2, &kind, 2);
    // These two words link the record to its knot and index blocks by handle, which is the
    // position in the table below.
    Put32(file, recordAt + 72, 2);
    Put32(file, recordAt + 76, 3);
    if (knotBytes)
        std::memcpy(file.data() + knotsAt, knots, knotBytes);
    // Stored as given, so the count may disagree with the knots present, such as 1000 with a
    // single knot's bytes.
    Put32(file, indexAt, count);
    // Offset and size by handle. The knot size is the unpadded one, so the table claims just the
    // input's bytes.
    const uint32_t entries[4][2] = {{0, 16}, {uint32_t(recordAt), 80}, {uint32_t(knotsAt), uint32_t(knotBytes)},
                                    {uint32_t(indexAt), 4}};
    for (size_t j = 0; j < 4; ++j) {
        // An entry takes 16 bytes; its fourth word keeps the zero from the vector's fill.
        Put32(file, tableAt + 16 * j, entries[j][0]);
        Put32(file, tableAt + 16 * j + 4, entries[j][1]);
        Put32(file, tableAt + 16 * j + 8, 1);
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression makes the static initialiser run the call once, on the first input.
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)quiet;
    (void)s_pSys;
    // At most the count word and 64 knots of 36 bytes, 2308 in all. The size needn't be a whole
    // number of knots, so the last one may be cut short.
    if (size < 4 || size > 4 + 36 * 64)
        return 0;
    uint32_t count;
    std::memcpy(&count, data, 4);
    std::vector<unsigned char> file = PrimFile(data + 4, size - 4, count);

    CGlobalCom* previous = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    {
        ZRenderBaseDll module;
        module.m_pPrimControl = new ZPrimControlPS2();
        g_pRenderDll = &module;
        auto* block = new unsigned char[file.size()];
        std::memcpy(block, file.data(), file.size());
        if (module.InstallPrimBuffer(block, unsigned(file.size()))) {
            // Declared inside this block so that the scene and its shape are gone before
            // g_pRenderDll is cleared and the module destroyed.
            kvnfuzz::SFuzzScene scene;
            auto* shape = static_cast<ZSHAPE*>(scene.m_pRoot->CreateGeom("Shape", ZSHAPE::m_OldClassInfo.m_lKey, false));
            if (shape) {
                // Handle 1 is the spline record; it must be set before the curves are built from
                // it.
                shape->SetPrim(1);
                shape->DefineBezierSpline();
                const float probe[3] = {10.0f, 0.0f, 20.0f};
                float pos[3], vel[3], out[3];
                // Volatile, so that the compiler can't drop the results as unused.
                volatile float sink = shape->GetClosestPoint(probe, 0.05f);
                for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
                    shape->GetSplinePosVelocityRoot(pos, vel, t);
                    const float offset[3] = {5.0f, 0.0f, 5.0f};
                    sink = sink + shape->GetSplinePosVelocity(pos, vel, t, offset);
                    // A null segment skips the three queries that need one.
                    if (const ZSHAPE::SKnot* segment = shape->GetSegment(t, nullptr)) {
                        sink = sink + shape->GetSegmentStartTime(segment) + shape->GetTimeFromPos(probe, segment) +
                               shape->GetDistToSegment(out, segment, probe);
                    }
                }
                SplinePathFinder finder;
                finder.SetSpline(shape);
                finder.SplineEnd(out);
                // Eight steps of 40 add up to 320, with the queries made before each step.
                for (int i = 0; i < 8; ++i) {
                    finder.GetPathPos(pos, 50.0f);
                    finder.GetPathDir(vel, 50.0f);
                    sink = sink + finder.GetPathPctPos(25.0f) + (finder.Turning() ? 1.0f : 0.0f);
                    finder.NextPos(40.0f);
                }
                (void)sink;
            }
        }
        // Cleared while the module still exists, so the global never points to a destroyed object.
        g_pRenderDll = nullptr;
    }
    g_pGlobalCom = previous;
    return 0;
}
