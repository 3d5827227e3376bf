// ZScriptCComponent: the group-0 engine component of the script host. While it exists the
// built-in script message tables are installed, so every scene registers the script-defined
// message names with their fixed ids.
#pragma once

#include "engine/foundation/component.h"

class ZScriptCComponent
    : public ZComponentSingleton<ZComponent<ZRuntimeComponentBase, ZRuntimeComponentDescription>, ZRuntimeComponentBase> {
public:
    ZScriptCComponent();
    ~ZScriptCComponent() override;
};
