// Start-up to the first presented frame: the whole of FormCreate (files checked, device up,
// every texture loaded, the game font read, the two system fonts built and the sounds read),
// then one pass
// of the timer drawing the main menu, then the close. The goal is well under 300 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/main_form.h"
#include "platform/files.h"
#include "platform/window_loop.h"
#include "tests/build_paths.h"

namespace {

// The build's program folder: the one that holds the generated img/.
std::string BuildProgramFolder() {
  std::string img = ImgDir();
  return img.substr(0, img.size() - 3);  // drop "img", keep the separator
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string folder = BuildProgramFolder();
  if (!FileExists(folder + "img/tex0.tga") || !FileExists(folder + "img/tahoma.gft")) {
    state.SkipWithError("img/ has not been generated");
    return;
  }
  // Sound starts too, into SDL's silent dummy device: the files are read and the device opened.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    TApplication application;
    Tfmain form(application, folder, true);
    form.FormCreate({folder + "vorlix"});
    TFormEvents events = form.Events();
    application.Step(form.PDraw, form.PTimer, events);
    if (form.FrameCount != 1 || application.Terminated()) {
      state.SkipWithError("start-up did not reach its first frame");
      break;
    }
    state.PauseTiming();
    bool canClose = true;
    form.FormCloseQuery(canClose);
    form.FormClose();
    state.ResumeTiming();
  }
  state.SetLabel("FormCreate + first frame");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
