#include "facade/XYPlaneProjectionBuilder.h"
