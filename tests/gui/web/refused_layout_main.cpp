// The main window with a stored layout that is refused (its start button has no caption),
// started as the program starts, for the page test that sees the refusal shown in the page.
#include <string>

#include "app/form1.h"
#include "app/form1_layout.h"
#include "gui/application.h"

namespace {

class TRefusedForm1 : public TForm1 {
 public:
  TRefusedForm1() {
    const std::string caption = R"("Caption": "start", )";
    layout_.erase(layout_.find(caption), caption.size());
  }
  std::string_view StoredLayout() const override { return layout_; }

 private:
  std::string layout_{app::kForm1Layout};
};

TRefusedForm1* Refused = nullptr;

}  // namespace

int main() {
  gui::RequireDerivedFormResource = true;
  gui::Application.Scaled = true;
  gui::Application.Initialize();
  gui::Application.CreateForm(Refused);
  gui::Application.Run();
  return gui::Application.ExitCode();
}
