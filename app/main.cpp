// Program entry: the command line, then the application, its main form and the message loop,
// a frame at a time. Help, the version and a command line not understood are answered before
// anything else: no log, no window, no sound.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_form.h"
#include "app/verify.h"
#include "platform/files.h"
#include "platform/window_loop.h"

int main(int argc, char** argv) {
  const TCommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (const auto answer = AnswerWithoutPlaying(commandLine)) {
    std::fputs(answer->Out.c_str(), stdout);
    std::fputs(answer->Err.c_str(), stderr);
    return answer->ExitStatus;
  }
  if (commandLine.Run == TCommandLineRun::Verify) {
    const TCommandLineAnswer report = VerifyRecording(commandLine.VerifyFile);
    std::fputs(report.Out.c_str(), stdout);
    std::fputs(report.Err.c_str(), stderr);
    return report.ExitStatus;
  }

  TApplication application;
  application.Title = "Vorlix";

  Tfmain form(application, ProgramFolder());
  form.KeepsSettings = true;
  form.RecordsGames = true;
  form.FormCreate(commandLine);

  try {
    while (form.Frame()) form.Idle();
  } catch (const std::exception& e) {
    form.EndThroughError(e.what());
    return kExitStartFailed;
  }
  return form.StartFailed() ? kExitStartFailed : kExitSuccess;
}
