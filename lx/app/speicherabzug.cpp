#include "app/speicherabzug.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace lx {

void verbieteSpeicherabzug() {
  const rlimit keiner{0, 0};
  ::setrlimit(RLIMIT_CORE, &keiner);
  // The limit alone does not stop a core_pattern that pipes the dump to a collector program.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace lx
