/*
 * Turns binding texts into the tree under m_Root with a recursive-descent parser. AddBindings
 * starts at the root, each assignment tries an expression and falls back to a nested block, and a
 * finished expression takes the place of a binding of the same name. Nodes refer to one another by
 * pointer as well as by name, so freeing one while the manager lives first clears the pointers to
 * it. Each parsed text raises m_iSeq, which tells handles that their cached nodes may be gone.
 * Initialize has to run before a handle can find anything.
 */
#include "host/input/actionmanager.h"

#include "engine/foundation/sysinterface.h"
#include "host/hostalloc.h"
#include "host/input/gameplaykeys.h"
#include "host/input/portbindings.h"
#include "host/input/sysinput.h"

#include <cstring>

// Static, so the count carries on from one manager to the next and a handle that outlives a
// manager drops its old node.
int ZActionManager::m_iSeq = 0;
ZActionManager* Action::instance = nullptr;

namespace {

// Blocks and expressions nest at most this deep in one text; deeper text fails to parse.
constexpr int kMaxNesting = 64;

// Counts one open block or expression for as long as the object lives, so every return path lowers
// the depth again. ParseBlock and ParseExp share the count, which bounds their combined recursion.
struct SNesting {
    explicit SNesting(int& depth) : m_rDepth(depth) { ++m_rDepth; }
    ~SNesting() { --m_rDepth; }
    bool TooDeep() const { return m_rDepth > kMaxNesting; }
    int& m_rDepth;
};

// Looks at direct children only, so equal names in different blocks stay separate bindings.
ZActionMapTree* FirstChildNamed(ZActionMapTree* block, const char* name)
{
    for (ZActionMapTree* c = block->m_pFirstChild; c; c = c->m_pNext) {
        if (!std::strcmp(c->m_szName, name))
            return c;
    }
    return nullptr;
}

// Relies on the order of the token enum: a token inserted between eTap and eHold would be parsed
// as a digital control. IsOperatorToken depends on the order in the same way.
bool IsControlToken(ZTokenStream::EToken t)
{
    return t >= ZTokenStream::eTap && t <= ZTokenStream::eHold;
}

bool IsOperatorToken(ZTokenStream::EToken t)
{
    return t >= ZTokenStream::eOr && t <= ZTokenStream::eTimes;
}

}  // namespace

ZActionManager* ZActionManager::Instance()
{
    return Action::instance;
}

void ZActionManager::RaiseSeq()
{
    // Unsigned arithmetic lets the count wrap, where a signed overflow would be undefined.
    m_iSeq = int(unsigned(m_iSeq) + 1u);
    if (m_iSeq == -1)
        m_iSeq = 0;  // -1 is what a new handle holds
}

ZActionManager::ZActionManager() : m_pCurrent(&m_Root)
{
    m_Root.SetName("Root");
    RaiseSeq();
    ParseStaticTexts();
}

ZActionManager::~ZActionManager()
{
    // The whole tree is going, so FreeMap skips its search for references, which would otherwise
    // walk the tree once for every node freed.
    m_bDestroying = true;
    while (ZActionMapTree* child = m_Root.m_pFirstChild) {
        child->RemoveFromTree();
        DeleteTree(child);
    }
}

// Order decides conflicts, because a later text replaces an equally named binding in the same
// block. Slots run from 14 down to 0, so a name set by both eBindsLevelControl and
// eBindsBaseCamera ends up with the latter's binding.
void ZActionManager::ParseStaticTexts()
{
    for (int slot = Action::eBindsCount - 1; slot >= 0; --slot) {
        for (Action::ZStaticBinds* b = Action::ZStaticBinds::First(); b; b = b->pNext) {
            if (b->m_eSlot == slot)
                AddBindings(b->pText);
        }
    }
}

ZActionMapTree* ZActionManager::AllocMap()
{
    return HostNew<ZActionMapTree>();
}

