// The last resort for an exception nobody catches: libstdc++'s verbose handler would print
// to a console this program lacks and bring the demangler into the executable.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
