#pragma once
// Which placement a ChartBoostGeneric component is.

namespace sr {

enum class CallType { MainMenu = 0, Selection = 1, Pause = 2, GameEnd = 3 };

}  // namespace sr
