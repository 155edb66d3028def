#include "gameplay/track_info.h"

// Data only: the lap trackers and the AI drivers read the field.
