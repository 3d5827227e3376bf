/*
 * Evaluates binding trees against the input devices. Digital() and Analog() check depth and the
 * disabled state, then recurse through operators and references down to control nodes, which
 * compare a device's recent change times with the clock. Each node remembers when it last fired,
 * and that time keeps one press from firing an edge twice and lets a sequence check the order of
 * its steps. Reading a binding therefore changes its state. Other methods here build the tree,
 * move nodes between devices, and override or restore controls.
 */
#include "host/input/actionmaptree.h"

#include "engine/foundation/sysinterface.h"
#include "host/input/actionmanager.h"
#include "host/input/sysinput.h"

#include <cstring>

namespace {

// References may lead in circles (a binding that reads itself, two that read each other);
// evaluation stops this deep and reads false or 0.0. A circle through an operator that reads it
// twice doubles the work at every turn, so one evaluation also stops after so many nodes.
constexpr int kMaxEvaluationDepth = 128;
constexpr int kMaxEvaluationNodes = 4096;
// Shared by all nodes and unguarded, so evaluation belongs on one thread at a time.
int s_iEvaluationDepth = 0;
int s_iEvaluationNodes = 0;

// Opened at the top of Digital, Analog and Override. The outermost call resets the node count;
// nested calls add to it and never lower it, so it measures total work while the depth measures
// recursion.
struct SDepth {
    SDepth()
    {
        if (++s_iEvaluationDepth == 1)
            s_iEvaluationNodes = 0;
        ++s_iEvaluationNodes;
    }
    ~SDepth() { --s_iEvaluationDepth; }
    bool TooDeep() const
    {
        return s_iEvaluationDepth > kMaxEvaluationDepth || s_iEvaluationNodes > kMaxEvaluationNodes;
    }
};

// Ticks of 1/1024 second, whatever the field's name suggests. Without a system object time stands
// at 0.
int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
}

int32_t Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

uint8_t KindOfToken(ZTokenStream::EToken token)
{
    switch (token) {
    case ZTokenStream::eGet: return ZActionMapTree::eGet;
    case ZTokenStream::eTrue:
    case ZTokenStream::eFalse:
    case ZTokenStream::eNumber: return ZActionMapTree::eConstant;
    case ZTokenStream::eHold: return ZActionMapTree::eHold;
    case ZTokenStream::eTap: return ZActionMapTree::eTap;
    case ZTokenStream::eRelease: return ZActionMapTree::eRelease;
    case ZTokenStream::eDownEdge: return ZActionMapTree::eDownEdge;
    case ZTokenStream::eFastTap: return ZActionMapTree::eFastTap;
    case ZTokenStream::eDoubleClick: return ZActionMapTree::eDoubleClick;
    case ZTokenStream::eHoldDown: return ZActionMapTree::eHoldDown;
    case ZTokenStream::eClickHold: return ZActionMapTree::eClickHold;
    case ZTokenStream::ePress: return ZActionMapTree::ePress;
    case ZTokenStream::eAnd: return ZActionMapTree::eAnd;
    case ZTokenStream::eOr: return ZActionMapTree::eOr;
    case ZTokenStream::eGreater: return ZActionMapTree::eGreater;
    case ZTokenStream::eLess: return ZActionMapTree::eLess;
    case ZTokenStream::eSeq: return ZActionMapTree::eSeq;
    case ZTokenStream::eAna: return ZActionMapTree::eAna;
    case ZTokenStream::eRel: return ZActionMapTree::eRel;
    case ZTokenStream::ePlus: return ZActionMapTree::eAdd;
    case ZTokenStream::eMinus: return ZActionMapTree::eSub;
    case ZTokenStream::eTimes: return ZActionMapTree::eMul;
    // Tokens with no evaluation of their own become blocks, which read as false.
    default: return ZActionMapTree::eBlock;
    }
}

// Longer names are cut to kNameSize - 1 characters. The last byte is set by hand because strncpy
// adds no terminator when the source fills the space.
void CopyName(char* out, const char* name)
{
    std::strncpy(out, name ? name : "", ZActionMapTree::kNameSize - 1);
    out[ZActionMapTree::kNameSize - 1] = '\0';
}

}  // namespace

void ZActionMapTree::Init(ZTokenStream::EToken token)
{
    // Every Init overload resets the whole node first, links and name included, so it has to run
    // before SetName or AddChild.
    Init();
    m_nKind = KindOfToken(token);
}

