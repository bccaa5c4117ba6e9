#pragma once
// The pane as the controller sees it is the pane itself.
#include "src/periodchart/HisChartModule.h"
