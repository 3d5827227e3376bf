// Scatter objects and shadow meshes take their bounds from their prims' data headers, read
// against the headers' sizes; the expected values are Python struct's reading of the prim
// file. Shadow-mesh links resolve their geom at class init and keep out of their parent's
// bounds. A 2-D object makes a cube of its prim's box.
#include "engine/objects/primheaderbounds.h"
#include "engine/objects/z2dobj.h"
#include "engine/objects/zscatterobj.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/gpu/primcontrolsdl.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Prims 1-4: a scatter header (144 bytes), a shadow-mesh header (88 bytes), then each cut one
// byte short of its bounds; prim 5 a box of half size (1, 5, 2). Prints, per prim, the six
// floats struct reads at the object's offset ("none" when the block is too short).
const char* kPrims = R"(
import struct, sys
sys.path.insert(0, sys.argv[1])
import primfile as P
p = P.PrimFile()
def block(size, at, values):
    b = bytearray(P.header(13) + bytes(size))[:size]
    if at + 24 <= size:
        struct.pack_into('<6f', b, at, *values)
    return bytes(b)
cases = [(144, 120, (1.5, -2.25, 3.0, 4.0, 0.5, 6.25)), (88, 64, (-7.0, 8.5, 0.125, 2.0, 3.0, 6.0)),
         (143, 120, (1, 2, 3, 4, 5, 6)), (87, 64, (1, 2, 3, 4, 5, 6))]
for size, at, values in cases:
    data = block(size, at, values)
    p.add(data)
    print(' '.join(repr(v) for v in struct.unpack_from('<6f', data, at)) if at + 24 <= len(data) else 'none')
p.add(P.header(10) + bytes(44) + struct.pack('<6f', 0, 0, 0, 1, 5, 2))
open(sys.argv[2], 'wb').write(p.build())
)";

class PrimBounds : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        kvntest::SProcessResult r =
            kvntest::RunPython({"-c", kPrims, kvntest::FixturePath("scenekit"), m_Dir / "p.prm"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            m_Expected.push_back(line);
        std::string file;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "p.prm", &file));
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, unsigned(file.size() + kPrimRunTimeArea)));
    }
    void TearDown() override
    {
        DeleteScene();
        g_pRenderDll = nullptr;
        delete m_pModule;
        GeomTest::TearDown();
    }
    template <class T>
    T* Make(uint32_t prim)
    {
        T* object = static_cast<T*>(m_pRoot->CreateGeom("Obj", T::m_OldClassInfo.m_lKey, false));
        object->SetPrim(prim);
        object->CalcCenSize();
        return object;
    }
    static std::string Bounds(ZGEOM* object)
    {
        float c[3];
        float s[3];
        object->GetCen(c);
        object->GetSize(s);
        std::ostringstream out;
        for (float v : c)
            out << double(v) << " ";
        for (float v : s)
            out << double(v) << " ";
        out << "r " << double(object->m_pBaseGeom->GetRadius());
        return out.str();
    }
    static std::string FromPython(const std::string& line)
    {
        std::istringstream in(line);
        float v[6];
        for (float& f : v)
            in >> f;
        std::ostringstream out;
        for (float f : v)
            out << double(f) << " ";
        out << "r " << double(std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]) + 1.0f);
        return out.str();
    }

    kvntest::TempDir m_Dir;
    ZRenderBaseDll* m_pModule = nullptr;
    std::vector<std::string> m_Expected;
};

TEST_F(PrimBounds, HeadersGiveTheBoundsOnlyWhenTheyHoldThem)
{
    ASSERT_EQ(m_Expected.size(), 4u);
    const std::string none = "0 0 0 50 50 50 r 51";
    EXPECT_EQ(Bounds(Make<ZScatterObj>(1)), FromPython(m_Expected[0]));
    EXPECT_EQ(Bounds(Make<ZShadowMesh>(2)), FromPython(m_Expected[1]));
    EXPECT_EQ(m_Expected[2], "none");
    EXPECT_EQ(Bounds(Make<ZScatterObj>(3)), none) << "a header one byte short";
    EXPECT_EQ(Bounds(Make<ZShadowMesh>(4)), none);
    EXPECT_EQ(Bounds(Make<ZScatterObj>(0)), none) << "no prim: radius 51, half size 50";
    EXPECT_EQ(Bounds(Make<ZShadowMesh>(0x8000)), none) << "a handle naming nothing";
    // A shadow-mesh header read as a scatter one is too short.
    EXPECT_EQ(Bounds(Make<ZScatterObj>(2)), none);

    float c[3];
    float h[3];
    const uint8_t bytes[24] = {};
    EXPECT_FALSE(ReadPrimHeaderBounds(bytes, 23, 0, c, h));
    EXPECT_TRUE(ReadPrimHeaderBounds(bytes, 24, 0, c, h));
    EXPECT_FALSE(ReadPrimHeaderBounds(bytes, 24, 0xFFFFFFF0u, c, h));
    EXPECT_FALSE(ReadPrimHeaderBounds(nullptr, 200, 0, c, h));
}

TEST_F(PrimBounds, ShadowMeshLinksAndCubes)
{
    auto* link = Make<ZSHADOWMESHOBJ>(0);
    link->m_rShadowGeom = 0x40000000 | 112 * 500;   // nothing there
    link->ClassInit();
    EXPECT_EQ(link->m_pShadowGeom, nullptr);
    kvntest::STestGeom* target = Object(m_pRoot, "Target");
    link->m_rShadowGeom = target->GetRef();
    link->ClassInit();
    EXPECT_EQ(link->m_pShadowGeom, target);
    EXPECT_TRUE(link->DisableParentBoundAdjust());
    float lo[3] = {7, 7, 7};
    EXPECT_FALSE(link->GetParentBox(lo, lo));
    EXPECT_EQ(lo[0], 7.0f);

    Z2DOBJ* flat = Make<Z2DOBJ>(5);
    float s[3];
    flat->GetSize(s);
    EXPECT_EQ(s[0], 5.0f);
    EXPECT_EQ(s[1], 5.0f);
    EXPECT_EQ(s[2], 5.0f);
}

}  // namespace
