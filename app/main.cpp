// Program entry: the command line, then the application, its main form and the message loop,
// a frame at a time. Help, the version and a command line not understood are answered before
// anything else: no log, no window, no sound.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_form.h"
#include "app/verify.h"
#include "platform/files.h"
#include "platform/frame_loop.h"
#include "platform/window_loop.h"

namespace {

// The running program: the application and its main form. A browser runs the frames after
// main has returned, so this lives as long as the frames do, not on main's stack.
struct TProgram {
  TApplication Application;
  Tfmain Form;
  bool EndedThroughError = false;

  TProgram() : Form(Application, ProgramFolder()) {}

  bool Frame() {
    try {
      return Form.Frame();
    } catch (const std::exception& e) {
      Form.EndThroughError(e.what());
      EndedThroughError = true;
      return false;
    }
  }
  int ExitStatus() const { return EndedThroughError || Form.StartFailed() ? kExitStartFailed : kExitSuccess; }
};

}  // namespace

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

  auto program = std::make_shared<TProgram>();
  program->Application.Title = "Vorlix";
  program->Form.KeepsSettings = true;
  program->Form.RecordsGames = true;
  program->Form.FormCreate(commandLine);

  return RunFrames([program] { return program->Frame(); }, [program] { program->Form.Idle(); },
                   [program] { return program->ExitStatus(); });
}
