// Ordering of the section index into file order.
#pragma once

#include "defns.h"

namespace editor {

// ordered_ofs becomes offsets sorted ascending (absent sections, -1, first).
void OrderOffsets(const long* offsets, long* ordered_ofs);

}  // namespace editor
