// The video buffer, below the console and the runtime that both use it.
#include "platform/video_buffer.h"

namespace platform {

ScreenImage videoBuffer;

}  // namespace platform
