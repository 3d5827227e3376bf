// The action that skips a movie. The movie event that reads it is not here yet.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds MovieBinding(Action::eBindsVideoPlayer,
    "Video={DropVideo=|hold(gc,cross) hold(gc,start);};");

}  // namespace
