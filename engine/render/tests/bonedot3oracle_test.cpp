// The bone-matrix passes and the dot3 light steps against a numpy model written from the
// rotation of a vector by a quaternion (q v q* / |q|^2) and the lighting rules, in doubles.
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/bonematrices.h"
#include "engine/render/dot3light.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The script reads its input as one run of numbers, so its take() counts must match, in order,
// what the test writes: bones, offsets, lights, environments. It prints one line per result in the
// same order, 13 + 13 + 60 + 20 = 106 lines. Vectors are rows, so a child's matrix is its own
// rotation times its parent's. mats[p] has to exist when a bone is read, which is why parents come
// before children.
const char* const kOracle = R"PY(
import sys
import numpy as np

def qrot(q, v):
    x, y, z, w = q
    n2 = x * x + y * y + z * z + w * w
    if n2 == 0.0:
        return np.array(v, dtype=float)
    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by,
                aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw,
                aw * bw - ax * bx - ay * by - az * bz)
    r = mul(mul(q, (v[0], v[1], v[2], 0.0)), (-x, -y, -z, w))
    return np.array(r[:3]) / n2

def rows(m):   # engine layout: x row at 6-8, y at 3-5, z at 0-2
    return np.array([m[6:9], m[3:6], m[0:3]], dtype=float)

def unrows(a):
    return list(a[2]) + list(a[1]) + list(a[0])

def clamp01(v):
    return min(max(v, 0.0), 1.0)

def smooth(t):
    return t * t * (3.0 - 2.0 * t)

def lum(c):
    return (76.0 * c[0] + 150.0 * c[1] + 29.0 * c[2]) / 255.0

out = []
words = sys.stdin.read().split()
pos = 0
def take(n):
    global pos
    v = [float(w) for w in words[pos:pos + n]]
    pos += n
    return v

n = int(take(1)[0])
root = take(12)
mats = [rows(root[0:9])]
poss = [np.array(root[9:12])]
for j in range(n):
    rec = take(8)
    p = int(rec[0])
    q = rec[1:5]
    local = np.array(rec[5:8])
    r = np.array([qrot(q, e) for e in np.eye(3)])
    mats.append(r @ mats[p])
    poss.append(poss[p] + local @ mats[p])
for a, t in zip(mats, poss):
    out.append(unrows(a) + list(t))
for k in range(n + 1):
    off = take(12)
    o = np.array([off[0:3], off[3:6], off[6:9]])
    out.append(unrows(o @ mats[k]) + list(poss[k] + np.array(off[9:12]) @ mats[k]))

m = int(take(1)[0])
for _ in range(m):
    v = take(36)
    kind = int(v[0])
    lpos, col = np.array(v[1:4]), np.array(v[4:7])
    weight, slope, offset = v[7], v[8], v[9]
    spot, cscale, coffset = np.array(v[10:13]), v[13], v[14]
    orient = rows(v[15:24])
    p, nrm = np.array(v[24:27]), np.array(v[27:30])
    direction, colour = np.array(v[30:33]), np.array(v[33:36])
    d = np.linalg.norm(lpos - p)
    if d != 0.0:
        u = (lpos - p) / d
        mm = clamp01(offset + d * slope) * clamp01(float(nrm @ u))
        floor = 0.0001
        if kind == 1:
            floor = 0.0002
            mm *= smooth(clamp01(coffset - cscale * float(u @ spot)))
        elif kind == 2:
            floor = 0.0002
            w = u @ orient
            f = 0.0
            if w[2] < 0:
                x, y = w[0] / -w[2], w[1] / -w[2]
                b = clamp01(-coffset - abs(x)) * clamp01(-coffset - abs(y))
                f = smooth(b)
            mm *= f
        colour = colour + mm * col
        direction = direction + weight * max(floor, mm) * u
    out.append(list(direction) + list(colour))

