#include "model/ProjectedChargeFields.h"
