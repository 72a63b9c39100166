/*
 * Defines the one shared settings object, which starts with its member defaults.
 */
#include "settings.h"

Settings settings;
