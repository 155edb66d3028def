#include "vehicles/auto_drive.h"

// Data only: the route's points are scene data.
