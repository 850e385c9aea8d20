/*
 * Turns the main window's button clicks into calls on the game, handing it this form's own canvas
 * and edit box rather than going through the global Form1, so the handlers also serve a TForm1
 * held elsewhere.
 */
#include "app/form1.h"

#include "app/form1_layout.h"
#include "game/play.h"

TForm1* Form1 = nullptr;

std::string_view TForm1::StoredLayout() const {
  return app::kForm1Layout;
}

// A control or click handler added to the class needs its own line here to be published under its
// name.
void TForm1::Publish(gui::Published& published) {
  published.Component("Button1", Button1);
  published.Component("Button2", Button2);
  published.Component("Button3", Button3);
  published.Component("Button4", Button4);
  published.Component("Button5", Button5);
  published.Component("Edit1", Edit1);
  published.Method("Button1Click", &TForm1::Button1Click);
  published.Method("Button2Click", &TForm1::Button2Click);
  published.Method("Button3Click", &TForm1::Button3Click);
  published.Method("Button4Click", &TForm1::Button4Click);
  published.Method("Button5Click", &TForm1::Button5Click);
}

void TForm1::Button1Click(gui::TObject*) {
  game::StartGame(*this, TickCount());
}
// Buttons 2 to 5 step up, left, right and down, in that order.
void TForm1::Button2Click(gui::TObject*) {
  game::Step(game::Direction::Up, Canvas, *Edit1);
}
void TForm1::Button3Click(gui::TObject*) {
  game::Step(game::Direction::Left, Canvas, *Edit1);
}
void TForm1::Button4Click(gui::TObject*) {
  game::Step(game::Direction::Right, Canvas, *Edit1);
}
void TForm1::Button5Click(gui::TObject*) {
  game::Step(game::Direction::Down, Canvas, *Edit1);
}
