// A lower layer reaching up: the include check must refuse this file.
#pragma once

#include "high/high.h"
