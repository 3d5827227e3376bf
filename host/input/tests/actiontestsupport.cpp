/*
 * Writes an action map tree as indented text, each node before its children and siblings in list
 * order, so that tests can compare whole trees as strings.
 */
#include "host/input/tests/actiontestsupport.h"

#include <cstdio>

namespace inputtest {

std::string DumpTree(const ZActionMapTree* node, int depth)
{
    char line[160];
    std::snprintf(line, sizeof line, "%*s%s kind=%d device=%d control=%d flags=0x%02x\n", depth * 2, "",
                  node->m_szName[0] ? node->m_szName : "-", node->m_nKind, node->m_iDevice, node->m_iControl,
                  node->m_nFlags);
    std::string out = line;
    if (node->m_nKind == ZActionMapTree::eGet) {
        // The newline comes off first so that the reference name ends up on the node's own line.
        out.pop_back();
        out += std::string(" ref=") + node->m_szReference + "\n";
    }
    for (const ZActionMapTree* c = node->m_pFirstChild; c; c = c->m_pNext)
        out += DumpTree(c, depth + 1);
    return out;
}

}  // namespace inputtest
