// The debug actions of the link objects (always live). Nothing reads them yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds LinkObjectBinding(Action::eBindsLinkedObjects,
    "DebugAlways={spawn=tap(gc,triangle);variant_up=tap(gc,up);variant_down=tap(gc,down);};");

}  // namespace