void ZActionManager::ForgetReferences(ZActionMapTree* subtree, const ZActionMapTree* freed)
{
    if (!subtree)
        return;
    if (subtree->m_pReference == freed)
        subtree->m_pReference = nullptr;
    for (ZActionMapTree* c = subtree->m_pFirstChild; c; c = c->m_pNext)
        ForgetReferences(c, freed);
}

void ZActionManager::FreeMap(ZActionMapTree* node)
{
    if (!node)
        return;
    if (!m_bDestroying) {
        // The pending expression and the detached binding hang outside the root during an
        // assignment, so each needs its own pass. A pointer missed here would dangle.
        ForgetReferences(&m_Root, node);
        ForgetReferences(m_pPending, node);
        ForgetReferences(m_pDetached, node);
    }
    HostDelete(node);
}

// Frees children before their parent. The node is not unlinked from its own parent, so the caller
// takes it out of the tree first.
void ZActionManager::DeleteTree(ZActionMapTree* node)
{
    if (!node)
        return;
    ZActionMapTree* child = node->m_pFirstChild;
    while (child) {
        // Read before the child is freed, as the link lives inside the child.
        ZActionMapTree* next = child->m_pNext;
        DeleteTree(child);
        child = next;
    }
    FreeMap(node);
}

ZActionMapTree* ZActionManager::GetMapping(ZActionMapTree* from, const char* name)
{
    return ZActionMapTree::Find(from, name);
}

bool ZActionManager::AddBindings(const char* text)
{
    ZTokenStream tokens(text);
    m_pCurrent = &m_Root;
    m_iNesting = 0;
    bool ok = true;
    while (tokens.Peek() != ZTokenStream::eEnd) {
        if (!ParseAsignment(&tokens)) {
            ok = false;
            break;
        }
    }
    m_pCurrent = &m_Root;
    // Raised after a failed text too, since assignments before the failure have already changed
    // the tree.
    RaiseSeq();
    return ok;
}

bool ZActionManager::ParseBinds(ZTokenStream* tokens)
{
    while (tokens->Peek() != ZTokenStream::eEnd) {
        if (!ParseAsignment(tokens))
            return false;
    }
    return true;
}

bool ZActionManager::ParseAsignment(ZTokenStream* tokens)
{
    char name[ZTokenStream::kTextSize];
    if (!tokens->Swallow(ZTokenStream::eIdentifier, name) || !tokens->Swallow(ZTokenStream::eAssign))
        return false;
    // An opening brace starts no expression, so ParseExp returns null without consuming it and the
    // block parser can take over.
    ZActionMapTree* expression = ParseExp(tokens);
    if (!expression)
        return ParseBlock(tokens, name) && tokens->Swallow(ZTokenStream::eSemicolon);
    // Keeps the expression within FreeMap's reach: it may contain a get that points at the very
    // binding about to be replaced.
    m_pPending = expression;
    if (ZActionMapTree* old = FirstChildNamed(m_pCurrent, name)) {
        old->RemoveFromTree();
        m_pDetached = old;
        // When the merge reports true, the old binding is not freed here. Otherwise the new
        // expression simply replaces it.
        const bool merged = g_bPortLoadingDiscBindings && PortMergeGameplayBinding(this, old, expression);
        m_pDetached = nullptr;
        if (!merged)
            DeleteTree(old);
    }
    m_pPending = nullptr;
    m_pCurrent->AddChild(expression);
    expression->SetName(name);
    // The binding is in the tree by now, so a missing semicolon ends the parse but does not undo
    // the assignment.
    return tokens->Swallow(ZTokenStream::eSemicolon);
}

