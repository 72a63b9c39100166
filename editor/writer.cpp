/*
 * Copies the section index, then selection-sorts the copy in place.
 */
#include "writer.h"

namespace editor {

void OrderOffsets(const long* index, long* ordered) {
    for (int k = 0; k < NUMSECTIONS; ++k) ordered[k] = index[k];
    // Each pass settles slot i for good: 30, 10, 20 becomes 10, 30, 20 after the first.
    for (int i = 0; i < NUMSECTIONS - 1; ++i) {
        int smallest = i;
        for (int k = i + 1; k < NUMSECTIONS; ++k)
            if (ordered[k] < ordered[smallest]) smallest = k;
        long swap = ordered[i];
        ordered[i] = ordered[smallest];
        ordered[smallest] = swap;
    }
}

}  // namespace editor
