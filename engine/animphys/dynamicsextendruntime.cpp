// ZDynamicsExtendRuntime: the bounded reader of the scene's dynamics-extension block.
#include "engine/animphys/dynamicsextendruntime.h"

#include "engine/animphys/boneextend.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Reads a binary block front to back and builds one bone extension from each entry. ReadDataBuffer
// checks the header, sizes the pool, then reads, validates and creates entry by entry, with a
// single reader whose position all the read methods advance. Sizes are checked before memory is
// reserved, and index ranges before anything is built. The first failure is logged and ends the
// load with false, while extensions built before it stay as they are.
bool FdxFail(const char* what)
{
    SDL_Log("dynamics: %s", what);
    return false;
}

}  // namespace

// Like the other readers, tests the remaining size first, so a failed read changes neither the
// output nor the position.
bool ZDynamicsExtendRuntime::SReader::U8(uint8_t& out)
{
    if (!Has(1))
        return false;
    out = m_pData[m_uAt++];
    return true;
}

bool ZDynamicsExtendRuntime::SReader::U16(uint16_t& out)
{
    if (!Has(2))
        return false;
    // Joins the bytes low end first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
    out = static_cast<uint16_t>(m_pData[m_uAt] | m_pData[m_uAt + 1] << 8);
    m_uAt += 2;
    return true;
}

bool ZDynamicsExtendRuntime::SReader::U32(uint32_t& out)
{
    if (!Has(4))
        return false;
    // Each byte is widened to unsigned before its shift, because a byte promoted to int could be
    // shifted into the sign bit.
    out = static_cast<uint32_t>(m_pData[m_uAt]) | static_cast<uint32_t>(m_pData[m_uAt + 1]) << 8 |
          static_cast<uint32_t>(m_pData[m_uAt + 2]) << 16 | static_cast<uint32_t>(m_pData[m_uAt + 3]) << 24;
    m_uAt += 4;
    return true;
}

bool ZDynamicsExtendRuntime::SReader::F32(float& out)
{
    uint32_t bits = 0;
    if (!U32(bits))
        return false;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&out, &bits, sizeof(out));
    return true;
}

bool ZDynamicsExtendRuntime::SReader::Skip(size_t n)
{
    if (!Has(n))
        return false;
    m_uAt += n;
    return true;
}

bool ZDynamicsExtendRuntime::ReadHeader(SReader& reader, SHeader& header)
{
    // This one check stands for the reads below, whose results are ignored, so kHeaderSize must
    // cover the 16 bytes they consume.
    if (!reader.Has(kHeaderSize))
        return FdxFail("the dynamics block is shorter than its header");
    // Compares from the start of the data, not from the reader's position, so the header has to
    // open the block.
    if (std::memcmp(reader.m_pData, "FDX", 3) != 0 || reader.m_pData[3] != 4)
        return FdxFail("the dynamics block is not FDX version 4");
    reader.Skip(4);
    reader.U16(header.m_nExtensions);
    reader.U16(header.m_nFurther);
    reader.Skip(8);
    const size_t entries = static_cast<size_t>(header.m_nExtensions) + header.m_nFurther;
    // Bounds the count before the pool is sized by it. The sum is formed in size_t, as two 16-bit
    // counts can exceed 16 bits.
    if (entries > (reader.m_uSize - reader.m_uAt) / kSmallestEntry)
        return FdxFail("the dynamics block counts more entries than it holds");
    return true;
}

bool ZDynamicsExtendRuntime::ReadBoneMapper(SReader& reader, SExtendData& entry)
{
    const uint16_t count = entry.m_nMapper;
    // An entry takes at least 8 bytes, its four 16-bit numbers, so 80 remaining bytes allow 10
    // entries at most. Testing this before the resize keeps a false count from reserving memory.
    if (count > (reader.m_uSize - reader.m_uAt) / 8)
        return false;
    entry.m_Mapper.resize(count);
    unsigned children = 0;
    for (SBoneMapper& mapper : entry.m_Mapper) {
        if (!reader.U16(mapper.m_nBone) || !reader.U16(mapper.m_nParticle) || !reader.U16(mapper.m_nParent) ||
            !reader.U16(mapper.m_nChildren))
            return false;
        // Ensures that the child numbers are present, which is why the loop below ignores the
        // results of its reads.
        if (mapper.m_nChildren > (reader.m_uSize - reader.m_uAt) / 2)
            return false;
        if (mapper.m_nChildren) {
            // The mapper entry owns this array and frees it when the entry is dropped, also on an
            // early return.
            mapper.m_pChildren = new uint16_t[mapper.m_nChildren];
            for (int k = 0; k < mapper.m_nChildren; ++k)
                reader.U16(mapper.m_pChildren[k]);
        }
        children += mapper.m_nChildren;
    }
    // The fixed parts are multiples of four bytes, so only an odd total of child numbers needs
    // padding: 3 children take 6 bytes and 2 more are skipped.
    if (children % 2 != 0 && !reader.Skip(2))
        return false;
    return true;
}

