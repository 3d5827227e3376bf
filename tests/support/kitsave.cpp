#include "tests/support/kitsave.h"

#include "tests/support/kitplay.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

std::string KitSaveImage(const TempDir& dir, const std::string& log, const std::string& stem)
{
    const std::vector<std::string> lines = LogLines(log, "save test: " + stem + "\\.control [0-9]+ bytes, " + stem + "\\.data [0-9]+ bytes");
    unsigned control = 0, data = 0;
    if (lines.size() != 1 || std::sscanf(lines[0].c_str(), ("save test: " + stem + ".control %u bytes, " + stem + ".data %u bytes").c_str(), &control, &data) != 2)
        return {};
    std::string file;
    if (!ReadFile(dir / ("user/pc/mc0/" + stem + ".data"), &file) || file.size() < data)
        return {};
    const std::string framed = dir / (stem + ".framed");
    const std::string crc = FixturePath("crcframes.py");
    std::string image;
    if (!WriteFile(framed, file.substr(0, data)) ||
        RunPython({crc, "check", framed, framed + ".content"}).exitCode != 0 ||
        RunPython({crc, "inflate", framed + ".content", framed + ".raw"}).exitCode != 0 ||
        !ReadFile(framed + ".raw", &image))
        return {};
    return image;
}

namespace {

float KitFloatAt(const std::string& image, size_t at)
{
    float f = 0.0f;
    if (at + 4 <= image.size())
        std::memcpy(&f, image.data() + at, 4);
    return f;
}

}  // namespace

std::string KitRestoreChanges(const std::string& a, const std::string& b)
{
    uint32_t before = 0, after = 0;
    std::memcpy(&before, a.data(), 4);
    std::memcpy(&after, b.data(), 4);
    const float step = static_cast<float>(after - before);
    std::string out;
    for (size_t k = 36; k < a.size() && k < b.size(); ++k) {
        if (a[k] == b[k])
            continue;
        bool taken = false;
        for (size_t at = k >= 3 ? k - 3 : 0; at <= k && !taken; ++at) {
            const float fa = KitFloatAt(a, at), fb = KitFloatAt(b, at);
            const char kind = step != 0.0f && fa != 0.0f && std::fabs(fa) < 1e6f && std::fabs((fa - fb) * 1024.0f - step) < 0.01f ? 'S'
                              : fa == 0.0f && fb > 0.0f && fb < 1e6f && std::memcmp(a.data() + at, "\0\0\0\0", 4) == 0 ? 'B'
                                                                                                                      : 0;
            if (kind) {
                out += kind;
                k = at + 3;
                taken = true;
            }
        }
        if (taken)
            continue;
        const uint8_t x = static_cast<uint8_t>(a[k]), y = static_cast<uint8_t>(b[k]);
        const uint8_t unqueued = (x & 0x20) ? uint8_t(x & ~0x20) : x;
        if ((y & ~0x03) == (unqueued & ~0x03) && (y & x & 0x03) == (x & 0x03))
            out += (x & 0x20) ? 'Q' : 'L';
        else if (y == 0 && (x == 1 || x == 2))
            out += 'P';
        else if (x == 0xFF && y == 5)
            out += 'A';
        else
            out += '?';
    }
    return out;
}

}  // namespace kvntest
