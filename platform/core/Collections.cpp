/*
 * Throws the shared out-of-range error for the collection templates' failed checks.
 */
#include "platform/core/Collections.h"

#include <stdexcept>

namespace platform {

void ThrowCollectionIndex() {
    throw std::out_of_range("collection index or position out of range");
}

}  // namespace platform
