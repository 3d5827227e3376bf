// The capture comparison of the GUI tests (tests/fixtures/pngcompare.py): the same picture and
// one with a few pixels off match; a picture with more than 0.5 % of its pixels off by more than
// 2/255, or of another size, does not, and leaves a difference picture.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A 100 x 100 RGBA PNG: grey, with `off` pixels of the first rows raised by `by`.
std::string Picture(const kvntest::TempDir& dir, const std::string& name, int off, int by, int size = 100)
{
    const std::string program =
        "import sys\nsys.path.insert(0, sys.argv[1])\nimport pngfile\n"
        "n, off, by = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])\n"
        "px = bytearray(bytes((100, 120, 140, 255)) * (n * n))\n"
        "for i in range(off):\n    px[4 * i + 1] += by\n"
        "open(sys.argv[2], 'wb').write(pngfile.write(bytes(px), n, n))\n";
    const std::string path = dir / name;
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", program, kvntest::FixturePath(""), path,
                                                          std::to_string(size), std::to_string(off), std::to_string(by)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return path;
}

TEST(HarnessPngCompare, ToleranceShareAndSize)
{
    kvntest::TempDir dir;
    const std::string golden = Picture(dir, "golden.png", 0, 0);
    struct {
        const char* name;
        int off, by, size;
        int exit;
        const char* word;
    } cases[] = {{"same.png", 0, 0, 100, 0, "match"},       {"slight.png", 10000, 2, 100, 0, "match"},
                 {"few.png", 50, 40, 100, 0, "match"},       {"many.png", 51, 3, 100, 1, "differ"},
                 {"other.png", 0, 0, 90, 1, "size"}};
    for (auto& c : cases) {
        const std::string capture = Picture(dir, c.name, c.off, c.by, c.size);
        const kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("pngcompare.py"), capture, golden, dir / "diff.png"});
        EXPECT_EQ(r.exitCode, c.exit) << c.name << r.out << r.err;
        EXPECT_EQ(r.out.rfind(c.word, 0), 0u) << c.name << r.out;
        EXPECT_EQ(kvntest::FileExists(dir / "diff.png"), std::string(c.word) == "differ") << c.name;
        std::remove((dir / "diff.png").c_str());
    }
}

}  // namespace
