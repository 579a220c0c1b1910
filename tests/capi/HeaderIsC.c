/* Compiled as C99 with warnings as errors: the interface header must stay plain C. */
#include "wrappers/capi/velora_capi.h"

int velora_capi_header_is_c(void);

int velora_capi_header_is_c(void) {
    velora_vec2 v = {1.0, 2.0};
    velora_vec3 w = {1.0, 2.0, 3.0};
    velora_api* api = NULL;
    velora_status status = VELORA_OK;
    velora_version_info version = {VELORA_VERSION_MAJOR, VELORA_VERSION_MINOR, VELORA_VERSION_PATCH, VELORA_ABI_VERSION,
                                   "0.1.0"};
    (void)api;
    (void)version;
    return (int)(v.x + w.z) + status;
}
