// The picture viewers: palettes (P), CPS pictures (C), TMP templates (T),
// SHP shape sets (S), WSA animations (W) and scenario maps (M).
#pragma once

#include "viewers/viewer.h"

char ViewPalette(const ViewRequest& request);
char ViewCps(const ViewRequest& request);
char ViewTmp(const ViewRequest& request);
char ViewShp(const ViewRequest& request);
char ViewWsa(const ViewRequest& request);
char ViewMap(const ViewRequest& request);
