// The action that skips a movie: registered at start-up and added again whenever a movie starts.
#include "engine/sound/videoplayer.h"
#include "host/input/actionmanager.h"

const char kVideoPlayerBindings[] = "Video={DropVideo=|hold(gc,cross) hold(gc,start);};";

namespace {

Action::ZStaticBinds MovieBinding(Action::eBindsVideoPlayer, kVideoPlayerBindings);

}  // namespace
