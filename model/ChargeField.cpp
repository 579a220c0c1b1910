#include "model/ChargeField.h"
