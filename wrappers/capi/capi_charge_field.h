#pragma once

// Internal to the C interface: the charge handle, shared by the source files that reach into it.

#include "model/ChargeField.h"

struct velora_charge_field {
    Velora::ChargeField impl;
};