bool ZActionManager::ParseBlock(ZTokenStream* tokens, const char* name)
{
    SNesting nesting(m_iNesting);
    if (nesting.TooDeep() || !tokens->Swallow(ZTokenStream::eOpenBrace))
        return false;
    // A block that already exists is reopened, so several texts can add to it.
    ZActionMapTree* block = FirstChildNamed(m_pCurrent, name);
    if (!block) {
        block = AllocMap();
        if (!block)
            return false;
        block->SetName(name);
        m_pCurrent->AddChild(block);
    }
    ZActionMapTree* outer = m_pCurrent;
    m_pCurrent = block;
    while (!tokens->Swallow(ZTokenStream::eCloseBrace)) {
        if (tokens->Peek() == ZTokenStream::eEnd || !ParseAsignment(tokens)) {
            // The outer block is restored on failure as well, so m_pCurrent never stays inside a
            // half-read block.
            m_pCurrent = outer;
            return false;
        }
    }
    m_pCurrent = outer;
    return true;
}

// Chooses the branch from one token of lookahead. Operators are prefix, the operator token
// followed by its two operands, so there is no precedence to resolve. A branch that fails frees
// the nodes it has built before returning null.
ZActionMapTree* ZActionManager::ParseExp(ZTokenStream* tokens)
{
    SNesting nesting(m_iNesting);
    if (nesting.TooDeep())
        return nullptr;
    const ZTokenStream::EToken token = tokens->Peek();
    if (token == ZTokenStream::eTrue || token == ZTokenStream::eFalse) {
        tokens->Swallow();
        ZActionMapTree* node = AllocMap();
        if (node)
            node->Init(token == ZTokenStream::eTrue ? 1.0f : 0.0f);
        return node;
    }
    if (token == ZTokenStream::eNumber) {
        float value = 0.0f;
        tokens->Swallow(ZTokenStream::eNumber, value);
        ZActionMapTree* node = AllocMap();
        if (node)
            node->Init(value);
        return node;
    }
    if (token == ZTokenStream::eGet) {
        tokens->Swallow();
        char name[ZTokenStream::kTextSize];
        if (!tokens->Swallow(ZTokenStream::eOpenParen) || !tokens->Swallow(ZTokenStream::eIdentifier, name) ||
            !tokens->Swallow(ZTokenStream::eCloseParen))
            return nullptr;
        ZActionMapTree* node = AllocMap();
        // The target may not exist yet. The name is stored beside the pointer so that Target() can
        // find it later.
        if (node)
            node->Init(GetMapping(name), name);
        return node;
    }
    if (token == ZTokenStream::eNot || token == ZTokenStream::eTilde) {
        tokens->Swallow();
        ZActionMapTree* node = ParseExp(tokens);
        // Toggling rather than setting makes a double negation cancel out.
        if (node)
            node->m_nFlags ^= ZActionMapTree::kFlagNegated;
        return node;
    }
    if (IsOperatorToken(token)) {
        tokens->Swallow();
        ZActionMapTree* first = ParseExp(tokens);
        if (!first)
            return nullptr;
        ZActionMapTree* second = ParseExp(tokens);
        ZActionMapTree* node = second ? AllocMap() : nullptr;
        if (!node) {
            DeleteTree(first);
            DeleteTree(second);
            return nullptr;
        }
        // Init resets the child links, so it comes before AddChild. The operands keep their text
        // order, which matters for greater, less and minus.
        node->Init(token);
        node->AddChild(first);
        node->AddChild(second);
        return node;
    }
    if (IsControlToken(token) || token == ZTokenStream::eAna || token == ZTokenStream::eRel) {
        tokens->Swallow();
        char device[ZTokenStream::kTextSize];
        char control[ZTokenStream::kTextSize];
        if (!tokens->Swallow(ZTokenStream::eOpenParen) || !tokens->Swallow(ZTokenStream::eIdentifier, device) ||
            !tokens->Swallow(ZTokenStream::eComma) || !tokens->Swallow(ZTokenStream::eIdentifier, control) ||
            !tokens->Swallow(ZTokenStream::eCloseParen))
            return nullptr;
        // Without an input system both stay -1. The node is still made, and reads as false or 0.0
        // until it is given a device and control.
        int d = -1;
        int c = -1;
        if (ZSysInput* input = SysInput::instance) {
            if (IsControlToken(token))
                input->MapDigital(device, control, d, c);
            else
                input->MapAnalog(device, control, d, c);
            // An unresolved key (-1) is no gameplay key.
            if (IsControlToken(token) && c >= 0 && !std::strcmp(device, "kb") &&
                !std::strcmp(m_pCurrent->m_szName, "TKControl"))
                InputRegisterGameplayKey(c);
        }
        ZActionMapTree* node = AllocMap();
        if (node)
            node->Init(token, d, c);
        return node;
    }
    if (token == ZTokenStream::eSeq) {
        tokens->Swallow();
        if (!tokens->Swallow(ZTokenStream::eOpenParen))
            return nullptr;
        ZActionMapTree* node = AllocMap();
        if (!node)
            return nullptr;
        node->Init(token);
        // An empty sequence is accepted; it has no steps that could fire.
        if (tokens->Swallow(ZTokenStream::eCloseParen))
            return node;
        for (;;) {
            ZActionMapTree* child = ParseExp(tokens);
            if (!child)
                break;
            node->AddChild(child);
            if (tokens->Swallow(ZTokenStream::eCloseParen))
                return node;
            if (!tokens->Swallow(ZTokenStream::eComma))
                break;
        }
        // The node owns the steps added so far, so this frees everything read.
        DeleteTree(node);
        return nullptr;
    }
    return nullptr;
}

