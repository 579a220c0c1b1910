#include "facade/PolarPlot.h"
