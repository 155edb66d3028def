/*
 * Opens one further level for each damaged one reached.
 */
#include "gameplay/career_progress.h"

#include <cstddef>

namespace sr {

int CareerProgress::OpenUpTo(int progress, const std::vector<bool>& damaged) {
  int open = progress;
  // `open` grows while looping: progress 1 with levels 1 and 2 damaged gives 3.
  for (int k = 0; k <= open && k < int(damaged.size()); ++k)
    if (damaged[std::size_t(k)]) ++open;
  return open;
}

}  // namespace sr
