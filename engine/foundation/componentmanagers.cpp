// Registrations of the three group managers. Every component of a group depends on its
// manager, so the manager is created first and destroyed last.
#include "engine/foundation/componentlist.h"

namespace {

ZComponentRegistration<ZComponentManager<ZStandardComponentBase>, ZStandardComponentBase, ZRuntimeComponentDescription>
    s_StandardManager(ZStandardComponentBase::ComponentId(), "", true);
ZComponentRegistration<ZComponentManager<ZRuntimeComponentBase>, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_RuntimeManager(ZRuntimeComponentBase::ComponentId(), "", true);
ZComponentRegistration<ZComponentManager<ZGlobalComponentBase>, ZGlobalComponentBase, ZGlobalComponentDescription>
    s_GlobalManager(ZGlobalComponentBase::ComponentId(), "", true);

}  // namespace
