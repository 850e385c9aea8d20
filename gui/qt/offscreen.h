#pragma once

#include <filesystem>
#include <string>

namespace gui::qt {

// A private runtime folder for this process (XDG_RUNTIME_DIR, which quiets Qt), while it lasts.
class RuntimeFolder {
 public:
  RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;
  ~RuntimeFolder();

  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Qt's offscreen platform with one 1920 x 1080 screen at `ppi`: made before the QApplication.
class OffscreenScreen {
 public:
  explicit OffscreenScreen(const std::string& ppi);

 private:
  RuntimeFolder runtime_;
};

}  // namespace gui::qt
