/*
 * Turns one switch letter into changes of the global settings; lower-case letters match nothing,
 * so the caller must upper-case first.
 */
#include "switches.h"

#include "mix.h"
#include "settings.h"

bool applyCommonSwitch(char letter) {
    switch (letter) {
    case 'F': checkFileSize = false; return true;
    case 'L':
        settings.hiResAvailable = false;
        settings.lowResForced = true;
        return true;
    case 'P':
        settings.singlePageVesa = true;
        settings.singlePageForced = true;
        return true;
    default: return false;
    }
}
