// The Windows executable's handler for an exception nobody catches (the application object
// catches every one a handler throws, so this is the last resort). It replaces libstdc++'s
// verbose handler, which prints the exception's demangled type to a console this program
// does not have and brings the whole demangler into the executable.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
