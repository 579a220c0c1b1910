#include "facade/VeloraAPI.h"
