#pragma once
// The program's window-and-component runtime: what the program's code calls.
#include "runtime/hotkeys.h"
#include "runtime/program.h"
#include "runtime/screen.h"
#include "runtime/single_instance.h"
#include "runtime/special_folders.h"
#include "runtime/templates.h"
#include "runtime/window.h"
#include "runtime/window_walk.h"
