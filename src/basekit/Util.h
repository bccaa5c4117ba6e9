#pragma once
// The util:: helpers of the base library in one include: text and code pages, paths, dates,
// comparisons, background sound and the minimal ini parser.

#include "src/basekit/DateUtil.h"
#include "src/basekit/IniFileParser.h"
#include "src/basekit/MiscUtil.h"
#include "src/basekit/PathUtil.h"
#include "src/basekit/TextUtil.h"
