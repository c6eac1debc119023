// Exceptions that escape the message loop's handlers: reported, never fatal, and not repeated
// while the same report is less than a second old.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/power_draw.h"
#include "platform/power_timer.h"
#include "platform/window_loop.h"

namespace {

// A loop on a hand-set counter and tick count whose reports are collected instead of shown.
// The device is never brought up: the loop only hands it on.
struct FailingLoop {
  TManualClock clock{5000};
  TPowerDraw device;
  TPowerTimer timer;
  TApplication app;
  TFormEvents form;
  uint64_t counts = 0;
  int renders = 0, processes = 0;
  std::string renderFailure;  // what the next renders throw; empty: they succeed
  std::vector<std::string> reports;

  FailingLoop() {
    timer.Counter = [this] { return counts; };
    timer.Frequency = 1000;
    timer.MayRender = true;
    timer.MayProcess = true;
    timer.OnRender = [this] {
      ++renders;
      if (!renderFailure.empty()) throw std::runtime_error(renderFailure);
    };
    timer.OnProcess = [this] { ++processes; };
    app.OnException = [this](const std::string& message) { reports.push_back(message); };
  }
  bool Step() {
    counts += 20;  // three ticks due a pass
    return app.Step(device, timer, form);
  }
};

TEST(LoopErrors, AFailingRenderIsReportedOnceASecondAndTheLoopGoesOn) {
  FailingLoop loop;
  loop.renderFailure = "the frame failed";
  EXPECT_TRUE(loop.Step());
  EXPECT_EQ(loop.reports, std::vector<std::string>{"the frame failed"});

  // Every frame fails; within the second nothing more is shown.
  for (uint32_t ms : {0u, 1u, 500u, 498u}) {
    loop.clock.Advance(ms);
    EXPECT_TRUE(loop.Step());
  }
  EXPECT_EQ(loop.renders, 5);
  EXPECT_EQ(loop.reports.size(), 1u);

  // Another failure is news at once, and does not restart the first one's second.
  loop.renderFailure = "something else";
  EXPECT_TRUE(loop.Step());
  loop.renderFailure = "the frame failed";
  loop.clock.Advance(1);  // 1000 ms after the first report
  EXPECT_TRUE(loop.Step());
  EXPECT_EQ(loop.reports,
            (std::vector<std::string>{"the frame failed", "something else", "the frame failed"}));

  // A frame that works again runs the ticks the failing pass could not.
  loop.renderFailure.clear();
  const int processes = loop.processes;
  EXPECT_TRUE(loop.Step());
  EXPECT_GT(loop.processes, processes);
}

TEST(LoopErrors, TheQuietSecondCountsFromTheEndOfTheReport) {
  FailingLoop loop;
  // A message box holds the loop while it is open: the second starts when it is dismissed.
  loop.app.OnException = [&](const std::string& message) {
    loop.reports.push_back(message);
    loop.clock.Advance(5000);
  };
  loop.renderFailure = "the frame failed";
  loop.Step();
  loop.clock.Advance(999);
  loop.Step();
  EXPECT_EQ(loop.reports.size(), 1u);
  loop.clock.Advance(1);
  loop.Step();
  EXPECT_EQ(loop.reports.size(), 2u);
}

TEST(LoopErrors, EveryEventIsDispatchedOnItsOwn) {
  FailingLoop loop;
  TSyntheticInput keyboard;
  std::string got;
  loop.form.OnKeyDown = [&](uint16_t& key, TShiftState) {
    got += std::to_string(key) + ";";
    if (key == 'A') throw std::runtime_error("no such key");
    if (key == 'B') throw 42;  // not a standard exception
  };
  for (char sdlKey : {'a', 'b', 'c'}) ASSERT_TRUE(keyboard.KeyDown(sdlKey));
  EXPECT_TRUE(loop.Step());
  EXPECT_EQ(got, "65;66;67;");
  EXPECT_EQ(loop.reports, (std::vector<std::string>{"no such key", "Unknown error"}));
  EXPECT_EQ(loop.renders, 1) << "the timer pass still runs";
}

TEST(LoopErrors, FailuresWhileClosing) {
  // A close query that fails has not agreed: the game runs on and may be closed later.
  {
    FailingLoop loop;
    int queries = 0;
    loop.form.OnCloseQuery = [&](bool&) {
      if (++queries == 1) throw std::runtime_error("query failed");
    };
    loop.app.CloseForm();
    EXPECT_TRUE(loop.Step());
    EXPECT_EQ(loop.reports, std::vector<std::string>{"query failed"});
    loop.app.CloseForm();
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(queries, 2);
  }
  // A close that fails half-way still ends the loop: the form has begun tearing down.
  {
    FailingLoop loop;
    loop.form.OnClose = [] { throw std::runtime_error("close failed"); };
    loop.app.CloseForm();
    EXPECT_FALSE(loop.Step());
    EXPECT_TRUE(loop.app.Terminated());
    EXPECT_EQ(loop.reports, std::vector<std::string>{"close failed"});
  }
}

TEST(LoopErrors, ReportsGoToReportErrorUnlessReplacedAndAFailingHandlerFallsBackToIt) {
  SetErrorBoxesEnabled(false);
  FailingLoop loop;
  loop.renderFailure = "the frame failed";
  loop.app = TApplication();  // the handler it starts with
  testing::internal::CaptureStderr();
  EXPECT_TRUE(loop.Step());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vorlix: the frame failed\n");

  TApplication app;
  app.OnException = [](const std::string&) { throw std::runtime_error("the handler failed"); };
  testing::internal::CaptureStderr();
  EXPECT_TRUE(app.Step(loop.device, loop.timer, loop.form));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vorlix: the frame failed\n");
}

}  // namespace