k = int(take(1)[0])
for _ in range(k):
    v = take(13)
    two, d, c1, c2, nrm = v[0] != 0, np.array(v[1:4]), np.array(v[4:7]), np.array(v[7:10]), np.array(v[10:13])
    e = float(d @ nrm)
    g = max(e, 0.0)
    if two:
        colour = c1 + g * (c2 - c1)
        direction = lum(c1) * nrm + g * lum(c2) * d
    else:
        colour = (c1 + c2) / 2 + e * (c2 - c1) / 2
        direction = nrm + g * d - g * nrm
        length = np.linalg.norm(direction)
        if length > 0:
            direction = direction * (lum(colour) / 255.0 / length)
    out.append(list(direction) + list(colour))

for line in out:
    print(" ".join("%.9g" % x for x in line))
)PY";

float Uniform(std::mt19937& rng, float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Nine significant digits identify a float uniquely, so the text adds no error that matters at the
// tolerance used below. The leading space lets a call follow a number already written on the same
// line.
void Put(std::ostringstream& s, const float* v, int n)
{
    char text[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof(text), " %.9g", double(v[i]));
        s << text;
    }
}

void RandomUnit(std::mt19937& rng, float* v)
{
    std::normal_distribution<float> g;
    for (int i = 0; i < 3; ++i)
        v[i] = g(rng);
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= l;
}

// Compares one line of the oracle's answer.
void ExpectLine(std::istringstream& lines, const float* got, int n, const std::string& what)
{
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its next line.
    // Every call takes one line, so the calls must come in the order of the script's output.
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << what << ": the oracle answered too few lines";
    std::istringstream in(line);
    for (int i = 0; i < n; ++i) {
        double want = 0;
        in >> want;
        // The tolerance is absolute up to 1 and relative above it: 0.0002 for a wanted 0.5, 0.01
        // for a wanted 50.
        EXPECT_NEAR(got[i], want, 2e-4 * std::max(1.0, std::fabs(want))) << what << ", value " << i;
    }
}

