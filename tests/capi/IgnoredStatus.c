/* Must not compile cleanly: it ignores a status. Only the compiler checks in CMakeLists.txt read it,
 * as C and as C++, and expect the unused-result warning. */
#include "wrappers/capi/velora_capi.h"

void ignore_a_status(void);

void ignore_a_status(void) {
    velora_api_create(NULL);
}
