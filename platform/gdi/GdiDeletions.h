#pragma once
// How many objects the GDI object table has deleted so far: a context that remembers objects it
// used lately knows they are all still alive while the count has not moved since it looked them
// up, and asks the table again only when it has.

#include <cstdint>

namespace platform::gdi {

uint64_t DeletionCount();

}  // namespace platform::gdi
