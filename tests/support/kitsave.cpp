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

// A record's box as saved (centre, half-size, radius: seven floats at `at`): the radius is the
// half-size's length plus 1, as every box the bounds code writes has it.
bool KitRecordBoxAt(const std::string& image, size_t at, float* lo, float* hi)
{
    if (at + 28 > image.size())
        return false;
    float v[7];
    std::memcpy(v, image.data() + at, sizeof(v));
    float length2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(v[i]) < 1e6f) || !(v[3 + i] > 0.0f && v[3 + i] < 1e6f))
            return false;
        lo[i] = v[i] - v[3 + i];
        hi[i] = v[i] + v[3 + i];
        length2 += v[3 + i] * v[3 + i];
    }
    return v[6] > 1.0f && std::fabs(v[6] - (std::sqrt(length2) + 1.0f)) < 0.01f;
}

// Where the second image's box at `at` holds the first's and is larger: an ancestor's box grown
// to hold a child that lies outside it.
bool KitBoxGrew(const std::string& a, const std::string& b, size_t at)
{
    float loA[3], hiA[3], loB[3], hiB[3];
    if (!KitRecordBoxAt(a, at, loA, hiA) || !KitRecordBoxAt(b, at, loB, hiB))
        return false;
    bool grew = false;
    for (int i = 0; i < 3; ++i) {
        if (loB[i] > loA[i] + 0.01f || hiB[i] < hiA[i] - 0.01f)
            return false;
        grew = grew || loB[i] < loA[i] - 0.01f || hiB[i] > hiA[i] + 0.01f;
    }
    return grew;
}

}  // namespace

std::string KitRestoreChanges(const std::string& a, const std::string& b)
{
    uint32_t before = 0, after = 0;
    std::memcpy(&before, a.data(), 4);
    std::memcpy(&after, b.data(), 4);
    const float step = static_cast<float>(after - before);
    std::string out;
    size_t boxEnd = 0, boxMark = 0;  // the last grown box's end, and its record's bounds-changed byte
    for (size_t k = 36; k < a.size() && k < b.size(); ++k) {
        if (a[k] == b[k])
            continue;
        if (k < boxEnd) {
            out += 'G';
            continue;
        }
        bool taken = false;
        for (size_t at = k >= 27 ? k - 27 : 0; at <= k && !taken; ++at) {
            if (KitBoxGrew(a, b, at)) {
                // The record's control word follows its box after the light list's three words.
                boxEnd = at + 28;
                boxMark = at + 42;
                taken = true;
            }
        }
        if (taken) {
            out += 'G';
            continue;
        }
        const uint8_t x = static_cast<uint8_t>(a[k]), y = static_cast<uint8_t>(b[k]);
        if (k == boxMark && y == (x | 0x10) && !(x & 0x10)) {
            out += 'G';
            continue;
        }
        // An actor without a path: "pathIsValid" (false), then m_Action0 and m_Action1.
        if (a[k - 1] == 0 && b[k - 1] == 0 && k + 1 < b.size() && static_cast<uint8_t>(b[k + 1]) == 0xFF && y >= 1 &&
            y <= 5 && y != 4 && (x <= 5 || x == 0xFF)) {
            out += 'A';
            if (a[k + 1] != b[k + 1]) {
                out += 'A';
                ++k;
            }
            continue;
        }
        for (size_t at = k >= 3 ? k - 3 : 0; at <= k && !taken; ++at) {
            const float fa = KitFloatAt(a, at), fb = KitFloatAt(b, at);
            // A time left within the step runs out during it: the second save tells 0 for it.
            const float ticks = fa * 1024.0f;
            const bool ranOut = fb == 0.0f && std::memcmp(b.data() + at, "\0\0\0\0", 4) == 0 && ticks >= 1.0f &&
                                ticks <= step + 0.01f && std::fabs(ticks - std::round(ticks)) < 0.01f;
            const char kind = step != 0.0f && fa != 0.0f && std::fabs(fa) < 1e6f && (std::fabs((fa - fb) * 1024.0f - step) < 0.01f || ranOut) ? 'S'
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
