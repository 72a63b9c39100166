// --export-png: every picture entry as 8-bit indexed PNG files.
#include "batch_run.h"

int exportPictures(const BatchRequest&, MixArchive&, RunInputs&) {
    batchMessage("--export-png is not there yet");
    return 1;
}
