// Everything of the emulated PC in one include.
#pragma once

#include "pc/dos.h"
#include "pc/fonts.h"
#include "pc/keyboard.h"
#include "pc/kit.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/timer.h"
#include "pc/vesa.h"
#include "pc/video.h"
#include "pc/xms.h"
