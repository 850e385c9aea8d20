/*
 * Declares the main window's class, whose control pointers start out null and which offers its
 * controls and click handlers by name through Publish.
 */
#pragma once

#include <string_view>

#include "gui/form.h"
#include "gui/published.h"

// The main window: five buttons and the tally's edit box, built from form1.json.
class TForm1 : public gui::TForm {
 public:
  gui::TButton* Button1 = nullptr;
  gui::TButton* Button2 = nullptr;
  gui::TButton* Button3 = nullptr;
  gui::TButton* Button4 = nullptr;
  gui::TButton* Button5 = nullptr;
  // The four step handlers dereference this, so it has to be set before one of them runs.
  gui::TEdit* Edit1 = nullptr;

  void Button1Click(gui::TObject* Sender);
  void Button2Click(gui::TObject* Sender);
  void Button3Click(gui::TObject* Sender);
  void Button4Click(gui::TObject* Sender);
  void Button5Click(gui::TObject* Sender);

  std::string_view ClassName() const override { return "TForm1"; }
  std::string_view StoredLayout() const override;
  void Publish(gui::Published& published) override;
};

extern TForm1* Form1;