void ZActionMapTree::Init(ZTokenStream::EToken token, int device, int control)
{
    Init();
    m_nKind = KindOfToken(token);
    // The defaults keep what the text asked for, so that RevertToDefault can undo later device
    // moves and overrides.
    m_iDevice = m_iDefaultDevice = int16_t(device);
    m_iControl = m_iDefaultControl = int16_t(control);
}

void ZActionMapTree::Init(ZActionMapTree* target, const char* name)
{
    Init();
    m_nKind = eGet;
    m_pReference = target;
    CopyName(m_szReference, name);
}

void ZActionMapTree::Init(float value)
{
    Init();
    m_nKind = eConstant;
    m_fValue = value;
}

void ZActionMapTree::Init()
{
    *this = ZActionMapTree{};
}

// Appends at the end, because child order is the order of operands and of sequence steps. The
// child's own next link is overwritten, so it must not still sit in another list.
void ZActionMapTree::AddChild(ZActionMapTree* child)
{
    child->m_pParent = this;
    child->m_pNext = nullptr;
    ZActionMapTree** link = &m_pFirstChild;
    while (*link)
        link = &(*link)->m_pNext;
    *link = child;
}

// Only unlinks: the node keeps its children and is not freed. A node without a parent passes
// through unharmed.
void ZActionMapTree::RemoveFromTree()
{
    if (m_pParent) {
        for (ZActionMapTree** link = &m_pParent->m_pFirstChild; *link; link = &(*link)->m_pNext) {
            if (*link == this) {
                *link = m_pNext;
                break;
            }
        }
    }
    m_pParent = nullptr;
    m_pNext = nullptr;
}

void ZActionMapTree::SetName(const char* name)
{
    // The flags are only ever added, so renaming a node away from a debug name leaves its flag
    // set.
    CopyName(m_szName, name);
    if (!std::strcmp(m_szName, "DebugKeys"))
        m_nFlags |= kFlagDebugKeys;
    if (!std::strcmp(m_szName, "DebugAlways"))
        m_nFlags |= kFlagDebugAlways;
}

void ZActionMapTree::SetDevice(int device)
{
    ZSysInput* input = SysInput::instance;
    if (!input)
        return;
    const int type = input->DeviceType(device);
    // Controls move only between devices of one type: switching to another pad leaves keyboard and
    // mouse controls where they are. Default devices stay unchanged.
    if (m_iDevice >= 0 && input->DeviceType(m_iDevice) == type)
        m_iDevice = int16_t(device);
    for (ZActionMapTree* c = m_pFirstChild; c; c = c->m_pNext)
        c->SetDevice(device);
}

int ZActionMapTree::Override(int* device, int* control)
{
    SDepth depth;
    if (depth.TooDeep())
        return 0;
    if (m_nKind == eGet) {
        // The change lands on the referenced binding itself, so every other reader of that binding
        // sees it too.
        ZActionMapTree* target = Target();
        return target ? target->Override(device, control) : 0;
    }
    if (IsControl()) {
        // A null pointer stores -1, which leaves the control unbound.
        m_iDevice = int16_t(device ? *device : -1);
        m_iControl = int16_t(control ? *control : -1);
        m_nFlags |= kFlagOverridden;
        return 1;
    }
    int count = 0;
    for (ZActionMapTree* c = m_pFirstChild; c; c = c->m_pNext)
        count += c->Override(device, control);
    return count;
}

void ZActionMapTree::RevertToDefault()
{
    m_iDevice = m_iDefaultDevice;
    m_iControl = m_iDefaultControl;
    m_nFlags &= uint8_t(~kFlagOverridden);
    for (ZActionMapTree* c = m_pFirstChild; c; c = c->m_pNext)
        c->RevertToDefault();
}

// The nearest flagged node on the way to the root decides. With debug keys on, DebugKeys blocks
// work and ordinary bindings are off; with them off it is the reverse. DebugAlways blocks work in
// both modes, but a disabled manager silences everything.
bool ZActionMapTree::Disabled() const
{
    ZActionManager* manager = Action::instance;
    const bool debugKeys = manager && manager->GetDebugKeys();
    if (manager && !manager->IsEnabled())
        return true;
    for (const ZActionMapTree* n = this; n; n = n->m_pParent) {
        if (n->m_nFlags & kFlagDebugAlways)
            return false;
        if (n->m_nFlags & kFlagDebugKeys)
            return !debugKeys;
    }
    return debugKeys;
}

// Depth first, with a node tested before its children, so the first match in tree order wins when
// a name occurs more than once.
ZActionMapTree* ZActionMapTree::Find(ZActionMapTree* from, const char* name)
{
    if (!from || !name)
        return nullptr;
    if (!std::strcmp(from->m_szName, name))
        return from;
    for (ZActionMapTree* c = from->m_pFirstChild; c; c = c->m_pNext) {
        if (ZActionMapTree* found = Find(c, name))
            return found;
    }
    return nullptr;
}

