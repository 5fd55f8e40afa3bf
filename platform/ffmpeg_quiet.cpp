/*
 * Silences libavutil's logging for the whole process through its global level.
 */
#include "platform/ffmpeg_quiet.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform {

void quietMediaLibraryLog() { av_log_set_level(AV_LOG_QUIET); }

} // namespace platform
