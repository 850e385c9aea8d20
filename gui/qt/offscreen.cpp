/*
 * Prepares the environment for running Qt without a real display: a per-process folder holds a
 * screen description, and environment variables point Qt to both.
 */
#include "gui/qt/offscreen.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace gui::qt {

RuntimeFolder::RuntimeFolder()
    : dir_(std::filesystem::temp_directory_path() /
           ("gridcollect-test-" + std::to_string(::getpid()))) {
  std::filesystem::create_directories(dir_);
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
}

RuntimeFolder::~RuntimeFolder() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ignored);
}

OffscreenScreen::OffscreenScreen(const std::string& ppi) {
  const auto config = runtime_.Path() / "screen.json";
  // ppi goes in unquoted, so it must be a JSON number. The temporary stream is flushed and closed
  // when this statement ends.
  std::ofstream(config) << R"({"screens":[{"name":"S","x":0,"y":0,"width":1920,"height":1080,)"
                        << R"("logicalDpi":)" << ppi << R"(,"logicalBaseDpi":96,"dpr":1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

}  // namespace gui::qt