void ZActionManager::SetJoinControllers(bool join, int device)
{
    m_bJoinControllers = join ? 1 : 0;
    // Applies only when not joining, as joined handles move their nodes from pad to pad on each
    // read.
    if (!join && device != -1)
        m_Root.SetDevice(device);
}

const char* ZActionManager::GetKeyName(const char* action)
{
    const ZActionMapTree* node = action ? GetMapping(action) : nullptr;
    return node ? node->GetKeyName() : "";
}

const char* ZActionManager::GetSystemKeyName(const char* action, bool firstOnly)
{
    const ZActionMapTree* node = action ? GetMapping(action) : nullptr;
    return node ? node->GetSystemKeyName(firstOnly) : "";
}

void ZActionManager::DisableInputTimer(float seconds)
{
    if (seconds == -1.0f) {
        m_lDisableInputTime = 0;
        return;
    }
    // Keeps the tick count defined for absurd durations (about 12 days either way).
    constexpr float kLimit = 1048576.0f;
    // NaN is the one value unequal to itself. It would pass both range checks below, and
    // converting it to an integer is undefined.
    if (seconds != seconds)
        seconds = 0.0f;
    if (seconds < -kLimit)
        seconds = -kLimit;
    if (seconds > kLimit)
        seconds = kLimit;
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
    // The clock runs at 1024 ticks a second: 2 seconds from tick 5000 gives 7048. The sum is
    // formed in 64 bits so that it cannot overflow.
    m_lDisableInputTime = int32_t(int64_t(now) + int64_t(seconds * 1024.0f));
}

void ZActionManager::RevertToDefault()
{
    m_Root.RevertToDefault();
}

namespace {

void ResetNodeTimers(ZActionMapTree* node)
{
    node->m_lLastFired = 0;
    for (ZActionMapTree* c = node->m_pFirstChild; c; c = c->m_pNext)
        ResetNodeTimers(c);
}

}  // namespace

// Last-fired times are compared with the clock, so they are cleared together with the disable
// time.
void ZActionManager::ResetTimers()
{
    m_lDisableInputTime = 0;
    ResetNodeTimers(&m_Root);
}

bool Action::Initialize()
{
    // The restart path makes the manager before the configuration loads the pad bindings into
    // it, and the scene allocation asks again: an existing manager is kept.
    if (!instance)
        instance = HostNew<ZActionManager>();
    if (instance)
        instance->m_lDisableInputTime = 0;
    return true;
}

void Action::Free()
{
    ZActionManager* manager = instance;
    // Cleared before the delete, so code reached from the destructor sees no manager instead of
    // one half destroyed.
    instance = nullptr;
    HostDelete(manager);
}
