// The options screen against the frame: opening it (the pages' rows built from the settings)
// and drawing a frame of it, on the busiest page (the controls, a row per action) and on the
// first. One frame at 150 ticks a second is 6.7 ms; both should take a small part of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/main_form.h"
#include "platform/files.h"
#include "platform/window_loop.h"
#include "tests/build_paths.h"

namespace {

std::string BuildProgramFolder() {
  std::string img = ImgDir();
  return img.substr(0, img.size() - 3);  // drop "img", keep the separator
}

// Argument: 0 opens on the first page; 1 turns to the controls before the frame.
void BM_OptionsOpenAndDraw(benchmark::State& state) {
  const std::string folder = BuildProgramFolder();
  if (!FileExists(folder + "img/tex1.tga") || !FileExists(folder + "img/tahoma.gft")) {
    state.SkipWithError("img/ has not been generated");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TApplication application;
  Tfmain form(application, folder, true);
  form.FormCreate({folder + "vorlix", "nosound"});
  if (application.Terminated()) {
    state.SkipWithError("start-up failed");
    return;
  }
  const bool controls = state.range(0) == 1;
  for (auto _ : state) {
    form.Scenes().Apply(TSceneRequest::Open(TSceneId::Options));
    if (controls) form.Act(Command(TActionKind::MenuLeft));
    form.PTimerRender();
    state.PauseTiming();
    form.Scenes().Apply(TSceneRequest::CloseThis());
    state.ResumeTiming();
  }
  state.SetLabel(controls ? "controls page, offscreen" : "sound page, offscreen");
  bool canClose = true;
  form.FormCloseQuery(canClose);
  form.FormClose();
}
BENCHMARK(BM_OptionsOpenAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
