// The upper layer of the back-edge fixture; including the lower one is allowed.
#pragma once

#include "low/low.h"
