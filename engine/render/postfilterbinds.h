// The post-filter editor's debug action handles: the menu moves and the four view toggles.
#pragma once

namespace Action {
class ZHandle;
}

constexpr int kPostFilterDebugHandles = 15;

// Handle i (0-14), null past them.
Action::ZHandle* PostFilterDebugHandle(int i);
