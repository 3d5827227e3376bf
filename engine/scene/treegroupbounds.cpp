// The global bound trees of a tree group: one compiled octree per global tree type, read in
// place from the scene's bound-tree block.
//
// Block: five entries in type order. An absent tree is 16 bytes: u32 0 and 12 zero bytes. A
// present tree is a 32-byte header (u32 size, f32 scale, 3 f32 origin, 12 zero bytes), then size
// bytes of compiled tree, then zero bytes up to the next multiple of 16 of size.
#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

#include "engine/animphys/octreecompiled.h"
#include "engine/foundation/lebytes.h"
#include "engine/scene/ztreegroup.h"

namespace {

constexpr size_t kAbsentEntry = 16;
constexpr size_t kHeader = 32;

float ReadF32(const uint8_t* p)
{
    const uint32_t bits = ReadLE32(p);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
size_t Padded(uint32_t size) { return (size_t(size) + 15) & ~size_t(15); }

}  // namespace

ZTreeGroup::~ZTreeGroup()
{
    DeleteChildren();  // the children go first
    if (ZTreeGroup* parent = IsPrivate() ? nullptr : ParentTreeGroup())
        parent->RemoveChildTreeGroup(this);
    delete m_pChildLists;
    m_pChildLists = nullptr;
    FreeGlobalBounds();
    FreeDynamicTrees();
}

void ZTreeGroup::FreeGlobalBounds()
{
    for (ZOctreeCompiled*& tree : m_apGlobalTrees) {
        delete tree;
        tree = nullptr;
    }
}

size_t ZTreeGroup::LoadBoundTrees(const uint8_t* data, size_t size)
{
    FreeGlobalBounds();
    size_t at = 0;
    for (int type = 0; type < kGlobalTrees; ++type) {
        if (size - at < kAbsentEntry) {
            SDL_Log("scene: bound-tree block ends inside entry %d", type);
            FreeGlobalBounds();
            return 0;
        }
        const uint32_t treeSize = ReadLE32(data + at);
        if (treeSize == 0) {
            at += kAbsentEntry;
            continue;
        }
        if (size - at < kHeader || Padded(treeSize) > size - at - kHeader) {
            SDL_Log("scene: bound tree %d of %u bytes runs past its block", type, treeSize);
            FreeGlobalBounds();
            return 0;
        }
        auto* tree = new (std::nothrow) ZOctreeCompiled(data + at + kHeader, treeSize);
        if (!tree) {
            FreeGlobalBounds();
            return 0;
        }
        tree->SetScale(ReadF32(data + at + 4));
        const float origin[3] = {ReadF32(data + at + 8), ReadF32(data + at + 12), ReadF32(data + at + 16)};
        tree->SetOrigin(origin);
        tree->RemapIdentity();
        m_apGlobalTrees[type] = tree;
        at += kHeader + Padded(treeSize);
    }
    return at;
}

size_t ZTreeGroup::SaveBoundTrees(uint8_t* out, size_t capacity) const
{
    size_t need = 0;
    for (const ZOctreeCompiled* tree : m_apGlobalTrees)
        need += tree ? kHeader + Padded(tree->m_lSize) : kAbsentEntry;
    if (need > capacity) {
        SDL_Log("scene: bound-tree block needs %zu bytes, %zu given", need, capacity);
        return 0;
    }
    std::memset(out, 0, need);
    size_t at = 0;
    for (const ZOctreeCompiled* tree : m_apGlobalTrees) {
        if (!tree) {
            at += kAbsentEntry;
            continue;
        }
        WriteU32(out + at, tree->m_lSize);
        std::memcpy(out + at + 4, &tree->m_fScale, 4);
        std::memcpy(out + at + 8, tree->m_vOrigin, 12);
        std::memcpy(out + at + kHeader, tree->m_pData, tree->m_lSize);
        at += kHeader + Padded(tree->m_lSize);
    }
    return at;
}
