// The plain Qt program the start-up benchmark starts beside gridcollect.
#include <QApplication>

#include "bench/qt/plain_game.h"

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  PlainGame game;
  return QApplication::exec();
}
