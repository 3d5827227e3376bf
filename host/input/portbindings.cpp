/*
 * Loads key bindings from a file, adds built-in blocks to them and edits binding trees.
 * PortMergeGameplayBinding lets an old keyboard or mouse binding and a new pad binding live side
 * by side, by joining them under one "or" node and moving the pad buttons up by 16. The remaining
 * functions walk such trees depth first, parent before children, to find, test or unbind a
 * control.
 */
#include "host/input/portbindings.h"

#include "engine/foundation/inifile.h"
#include "host/input/actionmanager.h"
#include "host/input/sysinput.h"

#include <cstdio>
#include <cstring>

uint8_t g_bPortLoadingDiscBindings = 0;

namespace {

constexpr int kSecondButtonSet = 16;

const char kStickMoves[] =
    "TKControl={MoveHor=+ - get(MoveRight) get(MoveLeft) ana(gc,leftx);MoveVer=+ - get(MoveUp) "
    "get(MoveDown) ~ana(gc,lefty);ZW_CANCEL=|hold(kb,esc) fasttap(gc,triangle);};";
const char kWindowCancel[] = "ZWINDOWSKEYS_1={ZW_CANCEL=|hold(kb,esc) release(gc,triangle);};";
const char kStatistics[] =
    "StatLeft=+ - hold(kb,d) hold(kb,a) ana(gc,rightx);StatUp=+ - hold(kb,s) hold(kb,w) "
    "ana(gc,righty);StatIn=|tap(ms,wheelup) tap(gc,up);StatOut=|tap(ms,wheeldown) tap(gc,down);"
    "StatInA=+ - hold(kb,down) hold(kb,up) ana(gc,lefty);StatContinue=|tap(kb,return) "
    "|tap(kb,numenter) |tap(kb,spc) tap(gc,cross);";

// The tree must not be null; the merge checks both of its trees before calling.
bool TreeHasDigitalDevice(const ZActionMapTree* tree, int device)
{
    if (tree->IsDigitalControl() && tree->m_iDevice == device)
        return true;
    for (const ZActionMapTree* c = tree->m_pFirstChild; c; c = c->m_pNext) {
        if (TreeHasDigitalDevice(c, device))
            return true;
    }
    return false;
}

void TreeOffsetButtons(ZActionMapTree* tree, int device)
{
    // Button 4 becomes 20, and the default moves with it. Controls below 0 are unbound and stay
    // so. Run it only once on a tree, as a second run would add 16 again.
    if (tree->IsDigitalControl() && tree->m_iDevice == device && tree->m_iControl >= 0) {
        tree->m_iControl = int16_t(tree->m_iControl + kSecondButtonSet);
        tree->m_iDefaultControl = tree->m_iControl;
    }
    for (ZActionMapTree* c = tree->m_pFirstChild; c; c = c->m_pNext)
        TreeOffsetButtons(c, device);
}

void AddFormatted(ZActionManager* manager, const char* block)
{
    // A longer block would be cut off silently by snprintf, so kStatistics plus the block name has
    // to stay under 512 bytes.
    char text[512];
    std::snprintf(text, sizeof text, "%s={%s};", block, kStatistics);
    manager->AddBindings(text);
}

}  // namespace

bool ZActionManager::LoadBindings(const char* file)
{
    char* text = nullptr;
    const int32_t length = LoadConfigFile(file, &text);
    // The length must leave room for the terminator written below.
    if (length < 0 || !text || length >= kIniFileCapacity)
        return false;
    text[length] = '\0';
    // The flag covers only the file's own text; it is down again before the built-in blocks are
    // added.
    g_bPortLoadingDiscBindings = 1;
    AddBindings(text);
    g_bPortLoadingDiscBindings = 0;
    AddBindings(kStickMoves);
    AddFormatted(this, "TKControl");
    AddBindings(kWindowCancel);
    AddFormatted(this, "StatisticsTestActions");
    return true;
}

bool PortMergeGameplayBinding(ZActionManager* manager, ZActionMapTree* old, ZActionMapTree*& expression)
{
    ZSysInput* input = SysInput::instance;
    // strcmp is non-zero for any other block, so only "TKControl" merges. A false result leaves
    // both trees as they were.
    if (!input || !manager || !old || !expression || std::strcmp(manager->m_pCurrent->m_szName, "TKControl"))
        return false;
    const int g = input->GetPrimaryDevice(SysInput::eGameController);
    const int k = input->GetPrimaryDevice(SysInput::eKeyboard);
    const int m = input->GetPrimaryDevice(SysInput::eMouse);
    if (g < 0 || k < 0 || m < 0 || !TreeHasDigitalDevice(expression, g) ||
        !(TreeHasDigitalDevice(old, k) || TreeHasDigitalDevice(old, m)))
        return false;
    ZActionMapTree* pair = old;
    // An already merged pair keeps its first child and has its second, the earlier pad binding,
    // replaced, so repeated merges do not pile up.
    if (old->m_nFlags & ZActionMapTree::kFlagMergedPair) {
        if (ZActionMapTree* previous = old->m_pFirstChild ? old->m_pFirstChild->m_pNext : nullptr) {
            previous->RemoveFromTree();
            manager->DeleteTree(previous);
        }
    } else {
        pair = manager->AllocMap();
        if (!pair)
            return false;
        pair->Init(ZTokenStream::eOr);
        pair->m_nFlags |= ZActionMapTree::kFlagMergedPair;
        pair->AddChild(old);
    }
    // Done only now, after the last early return, and only on the new expression: the old tree may
    // hold buttons that were already moved.
    TreeOffsetButtons(expression, g);
    pair->AddChild(expression);
    expression = pair;
    return true;
}

bool PortTreeFindDigitalControl(const ZActionMapTree* tree, int device, int* control)
{
    if (!tree)
        return false;
    if (tree->IsDigitalControl() && tree->m_iDevice == device && tree->m_iControl >= 0) {
        if (control)
            *control = tree->m_iControl;
        return true;
    }
    for (const ZActionMapTree* c = tree->m_pFirstChild; c; c = c->m_pNext) {
        if (PortTreeFindDigitalControl(c, device, control))
            return true;
    }
    return false;
}

bool PortTreeUsesControl(const ZActionMapTree* tree, int device, int control)
{
    if (!tree)
        return false;
    if (tree->IsDigitalControl() && tree->m_iDevice == device && tree->m_iControl == control)
        return true;
    for (const ZActionMapTree* c = tree->m_pFirstChild; c; c = c->m_pNext) {
        if (PortTreeUsesControl(c, device, control))
            return true;
    }
    return false;
}

int PortTreeUnbindControl(ZActionMapTree* tree, int device, int control)
{
    if (!tree)
        return 0;
    int count = 0;
    if (tree->IsDigitalControl() && tree->m_iDevice == device && tree->m_iControl == control) {
        // The node stays in the tree so the expression keeps its shape; -1 in both fields unbinds
        // it.
        tree->m_iDevice = -1;
        tree->m_iControl = -1;
        tree->m_nFlags |= ZActionMapTree::kFlagOverridden;
        count = 1;
    }
    for (ZActionMapTree* c = tree->m_pFirstChild; c; c = c->m_pNext)
        count += PortTreeUnbindControl(c, device, control);
    return count;
}

int PortUnbindButton(const char* action, int device, int control)
{
    ZActionManager* manager = Action::instance;
    return manager && action ? PortTreeUnbindControl(manager->GetMapping(action), device, control) : 0;
}
