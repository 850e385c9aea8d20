// libFuzzer target: any bytes as the main window's stored layout, read, bound and built on
// the recording widget set at 144 pixels per inch, then every button clicked. A refusal is
// an answer; a crash, a hang, a leak or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/form1.h"
#include "gui/application.h"
#include "gui/recording/recording_widgetset.h"

namespace {

class TFuzzedForm1 : public TForm1 {
 public:
  static inline std::string_view layout;
  std::string_view StoredLayout() const override { return layout; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzedForm1::layout = {reinterpret_cast<const char*>(data), size};
  auto owned = std::make_unique<gui::RecordingWidgetSet>();
  gui::RecordingWidgetSet& widgets = *owned;
  widgets.ppi = 144;
  gui::RequireDerivedFormResource = true;
  gui::TApplication app;
  app.Scaled = true;
  app.Initialize(std::move(owned));
  TFuzzedForm1* form = nullptr;
  app.CreateForm(form);
  if (form != nullptr) {
    for (gui::TButton* b :
         {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5}) {
      widgets.Click(b->WidgetHandle());
    }
  }
  return 0;
}
