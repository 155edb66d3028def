#include "engine/storage/persist.h"

namespace sr {

// Writes are synced to disk by the writers themselves.
void PersistWrites() {}

}  // namespace sr
