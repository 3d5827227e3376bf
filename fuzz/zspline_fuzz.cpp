// Editor-spline point data as a damaged scene would supply it: the input is the property's raw
// block. A block the spline accepts is walked: every curve is built, and a mover goes forward
// and back along the spline by distances taken from the input.
#include "engine/foundation/proptypes.h"
#include "engine/objects/zspline.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    static kvnfuzz::SFuzzScene s_Scene;
    static ZEditorSpline* s_pSpline = static_cast<ZEditorSpline*>(
        s_Scene.m_pRoot->CreateGeom("Spline", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    if (!s_pSpline)
        return 0;
    std::vector<unsigned char> copy(data, data + size);
    ZRawData raw;
    raw.m_pData = copy.empty() ? nullptr : copy.data();
    raw.m_lSize = static_cast<uint32_t>(copy.size());
    if (!s_pSpline->SetPointData(raw))
        return 0;
    ZEditorSpline& spline = *s_pSpline;
    for (uint32_t i = 0; i <= spline.GetNumPoints(); ++i) {
        if (const ZEditorSpline::SPoint* point = spline.GetPointPtr(i))
            (void)std::strlen(point->m_pText);
    }
    const int curves = spline.NumCurves();
    for (int i = -1; i <= curves && i < 64; ++i) {
        ParametricCurve curve;
        spline.GetCurve(curve, i);
    }
    SSplineMover mover;
    spline.ResetMover(mover);
    float distances[4] = {37.5f, -12.0f, 1000.0f, -1.0e6f};
    if (size >= 16)
        std::memcpy(distances, data + size - 16, 16);
    for (float d : distances) {
        spline.MoveForward(mover, d);
        float p[3];
        spline.GetPos(mover, p);
        spline.GetSpeed(mover, p);
    }
    return 0;
}