ZActionMapTree* ZActionMapTree::Target()
{
    // A found target is cached. A name that is still missing is searched for again on each call,
    // so a binding added later is picked up.
    if (!m_pReference && m_szReference[0]) {
        ZActionMapTree* root = this;
        while (root->m_pParent)
            root = root->m_pParent;
        m_pReference = Find(root, m_szReference);
    }
    return m_pReference;
}

bool ZActionMapTree::Digital()
{
    SDepth depth;
    if (depth.TooDeep() || !SysInput::instance || Disabled())
        return false;
    const int32_t now = Now();
    // A last-fired time in the future would hold back edges until the clock caught up with it.
    if (m_lLastFired > now)
        m_lLastFired = 0;  // the clock went back
    const bool fired = EvaluateDigital(now);
    // A firing is recorded after evaluation, as the control tests need the time of the previous
    // one.
    if (fired) {
        m_lLastFired = now;
        m_iActivatedBy = m_iDevice;
    }
    return fired;
}

bool ZActionMapTree::ControlDigital(int32_t now)
{
    ZInputDevice* device = SysInput::instance->GetDevice(m_iDevice);
    // Returns before negation is applied, so a negated control without a device also reads false.
    if (!device || m_iControl < 0)
        return false;
    ZActionManager* manager = Action::instance;
    const int32_t disabledUntil = manager ? manager->GetDisableInputTimers() : 0;
    const int32_t w = Max(now - kTapWindow, disabledUntil);
    // A change counts as new only if it is later than the tap window's start, the end of any input
    // pause and the last firing. If the node last fired at tick 990, a press at 985 cannot fire it
    // again.
    const int32_t m = Max(w, m_lLastFired);
    const bool s = device->DigitalState(m_iControl) != 0;
    // History entry 0 is the latest change, with older changes following. While the control is
    // down, h0 is the press and h1 the release before it; once it is up, h0 is the release and h1
    // the press.
    const int32_t h0 = device->DigitalHist(m_iControl, 0);
    const int32_t h1 = device->DigitalHist(m_iControl, 1);
    const int32_t h2 = device->DigitalHist(m_iControl, 2);
    const int32_t h3 = device->DigitalHist(m_iControl, 3);
    bool g = false;
    switch (m_nKind) {
    case eHold:
    case ePress: g = s; break;
    // Fires on a fresh press. If the control is already up again, press and release must both be
    // new, which catches a tap that fell between two evaluations and ignores the release of one
    // that already fired.
    case eTap: g = s ? h0 > m : (h0 > m && h1 > m); break;
    case eRelease: g = !s && h0 > m; break;
    case eDownEdge: g = s && h0 > m; break;
    case eFastTap: g = !s && h0 > m && h0 - h1 < kTapWindow; break;
    case eDoubleClick: {
        const int32_t u = Max(m_lLastFired, now - kDoubleClickWindow);
        // Two clicks make four changes, and all of them must be later than both the window's start
        // and the last firing.
        g = !s && h0 > u && h1 > u && h2 > u && h3 > u;
        break;
    }
    case eHoldDown:
        // While down, it reads true once the press is older than m. After release, it fires for a
        // long hold that had not fired while down, hence the test of h1 against the last firing.
        g = s ? h0 < m : (h0 - h1 >= kTapWindow && h0 > m && h1 < m && h1 > m_lLastFired);
        break;
    // The two changes before the present press, a click's down and up, must lie within one tap
    // window of it.
    case eClickHold: g = s && h1 > h0 - kTapWindow && h2 > h0 - kTapWindow; break;
    default: break;
    }
    return g != ((m_nFlags & kFlagNegated) != 0);
}

