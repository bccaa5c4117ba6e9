#pragma once
// viewkit: the maker's dialog base (CMyDialog).

#include "outside/viewkit/MyDialog.h"
