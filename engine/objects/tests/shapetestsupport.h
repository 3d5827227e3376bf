// A scene with spline prims for shape tests: prim m_lLine holds three knots along +x (x = 0,
// 100, 400, handles on the line), m_lEmpty none, m_lShort a knot block cut short.
#pragma once

#include "engine/objects/zshape.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/gpu/primcontrolsdl.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace kvntest {

// Builds a small prim file with a Python script, installs it in a render module of its own and
// hands out shapes set to its prims. The script prints the three prim refs in the order SetUp
// scans them, so the two must change together. An empty knot list still stores four zero bytes,
// and the short prim claims 3 knots (108 bytes) over 72 bytes of data.
inline const char* kSplinePrims = R"(
import struct, sys
sys.path.insert(0, sys.argv[1])
import primfile as P
p = P.PrimFile()
def spline(knots, count=None):
    count = len(knots) if count is None else count
    v = p.add(b''.join(struct.pack('<9f', *k) for k in knots) or bytes(4))
    i = p.add(struct.pack('<I', count))
    rec = bytearray(P.header(3) + bytes(60))
    struct.pack_into('<II', rec, 72, v, i)
    return p.add(bytes(rec))
line = [(0,0,0, 33,0,0, 67,0,0), (100,0,0, 200,0,0, 300,0,0), (400,0,0, 0,0,0, 0,0,0)]
print(spline(line), spline([]), spline(line[:2], 3))
open(sys.argv[2], 'wb').write(p.build())
)";

class ShapeTest : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        kvntest::SProcessResult r =
            kvntest::RunPython({"-c", kSplinePrims, kvntest::FixturePath("scenekit"), m_Dir / "p.prm"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(std::sscanf(r.out.c_str(), "%u %u %u", &m_lLine, &m_lEmpty, &m_lShort), 3);
        std::string file;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "p.prm", &file));
        // The buffer is larger than the file by kPrimRunTimeArea, and the trailing () zeroes that
        // tail, since memcpy fills only the file's bytes. The install call gets the full size,
        // tail included.
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, unsigned(file.size() + kPrimRunTimeArea)));
    }
    void TearDown() override
    {
        // The scene goes first, while g_pRenderDll still points to a live module; the global is
        // cleared before the module is deleted so that it never dangles.
        DeleteScene();
        g_pRenderDll = nullptr;
        delete m_pModule;
        GeomTest::TearDown();
    }
    ZSHAPE* Make(uint32_t prim, const char* name = "Shape")
    {
        auto* shape = static_cast<ZSHAPE*>(m_pRoot->CreateGeom(name, ZSHAPE::m_OldClassInfo.m_lKey, false));
        shape->SetPrim(prim);
        shape->DefineBezierSpline();
        return shape;
    }

    kvntest::TempDir m_Dir;
    ZRenderBaseDll* m_pModule = nullptr;
    uint32_t m_lLine = 0, m_lEmpty = 0, m_lShort = 0;
};

}  // namespace kvntest
