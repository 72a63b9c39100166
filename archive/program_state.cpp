/*
 * Defines the shared run state with its starting values.
 */
#include "program_state.h"

bool addAllowed = false;
int viewedArchive = 0;
bool rereadDirectory = false;
