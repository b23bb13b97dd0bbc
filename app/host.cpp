#include "host.h"

namespace host {
int Main(int, char**) {
    return 0;
}
}  // namespace host