bool ZActionMapTree::EvaluateDigital(int32_t now)
{
    if (IsDigitalControl())
        return ControlDigital(now);
    bool g = false;
    switch (m_nKind) {
    case eGet: {
        ZActionMapTree* target = Target();
        g = target && target->Digital();
        break;
    }
    case eConstant: g = m_fValue != 0.0f; break;
    case eAnd: {
        // An operator without children is false, not vacuously true.
        g = m_pFirstChild != nullptr;
        for (ZActionMapTree* c = m_pFirstChild; c; c = c->m_pNext) {
            if (!c->Digital()) {
                g = false;
                // Children after the first false one are not evaluated, so their last-fired times
                // stay as they were.
                break;
            }
        }
        break;
    }
    case eOr:
        for (ZActionMapTree* c = m_pFirstChild; c; c = c->m_pNext) {
            if (c->Digital()) {
                g = true;
                // A merged pair evaluates both sides even when the first fires, so each side
                // records its own firing.
                if (!(m_nFlags & kFlagMergedPair))
                    break;
            }
        }
        break;
    case eGreater:
    case eLess:
        if (m_pFirstChild && m_pFirstChild->m_pNext) {
            const float a = m_pFirstChild->Analog();
            const float b = m_pFirstChild->m_pNext->Analog();
            g = m_nKind == eGreater ? a > b : a < b;
        }
        break;
    case eSeq: {
        int n = 0;
        for (ZActionMapTree* c = m_pFirstChild; c; c = c->m_pNext) {
            // Called for its side effect: it updates the step's last-fired time, which the tests
            // below compare.
            c->Digital();
            ++n;
        }
        if (n == 0)
            break;
        const ZActionMapTree* first = m_pFirstChild;
        if (n == 1) {
            g = first->m_lLastFired > Max(m_lLastFired, now - kTapWindow);
            break;
        }
        bool rising = true;
        // Strictly rising times are required, so two steps that fire on the same tick do not count
        // as a sequence.
        for (const ZActionMapTree* c = first; c->m_pNext; c = c->m_pNext)
            rising = rising && c->m_pNext->m_lLastFired > c->m_lLastFired;
        // Allows 0.2 seconds a step: three steps give 614 ticks. Testing the first step is enough,
        // as the others fired later.
        const int32_t window = int32_t(double(n) * 0.2 * 1024.0);
        g = rising && first->m_lLastFired > Max(m_lLastFired, now - window);
        break;
    }
    default: break;
    }
    return g != ((m_nFlags & kFlagNegated) != 0);
}

float ZActionMapTree::Analog()
{
    SDepth depth;
    if (depth.TooDeep() || Disabled())
        return 0.0f;
    switch (m_nKind) {
    case eGet:
    case eConstant:
    case eAna:
    case eRel:
    case eAdd:
    case eSub:
    case eMul: {
        const float v = EvaluateAnalog();
        // Negation flips the sign of an analog value, so 0.5 becomes -0.5. The default branch
        // leaves it to Digital(), which has already applied the flag as a logical not.
        return (m_nFlags & kFlagNegated) ? -v : v;
    }
    default: return Digital() ? 1.0f : 0.0f;
    }
}

float ZActionMapTree::EvaluateAnalog()
{
    switch (m_nKind) {
    case eGet: {
        ZActionMapTree* target = Target();
        return target ? target->Analog() : 0.0f;
    }
    case eConstant: return m_fValue;
    case eAna:
    case eRel: {
        ZSysInput* input = SysInput::instance;
        ZInputDevice* device = input ? input->GetDevice(m_iDevice) : nullptr;
        if (!device || m_iControl < 0)
            return 0.0f;
        // The two kinds differ here: eAna reads the control's state, eRel its motion.
        return m_nKind == eAna ? device->AnalogState(m_iControl) : device->AnalogMotion(m_iControl);
    }
    // Analog() sends only add, subtract and multiply this far. Fewer than two operands read as
    // 0.0.
    default: {
        if (!m_pFirstChild || !m_pFirstChild->m_pNext)
            return 0.0f;
        const float a = m_pFirstChild->Analog();
        const float b = m_pFirstChild->m_pNext->Analog();
        return m_nKind == eAdd ? a + b : m_nKind == eSub ? a - b : a * b;
    }
    }
}

// The device's name of this node's control: its system name for digital controls when asked.
static const char* ControlName(const ZActionMapTree& node, bool system)
{
    ZSysInput* input = SysInput::instance;
    ZInputDevice* device = input ? input->GetDevice(node.m_iDevice) : nullptr;
    if (!device || node.m_iControl < 0)
        return "";
    const char* name = nullptr;
    // References and operators match neither branch and give an empty name, as this does not
    // follow them to a control.
    if (node.IsDigitalControl())
        name = system ? device->DigitalSystemName(node.m_iControl) : device->DigitalName(node.m_iControl);
    else if (node.m_nKind == ZActionMapTree::eAna || node.m_nKind == ZActionMapTree::eRel)
        name = device->AnalogName(node.m_iControl);
    return name ? name : "";
}

const char* ZActionMapTree::GetKeyName() const
{
    return ControlName(*this, false);
}

const char* ZActionMapTree::GetSystemKeyName(bool) const
{
    return ControlName(*this, true);
}
