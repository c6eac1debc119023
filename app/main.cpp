// Program entry: the application, its main form and the message loop.
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/files.h"
#include "platform/window_loop.h"

int main(int argc, char** argv) {
  TApplication application;
  application.Title = "Vorlix";

  Tfmain form(application, ProgramFolder());
  form.FormCreate(std::vector<std::string>(argv, argv + argc));

  TFormEvents events = form.Events();
  application.Run(form.PDraw, form.PTimer, events);
  return 0;
}