TEST(BoneDot3Oracle, BonePassesAndDot3StepsMatchNumpy)
{
    std::mt19937 rng(20251218);
    std::ostringstream input;

    // A skeleton of 12 bones under a root that is not a pure rotation; among the quaternions a
    // zero one (no rotation), a long one (|q| = 2.5) and a tiny one.
    constexpr int kBones = 12;
    ZBone bones[kBones + 1];
    std::memset(bones, 0, sizeof(bones));
    for (int i = 0; i < 9; ++i)
        bones[0].m_Mat[i] = Uniform(rng, -1.5f, 1.5f);
    for (float& p : bones[0].m_Pos)
        p = Uniform(rng, -50, 50);
    uint32_t parents[kBones];
    input << kBones;
    Put(input, bones[0].m_Mat, 12);
    input << "\n";
    for (int j = 0; j < kBones; ++j) {
        // rng() % (j + 1) gives 0 to j, which all lie before the bone's own element j + 1: for j =
        // 4 the parent is one of 0 to 4 and the bone is element 5. One forward pass can thus
        // finish a parent before its children. The engine takes the parent as a byte offset, 48
        // per bone (12 floats), so parent 3 becomes 144; the script takes the plain index.
        const int parent = j == 0 ? 0 : int(rng() % uint32_t(j + 1));
        parents[j] = uint32_t(parent) * 48u;
        float* q = bones[j + 1].m_Mat;
        std::normal_distribution<float> g;
        for (int k = 0; k < 4; ++k)
            q[k] = g(rng);
        // The rotation must not depend on the quaternion's length: the script divides by |q|^2,
        // which is 6.25 at j = 5 and 0.000001 at j = 7. At j = 3 that would divide by zero, so
        // there it returns the vector unturned.
        const float scale = j == 3 ? 0.0f : j == 5 ? 2.5f : j == 7 ? 1e-3f : 1.0f;
        const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (int k = 0; k < 4; ++k)
            q[k] = q[k] / len * scale;
        for (int k = 4; k < 7; ++k)
            q[k] = Uniform(rng, -20, 20);
        input << parent;
        Put(input, q, 7);
        input << "\n";
    }
    // Twelve floats for each bone, the root included. The script takes an offset's rows in plain
    // order, x first, whereas the bone matrices keep their x row at 6 to 8; reading one layout as
    // the other swaps the x and z rows.
    float offsets[(kBones + 1) * 12];
    for (float& o : offsets)
        o = Uniform(rng, -2, 2);
    for (int k = 0; k <= kBones; ++k) {
        Put(input, offsets + 12 * k, 12);
        input << "\n";
    }

    // Lights of the three kinds, aimed so that cones open as well as close; one at the surface.
    constexpr int kLights = 60;
    std::vector<SDot3Light> lights(kLights);
    // A surface is 12 floats: the point (0-2), the normal (3-5), then the direction (6-8) and
    // colour (9-11) gathered so far, to which the light is added.
    std::vector<std::vector<float>> surfaces(kLights);
    input << kLights << "\n";
    for (int i = 0; i < kLights; ++i) {
        SDot3Light& l = lights[size_t(i)];
        l = SDot3Light{};
        l.m_lType = uint32_t(i % 3);
        std::vector<float>& s = surfaces[size_t(i)];
        s.resize(12);
        for (int k = 0; k < 3; ++k)
            s[size_t(k)] = Uniform(rng, -10, 10);
        RandomUnit(rng, s.data() + 3);
        for (int k = 6; k < 12; ++k)
            s[size_t(k)] = Uniform(rng, -1, 1);
        float toLight[3];
        RandomUnit(rng, toLight);
        // Mostly on the lit side of the surface.
        if (toLight[0] * s[3] + toLight[1] * s[4] + toLight[2] * s[5] < 0 && i % 4 != 0) {
            // Every fourth light keeps the side it drew, so it may lie behind the surface. Its
            // clamped normal term is then 0: the colour stays as it was, and the direction moves
            // only by the floor, weight × 0.0001 for a point light and weight × 0.0002 for a spot.
            for (int k = 0; k < 3; ++k)
                toLight[k] = -toLight[k];
        }
        // Light 7 lies exactly on its point, where no direction to the light exists. The script
        // then adds nothing, so the starting direction and colour must come back unchanged.
        const float distance = i == 7 ? 0.0f : Uniform(rng, 0.5f, 30);
        for (int k = 0; k < 3; ++k) {
            l.m_Pos[k] = s[size_t(k)] + toLight[k] * distance;
            l.m_Color[k] = Uniform(rng, 0, 255);
        }
        l.m_fDirectionWeight = Uniform(rng, 0.1f, 3);
        // Strength is offset + distance × slope, clamped to 0 to 1. With slope -0.05 and offset 1
        // it is 0.5 at distance 10 and 0 from 20 on.
        l.m_fAttenuationSlope = Uniform(rng, -0.08f, 0.0f);
        l.m_fAttenuationOffset = Uniform(rng, 0.5f, 1.5f);
        // The spot points back at the surface, give or take.
        float jitter[3];
        RandomUnit(rng, jitter);
        for (int k = 0; k < 3; ++k)
            l.m_SpotDir[k] = -toLight[k] + 0.4f * jitter[k];
        // For kind 1 the script opens the cone by offset - scale × (u · spot), where u runs from
        // the surface to the light. Scale 2, offset -1 and a dot of -0.9 give 0.8, smoothed to
        // 0.896; from a dot of -0.5 upwards the cone is shut.
        l.m_fConeScale = Uniform(rng, 1, 4);
        l.m_fConeOffset = l.m_lType == SDot3Light::eSquareSpot ? Uniform(rng, -1.5f, -0.5f) : Uniform(rng, -3, 0);
        // The square spot looks down its -z row at the surface.
        if (l.m_lType == SDot3Light::eSquareSpot) {
            float z[3] = {toLight[0] + 0.2f * jitter[0], toLight[1] + 0.2f * jitter[1], toLight[2] + 0.2f * jitter[2]};
            const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
            for (float& c : z)
                c /= zl;
            // (z1, -z0, 0) is perpendicular to z but shrinks to nothing as z nears the third axis.
            // Past 0.9 the other perpendicular, (0, z2, -z1), is at least 0.9 long, so the
            // division by the length below stays well conditioned.
            float x[3] = {z[1], -z[0], 0};
            if (std::fabs(z[2]) > 0.9f) {
                x[0] = 0;
                x[1] = z[2];
                x[2] = -z[1];
            }
            const float xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
            for (float& c : x)
                c /= xl;
            const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
            // Columns x, y, z: u turned by it gives u's components along those axes.
            const float cols[9] = {x[2], y[2], z[2], x[1], y[1], z[1], x[0], y[0], z[0]};
            std::memcpy(l.m_Orientation, cols, sizeof(cols));
        } else {
            for (int k = 0; k < 9; ++k)
                l.m_Orientation[k] = Uniform(rng, -1, 1);
        }
        input << l.m_lType;
        Put(input, l.m_Pos, 3);
        Put(input, l.m_Color, 3);
        Put(input, &l.m_fDirectionWeight, 1);
        Put(input, &l.m_fAttenuationSlope, 1);
        Put(input, &l.m_fAttenuationOffset, 1);
        Put(input, l.m_SpotDir, 3);
        Put(input, &l.m_fConeScale, 1);
        Put(input, &l.m_fConeOffset, 1);
        Put(input, l.m_Orientation, 9);
        Put(input, s.data(), 12);
        input << "\n";
    }

    constexpr int kEnvironments = 20;
    float environments[kEnvironments][13];
    input << kEnvironments << "\n";
    for (int i = 0; i < kEnvironments; ++i) {
        float* e = environments[i];
        // The flag alternates so that both formulas run. With c1 = 100, c2 = 200 and d · n = 0.5,
        // flag 1 gives 100 + 0.5 × 100 = 150 and flag 0 gives 150 + 0.5 × 50 = 175; at -0.5 they
        // give 100 and 125.
        e[0] = float(i % 2);
        RandomUnit(rng, e + 1);
        for (int k = 4; k < 10; ++k)
            e[k] = Uniform(rng, 0, 255);
        RandomUnit(rng, e + 10);
        input << int(e[0]);
        Put(input, e + 1, 12);
        input << "\n";
    }

    kvntest::SProcessOptions options;
    options.input = input.str();
    const auto r = kvntest::RunPython({"-c", kOracle}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);

    // This pass overwrites the quaternions in the bones with finished matrices, so the script's
    // input had to be written before it. The offset pass below works on these results and must
    // come second.
    VU0ExecParentBoneMatsSafe(bones, parents, kBones);
    for (int k = 0; k <= kBones; ++k)
        ExpectLine(lines, bones[k].m_Mat, 12, "parent pass, bone " + std::to_string(k));
    ZMatrix out[kBones + 1];
    VU0ExecBoneMats(bones, offsets, out, kBones + 1);
    for (int k = 0; k <= kBones; ++k) {
        float got[12];
        std::memcpy(got, out[k].m_Mat, 36);
        std::memcpy(got + 9, out[k].m_Pos, 12);
        ExpectLine(lines, got, 12, "offset pass, bone " + std::to_string(k));
    }

    // A shut cone leaves the colour alone and compares little more than the floor on the
    // direction. Counting the spots that changed the first colour value keeps the random aim from
    // making the comparison hollow.
    int opened = 0;
    for (int i = 0; i < kLights; ++i) {
        std::vector<float>& s = surfaces[size_t(i)];
        float got[6] = {s[6], s[7], s[8], s[9], s[10], s[11]};
        AddDot3Light(lights[size_t(i)], s.data(), s.data() + 3, got, got + 3);
        if (lights[size_t(i)].m_lType != SDot3Light::ePoint && got[3] != s[9])
            ++opened;
        const std::string what = "light " + std::to_string(i) + " of kind " + std::to_string(lights[size_t(i)].m_lType);
        ExpectLine(lines, got, 6, what);
    }
    EXPECT_GE(opened, 6) << "some spot cones let light through";

    for (int i = 0; i < kEnvironments; ++i) {
        const float* e = environments[i];
        float got[6];
        SetDot3Environment(e[0] != 0, e + 1, e + 4, e + 7, e + 10, got, got + 3);
        ExpectLine(lines, got, 6, "environment " + std::to_string(i));
    }
}

}  // namespace