bool ZDynamicsExtendRuntime::ReadPreProcessor(SReader& reader, Fysix::PP_& pp)
{
    uint16_t particles = 0;
    uint16_t groups = 0;
    uint16_t constraints = 0;
    uint16_t bodies = 0;
    for (float& g : pp.m_vGravity) {
        if (!reader.F32(g))
            return false;
    }
    if (!reader.U16(pp.m_nManifold) || !reader.U16(pp.m_nIterations) || !reader.F32(pp.m_fVelocityRetention) ||
        !reader.U16(particles) || !reader.U16(groups) || !reader.U16(constraints) || !reader.U16(bodies) ||
        !reader.U16(pp.m_nExtraSlots) || !reader.Skip(2))
        return false;
    // The factors are the stored record sizes, for example 3 + 3 four-byte values for a particle.
    // Two particles, one group, one constraint and one body need 48 + 16 + 8 + 48 = 120 bytes.
    // This check covers all the unchecked reads below, so a change to a record must change its
    // factor too.
    const size_t need = 24u * particles + 16u * groups + 8u * constraints + 48u * bodies;
    if (!reader.Has(need))
        return false;
    pp.m_Particles.resize(particles);
    for (Fysix::PP_::SParticle& p : pp.m_Particles) {
        for (float& v : p.m_vPos)
            reader.F32(v);
        reader.F32(p.m_fMass);
        reader.F32(p.m_fRadius);
        reader.U32(p.m_lLocked);
    }
    pp.m_Groups.resize(groups);
    for (Fysix::PP_::SGroup& g : pp.m_Groups) {
        reader.U16(g.m_nType);
        reader.U16(g.m_nEnabled);
        reader.F32(g.m_fStiffness);
        reader.F32(g.m_fSlack);
        reader.F32(g.m_fBreakStrain);
    }
    pp.m_Constraints.resize(constraints);
    for (Fysix::PP_::SConstraint& c : pp.m_Constraints) {
        reader.U32(c.m_lGroup);
        reader.U16(c.m_nA);
        reader.U16(c.m_nB);
    }
    pp.m_Bodies.resize(bodies);
    for (Fysix::PP_::SBody& b : pp.m_Bodies) {
        for (float& v : b.m_vPos)
            reader.F32(v);
        for (float& v : b.m_mAxes)
            reader.F32(v);
    }
    return true;
}

bool ZDynamicsExtendRuntime::ReadData(SReader& reader, SExtendData& entry)
{
    if (!reader.U8(entry.m_bKind) || !reader.U8(entry.m_bKind2) || !reader.U16(entry.m_nMapper))
        return false;
    // Returning true lets the caller report the kind rather than a truncated entry. The rest of
    // the entry is still unread, so reading cannot go on from here.
    if (entry.m_bKind != 0)
        return true;  // the caller rejects the kind
    if (!ReadBoneMapper(reader, entry))
        return false;
    if (!reader.U32(entry.m_lUnused) || !reader.F32(entry.m_fRestEnergy))
        return false;
    return ReadPreProcessor(reader, entry.m_Description);
}

namespace {

// Mapper numbers within the mapper and the description's listed particles.
bool FdxMapperValid(const ZDynamicsExtendRuntime::SExtendData& entry)
{
    const size_t count = entry.m_Mapper.size();
    const size_t particles = entry.m_Description.m_Particles.size();
    for (const SBoneMapper& m : entry.m_Mapper) {
        // Parent 0 passes and means none. The particle must be one the description lists, so spare
        // slots are refused.
        if (m.m_nParticle >= particles || m.m_nParent >= count)
            return false;
        for (int k = 0; k < m.m_nChildren; ++k) {
            if (m.m_pChildren[k] >= count)
                return false;
        }
    }
    return true;
}

}  // namespace

bool ZDynamicsExtendRuntime::ReadDataBuffer(const unsigned char* data, size_t size)
{
    if (!data)
        return FdxFail("no dynamics block");
    SReader reader{data, size};
    SHeader header;
    if (!ReadHeader(reader, header))
        return false;
    ZBoneExtendPool* pool = ZBoneExtendPool::Instance();
    if (!pool || !pool->Create(header.m_nExtensions))
        return FdxFail("the bone-extension pool is missing");
    const unsigned entries = static_cast<unsigned>(header.m_nExtensions) + header.m_nFurther;
    for (unsigned j = 0; j < entries; ++j) {
        // A fresh entry for each pass starts with empty lists and releases the previous
        // description and child lists.
        SExtendData entry;
        if (!ReadData(reader, entry))
            return FdxFail("a dynamics entry is truncated");
        if (entry.m_bKind != 0)
            return FdxFail("a dynamics entry has an unsupported kind");
        ZBoneExtend* extension = pool->Get(j);
        if (!extension)
            return FdxFail("a bone extension lies beyond the header's count");
        // Must precede Create, which uses the description's group and particle numbers as array
        // subscripts. The mapper can be checked only now, because its particle numbers are limited
        // by a description that is read after it.
        if (!entry.m_Description.Valid() || !FdxMapperValid(entry))
            return FdxFail("a dynamics description does not hold together");
        if (!extension->Create(entry.m_Description, entry.m_Mapper.data(), entry.m_nMapper))
            return FdxFail("a bone extension does not build");
        // Create does not take the rest energy, so it is set here; left at zero, the extension's
        // bodies would not fall asleep in Move.
        extension->m_fRestEnergy = entry.m_fRestEnergy;
    }
    return true;
}
