#include "gameplay/lap_trigger_script.h"

// Data only: the lap trackers and the AI drivers follow the chain.
