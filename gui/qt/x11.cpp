#include "gui/qt/x11.h"

#include <xcb/xcb.h>
#include <zlib.h>

#include <QGuiApplication>
#include <QResource>
#include <QWidget>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace gui::qt {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The X connection, where Qt runs on X11; otherwise null.
xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The atom named `name`, or XCB_ATOM_NONE where the server has none (`onlyIfExists`) or fails.
xcb_atom_t Atom(xcb_connection_t* c, std::string_view name, bool onlyIfExists) {
  const Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, onlyIfExists, name.size(), name.data()), nullptr),
      &std::free);
  return atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool WindowsAreManaged() {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return true;
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK", true);
  if (check == XCB_ATOM_NONE) return false;
  const auto named = [&](xcb_window_t on) -> xcb_window_t {
    xcb_generic_error_t* error = nullptr;  // taken here, so that Qt's loop never sees it
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, check, XCB_ATOM_WINDOW, 0, 1), &error),
        &std::free);
    std::free(error);
    if (reply == nullptr || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4) {
      return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  };
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
    const xcb_window_t wm = named(it.data->root);
    if (wm != XCB_WINDOW_NONE && named(wm) == wm) return true;
  }
  return false;
}

void GiveProgramIcon(QWidget& window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return;
  // rcc's zlib form: the length unpacked (4 bytes, big-endian), then a zlib stream.
  const QResource icon(QStringLiteral(":/MAINICON/window-icon.argb"));
  if (!icon.isValid() || icon.compressionAlgorithm() != QResource::ZlibCompression ||
      icon.size() <= 4) {
    return;
  }
  const xcb_atom_t atom = Atom(c, "_NET_WM_ICON", false);
  if (atom == XCB_ATOM_NONE) return;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return;
  zs.next_in = const_cast<Bytef*>(icon.data() + 4);  // zlib's API is not const
  zs.avail_in = static_cast<uInt>(icon.size() - 4);
  // Unpacked a piece at a time and sent as it comes, so that no copy of it is kept.
  std::array<std::uint32_t, 1024> piece;
  auto* bytes = reinterpret_cast<Bytef*>(piece.data());
  std::size_t held = 0;  // bytes of `piece` not sent yet
  std::uint8_t mode = XCB_PROP_MODE_REPLACE;
  int status = Z_OK;
  while (status == Z_OK) {
    zs.next_out = bytes + held;
    zs.avail_out = static_cast<uInt>(sizeof piece - held);
    status = inflate(&zs, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    held = sizeof piece - zs.avail_out;
    const std::size_t whole = held / 4;
    // The data is little-endian; a format-32 property is sent in the client's own order.
    if constexpr (std::endian::native == std::endian::big) {
      for (std::size_t i = 0; i < whole; ++i) {
        const std::uint32_t v = piece[i];
        piece[i] = (v >> 24) | ((v >> 8) & 0xFF00U) | ((v << 8) & 0xFF0000U) | (v << 24);
      }
    }
    if (whole > 0) {
      xcb_change_property(c, mode, static_cast<xcb_window_t>(window.winId()), atom,
                          XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(whole), piece.data());
      mode = XCB_PROP_MODE_APPEND;
    }
    held -= whole * 4;
    std::memmove(bytes, bytes + whole * 4, held);
  }
  inflateEnd(&zs);
}

}  // namespace gui::qt
