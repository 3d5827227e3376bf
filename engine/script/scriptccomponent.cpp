/*
 * Ties the script message tables to the component's lifetime: the constructor installs them, the
 * destructor removes them, and a static registration makes the component known by name.
 */
#include "engine/script/scriptccomponent.h"

#include "engine/foundation/componentlist.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"

ZScriptCComponent::ZScriptCComponent()
{
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
}

ZScriptCComponent::~ZScriptCComponent()
{
    ScriptEngine::DestroyScriptMessages();
}

namespace {

ZComponentRegistration<ZScriptCComponent, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_Registration("ZScriptCComponent");

}  // namespace
