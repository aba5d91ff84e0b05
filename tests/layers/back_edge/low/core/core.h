// A subfolder is a layer of its own, below its folder: reaching the folder beside it by a
// relative include is a back-edge as much as one written from the top.
#pragma once

#include "../low.h"
