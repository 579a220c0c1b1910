/* A C user of the installed package: the header by its layout path, the shared library by its
 * target. */
#include <stdio.h>

#include "wrappers/capi/velora_capi.h"

int main(void) {
    velora_api* api = NULL;
    double intensity = 0.0;
    size_t length = 0;
    const velora_vec2* electric = NULL;
    int ok = velora_api_create(&api) == VELORA_OK &&
             velora_api_set_wave_data(api, 1.0, 1.0, 1.0) == VELORA_OK &&
             velora_api_get_intensity(api, 3.0, 0.0, 4.0, &intensity) == VELORA_OK &&
             velora_api_set_up_xy_plane(api, 3.0, 0.1) == VELORA_OK &&
             velora_api_calculate_phase_surface(api, 5.0) == VELORA_OK &&
             velora_api_calculate_field_amplitudes(api, 2, 4) == VELORA_OK &&
             velora_api_xz_plane_electric_amplitudes(api, &electric, &length) == VELORA_OK;
    /* sin²θ / (2·r²) with r = 5 and sin θ = 3/5; four quadrants of three line points. */
    ok = ok && intensity > 0.0071999 && intensity < 0.0072001 && length == 12;
    velora_api_destroy(api);

    /* An error is a status and a message, never a crash. */
    ok = ok && velora_api_get_intensity(NULL, 0.0, 0.0, 0.0, &intensity) == VELORA_ERROR_INVALID_ARGUMENT &&
         velora_last_error_message()[0] != '\0';

    puts(ok ? "installed C library works" : "wrong results");
    return ok ? 0 : 1;
}
