/*
 * Sets both application options before Initialize, then creates the window and runs it.
 */
#include "app/form1.h"
#include "gui/application.h"

int main() {
  gui::RequireDerivedFormResource = true;
  gui::Application.Scaled = true;
  gui::Application.Initialize();
  gui::Application.CreateForm(Form1);
  gui::Application.Run();
  return gui::Application.ExitCode();
}
