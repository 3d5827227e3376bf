// Class ids and masks of geom classes, assigned from the registered class tree when the system
// object is created. Each class's children share a mask of the low bits that number them: the
// k-th child (from 0) of a class with id I and child shift S gets I + (k + 1) << S, and its
// own children start numbering above the bits its siblings need.
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/geom.h"

#include <cstdlib>

namespace {

// The nodes live in one array and link to each other by address, so the array may not be sorted or
// compacted once links are set.
struct SClassNode {
    ZGEOMCLASSINFO* m_pInfo;
    SClassNode* m_pFirstChild;
    SClassNode* m_pNextSibling;
};

// Codes compare as signed numbers, so one with the top bit set sorts before 0. FindNode's binary
// search relies on this same order.
int CompareNodes(const void* a, const void* b)
{
    const int ca = static_cast<int>(static_cast<const SClassNode*>(a)->m_pInfo->m_lKey);
    const int cb = static_cast<int>(static_cast<const SClassNode*>(b)->m_pInfo->m_lKey);
    return ca < cb ? -1 : ca > cb ? 1 : 0;
}

SClassNode* FindNode(SClassNode* nodes, int count, int code)
{
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = static_cast<int>(nodes[mid].m_pInfo->m_lKey);
        if (c == code)
            return &nodes[mid];
        if (c < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

// Stores the node's id and mask, then numbers its children. At the root, with shift 0 and three
// children, width is 2 and the mask 3, so the children get ids 1, 2 and 3. Two children of class 1
// start at shift 2 and get 1 + 4 = 5 and 1 + 8 = 9, with mask 15; 5 & 3 and 9 & 3 both give 1,
// their parent's id.
void Validate(SClassNode* node, unsigned id, unsigned mask, unsigned shift)
{
    node->m_pInfo->SetTypeIDAndMask(id, mask);
    unsigned n = 0;
    for (SClassNode* c = node->m_pFirstChild; c; c = c->m_pNextSibling)
        ++n;
    const unsigned width = shift + SClassInfoHolder::GetMaskWidth(n);
    // Shifting a 32-bit value by 32 or more is undefined, so such widths take the full mask.
    const unsigned childMask = (width == 0 || width >= 32) ? 0xFFFFFFFFu : (1u << width) - 1u;
    unsigned k = 0;
    for (SClassNode* c = node->m_pFirstChild; c; c = c->m_pNextSibling, ++k) {
        const uint64_t step = shift < 32 ? (uint64_t(k) + 1) << shift : 0;
        Validate(c, static_cast<unsigned>(id + step), childMask, width);
    }
}

}  // namespace

// Children count from 1, as 0 in their bits stands for the parent itself, so the width must hold
// n: 3 needs 2 bits, 4 needs 3.
unsigned SClassInfoHolder::GetMaskWidth(unsigned n)
{
    unsigned width = 0;
    while (n) {
        ++width;
        n >>= 1;
    }
    return width;
}

// Must run before CalcDeriveIds, which follows m_pParent. The first match in factory order wins;
// an unmatched parent name leaves the parent null.
void ZSysInterface::CreateGeomClassInfoData(ZFactory<ZGEOM>& geoms)
{
    for (auto c = geoms.Begin(); !(c == geoms.End()); c = geoms.Next(c)) {
        ZGEOMCLASSINFO* info = c.m_pRecord;
        info->m_lInstanceCount = 0;
        info->m_pParent = nullptr;
        if (!info->m_pParentName)
            continue;
        for (auto p = geoms.Begin(); !(p == geoms.End()); p = geoms.Next(p)) {
            if (AsciiStrICmp(p.m_pRecord->m_pName, info->m_pParentName) == 0) {
                info->m_pParent = p.m_pRecord;
                break;
            }
        }
    }
}

// Both factories share one sequence: with 3 geom classes and 2 routines, the routines get 3 and 4.
void ZSysInterface::CalcClassInfoNrs(ZFactory<ZGEOM>& geoms, ZFactory<ZBaseConRout>& routines)
{
    unsigned short number = 0;
    for (auto c = geoms.Begin(); !(c == geoms.End()); c = geoms.Next(c))
        c.m_pRecord->m_nClassInfoNr = number++;
    for (auto c = routines.Begin(); !(c == routines.End()); c = routines.Next(c))
        c.m_pRecord->m_nClassInfoNr = number++;
}

void ZSysInterface::CalcDeriveIds(ZFactory<ZGEOM>& geoms)
{
    int count = 0;
    for (auto c = geoms.Begin(); !(c == geoms.End()); c = geoms.Next(c))
        ++count;
    if (count == 0)
        return;
    SClassNode* nodes = new SClassNode[count];
    int n = 0;
    for (auto c = geoms.Begin(); !(c == geoms.End()); c = geoms.Next(c))
        nodes[n++] = SClassNode{c.m_pRecord, nullptr, nullptr};
    // Ordered by signed code; of equal codes the first in factory order stays.
    std::qsort(nodes, static_cast<size_t>(n), sizeof(SClassNode), CompareNodes);
    int unique = 0;
    for (int i = 0; i < n; ++i) {
        if (unique > 0 && nodes[unique - 1].m_pInfo->m_lKey == nodes[i].m_pInfo->m_lKey)
            continue;
        nodes[unique++] = nodes[i];
    }
    for (int i = 0; i < unique; ++i) {
        ZNonResourceClassInfo* parent = nodes[i].m_pInfo->m_pParent;
        if (!parent || nodes[i].m_pInfo->m_lKey == 0)  // the root hangs under nothing
            continue;
        // The parent is looked up by code, so a child of a dropped duplicate lands under the node
        // kept for that code.
        SClassNode* p = FindNode(nodes, unique, static_cast<int>(static_cast<ZGEOMCLASSINFO*>(parent)->m_lKey));
        if (!p || p == &nodes[i])
            continue;
        // Inserting at the front reverses the order: children with codes 10, 20 and 30 are
        // numbered from 30 down.
        nodes[i].m_pNextSibling = p->m_pFirstChild;
        p->m_pFirstChild = &nodes[i];
    }
    // Classes that no chain of parents connects to code 0 get no id or mask here.
    if (SClassNode* root = FindNode(nodes, unique, 0))
        Validate(root, 0, 0, 0);
    delete[] nodes;
}

void ZSysInterface::ResetClassInstanceCount(ZFactory<ZGEOM>& geoms, ZFactory<ZBaseConRout>& routines)
{
    for (auto c = geoms.Begin(); !(c == geoms.End()); c = geoms.Next(c))
        c.m_pRecord->m_lInstanceCount = 0;
    for (auto c = routines.Begin(); !(c == routines.End()); c = routines.Next(c))
        c.m_pRecord->m_lInstanceCount = 0;
}

void ZSysInterface::ResetClassInstanceCount()
{
    ResetClassInstanceCount(ZGEOM::GetFactory(), ZBaseConRout::GetFactory());
}
