// The pad binding file and its merge with the keyboard and mouse defaults of the player's block
// TKControl, and the small tree functions the button configuration and the prompts use.
#pragma once

#include <cstdint>

class ZActionManager;
class ZActionMapTree;

// 1 only while LoadBindings parses the pad binding file.
extern uint8_t g_bPortLoadingDiscBindings;

// Called when an assignment of the pad binding file replaces `old`: inside TKControl, a pad
// binding that replaces a keyboard or mouse default is paired with it (the pad part reading the
// controller's second set of buttons, which the player's own keys never press) instead of
// replacing it. False leaves `old` to the caller; true replaces `expression` with the pair.
bool PortMergeGameplayBinding(ZActionManager* manager, ZActionMapTree* old, ZActionMapTree*& expression);
// The first digital control node on the device with a control; its control into `control`.
bool PortTreeFindDigitalControl(const ZActionMapTree* tree, int device, int* control);
bool PortTreeUsesControl(const ZActionMapTree* tree, int device, int control);
// Every digital control node on (device, control) reads nothing from now on (device and
// control -1, marked overridden); the count of them.
int PortTreeUnbindControl(ZActionMapTree* tree, int device, int control);
// The profile's unbinding of a control: every digital control node of the action on (device,
// control) reads nothing from now on; the count of them (0 without the action).
int PortUnbindButton(const char* action, int device, int control);
