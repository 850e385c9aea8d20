// For an exception nobody catches: libstdc++'s verbose handler would bring in the demangler.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
