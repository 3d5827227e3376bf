// Plain byte streams over std::string for the stream tests.
#pragma once

#include "engine/foundation/bytestream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// Collects everything written and remembers the size of each Write call.
class StringOutput : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override
    {
        data.append(static_cast<const char*>(src), n);
        writes.push_back(n);
    }
    std::string data;
    std::vector<unsigned long> writes;
};

// Delivers a string at most `piece` bytes per Read; after the data, `endResult` (0, or -1 to
// act like a damaged source).
class StringInput : public IInputStream {
public:
    explicit StringInput(std::string bytes, unsigned long piece = ~0UL, long endResult = 0)
        : data(std::move(bytes)), m_piece(piece), m_end(endResult) {}
    long Read(void* dst, unsigned long n) override
    {
        ++reads;
        if (at >= data.size()) {
            return m_end;
        }
        unsigned long take = std::min<unsigned long>({n, m_piece, static_cast<unsigned long>(data.size() - at)});
        std::memcpy(dst, data.data() + at, take);
        at += take;
        return static_cast<long>(take);
    }
    std::string data;
    size_t at = 0;
    int reads = 0;

private:
    unsigned long m_piece;
    long m_end;
};

}  // namespace kvntest
