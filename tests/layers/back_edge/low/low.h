// A lower layer reaching up: the include check must refuse this file. Its own subfolder's
// header, named without the folder, is a layer below it and allowed.
#pragma once

#include "core/core.h"
#include "high/high.h"
