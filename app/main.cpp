// Program entry: the application, its main form and the message loop, a frame at a time.
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/files.h"
#include "platform/window_loop.h"

int main(int argc, char** argv) {
  TApplication application;
  application.Title = "Vorlix";

  Tfmain form(application, ProgramFolder());
  form.KeepsSettings = true;
  form.FormCreate(std::vector<std::string>(argv, argv + argc));

  while (form.Frame()) form.Idle();
  return 0;
}
