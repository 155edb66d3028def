/*
 * Hands the routine to its owner and keeps only the handle.
 */
#include "crosspromo/routine_with_data.h"

#include <utility>

namespace sr {

RoutineWithData::RoutineWithData(Behaviour& owner, Routine routine)
    : coroutine(owner.StartRoutine(std::move(routine))) {}

}  // namespace sr
