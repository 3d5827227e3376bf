// A synthetic cloth data record for the cloth tests: a grid of particles with neighbour
// constraints, triangles and particle buffers for a number of instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kvntest {

// A record of a w × h grid of particles 10 apart in the x-y plane (row 0 on top), with
// neighbour constraints, one welded pair (0 → w − 1 ... none by default) and two triangles per
// cell; `instances` particle buffers.
struct SClothFixture {
    std::vector<uint32_t> words;
    size_t bytes = 0;
    uint32_t n = 0;

    SClothFixture(int w, int h, int instances, bool weld = false)
    {
        n = static_cast<uint32_t>(w * h);
        std::vector<uint8_t> out(28, 0);
        auto put32 = [&](uint32_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        auto putf = [&](float v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        auto put16 = [&](uint16_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); };
        std::vector<std::pair<int, int>> links;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x + 1 < w)
                    links.push_back({y * w + x, y * w + x + 1});
                if (y + 1 < h)
                    links.push_back({y * w + x, (y + 1) * w + x});
            }
        const uint32_t welds = weld ? 2 : 0;
        const uint32_t tris = static_cast<uint32_t>(2 * (w - 1) * (h - 1));
        const uint32_t header[5] = {1, n, static_cast<uint32_t>(links.size()), welds, tris};
        std::memcpy(out.data() + 8, header, sizeof(header));
        out[0] = 1;
        put32(0);
        put32(n);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                putf(10.0f * x);
                putf(-10.0f * y);
                putf(0.0f);
            }
        for (uint32_t i = 0; i < 2 * n; ++i)
            putf(1.0f);
        for (auto [a, b] : links) {
            put16(static_cast<uint16_t>(a));
            put16(static_cast<uint16_t>(b));
            putf(0.5f);
            putf(100.0f);   // u = L²
            putf(200.0f);   // v = 2L²: no correction at the rest length 10
        }
        if (weld) {
            put16(0);
            put16(static_cast<uint16_t>(n - 1));
        }
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x + 1 < w; ++x) {
                const uint16_t a = static_cast<uint16_t>(y * w + x);
                const uint16_t b = static_cast<uint16_t>(a + 1);
                const uint16_t c = static_cast<uint16_t>(a + w);
                put16(a), put16(b), put16(c);
                put16(b), put16(static_cast<uint16_t>(c + 1)), put16(c);
            }
        while (out.size() % 4)
            out.push_back(0);
        for (int i = 0; i < instances; ++i) {
            put32(static_cast<uint32_t>(i) * 24 * n);
            put32(0);
            put32(0);
            putf(0.0f);
        }
        out.resize(out.size() + static_cast<size_t>(instances) * 24 * n, 0);
        bytes = out.size();
        words.resize((bytes + 3) / 4);
        std::memcpy(words.data(), out.data(), bytes);
    }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
};

}  // namespace kvntest
