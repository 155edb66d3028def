#include "gameplay/turn_angle_trigger.h"

// Data only: the drivers' controllers read the fields.
