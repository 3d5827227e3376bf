// ZDynamicsExtendRuntime: reads a scene's dynamics-extension data ("FDX", version 4) into the
// bone-extension pool. Every read is bounded by the block's size; a wrong magic or version, an
// entry kind other than 0, a bone extension beyond the header's count, a truncated block or a
// description that does not hold together fails the read with one log line. Extensions made
// before a failure stay in the pool.
#pragma once

#include "engine/animphys/constraintbody.h"
#include "engine/animphys/dynamicsextend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZDynamicsExtendRuntime {
public:
    struct SHeader {
        uint16_t m_nExtensions = 0;  // B
        uint16_t m_nFurther = 0;     // V
    };

    // One entry while it is read.
    struct SExtendData {
        uint8_t m_bKind = 0;
        uint8_t m_bKind2 = 0;
        uint16_t m_nMapper = 0;
        std::vector<SBoneMapper> m_Mapper;
        uint32_t m_lUnused = 0;
        float m_fRestEnergy = 0.0f;
        Fysix::PP_ m_Description;
    };

    // A bounded cursor over the block.
    struct SReader {
        const unsigned char* m_pData;
        size_t m_uSize;
        size_t m_uAt = 0;

        bool Has(size_t n) const { return n <= m_uSize - m_uAt; }
        bool U8(uint8_t& out);
        bool U16(uint16_t& out);
        bool U32(uint32_t& out);
        bool F32(float& out);
        bool Skip(size_t n);
    };

    static constexpr size_t kHeaderSize = 16;
    // The least an entry takes: kind bytes, mapper count, the uint32, rest energy and the
    // description's header.
    static constexpr size_t kSmallestEntry = 4 + 4 + 4 + 32;

    static bool ReadDataBuffer(const unsigned char* data, size_t size);

    static bool ReadHeader(SReader& reader, SHeader& header);
    static bool ReadData(SReader& reader, SExtendData& entry);
    static bool ReadBoneMapper(SReader& reader, SExtendData& entry);
    static bool ReadPreProcessor(SReader& reader, Fysix::PP_& pp);
    // Vertex mappers are not part of the data: nothing is read.
    static void* ReadVertexMapper(SReader&) { return nullptr; }
};
