// The shell's scenes and requests, and the binding table that turns input into actions.
#include "app/scene_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/bindings.h"
#include "platform/gamepad.h"

namespace {

// A scene that writes down every transition it is told of, as "Game+Enter" and so on.
class TRecordingScene : public TScene {
 public:
  // The log is held by reference, so several scenes can write into one list and it must outlive
  // them. That shared list is what shows the order of calls between scenes, which a log for each
  // scene would lose.
  TRecordingScene(TSceneId id, const char* name, std::vector<std::string>& log)
      : id_(id), name_(name), log_(log) {}
  TSceneId Id() const override { return id_; }
  // The stack tests send no input, so the context has no part in what they check.
  TInputContext Context() const override { return TInputContext::None; }
  void Enter() override { log_.push_back(name_ + "+Enter"); }
  void Leave() override { log_.push_back(name_ + "+Leave"); }
  void Cover() override { log_.push_back(name_ + "+Cover"); }
  void Uncover() override { log_.push_back(name_ + "+Uncover"); }

 private:
  TSceneId id_;
  std::string name_;
  std::vector<std::string>& log_;
};

// Three recording scenes share one log and one stack. GoogleTest builds a new fixture for each
// test, so every test starts with an empty log and with no scene entered yet.
class SceneStackTest : public ::testing::Test {
 protected:
  // Adding a scene only makes it known to the stack. The first switch to the menu logs a single
  // "Menu+Enter", so nothing is entered here.
  SceneStackTest() {
    scenes.Add(menu);
    scenes.Add(game);
    scenes.Add(pause);
  }
  // Clearing first means the result holds only the transitions of this one request. It is returned
  // by value, so the next call's clear cannot change a result already handed out.
  std::vector<std::string> Apply(const TSceneRequest& request) {
    log.clear();
    scenes.Apply(request);
    return log;
  }

  // Members are built in the order written and destroyed in reverse. The log therefore exists
  // before the scenes that refer to it and goes after them, and the stack, declared last, goes
  // before the scenes added to it. Keep this order.
  std::vector<std::string> log;
  TRecordingScene menu{TSceneId::MainMenu, "Menu", log};
  TRecordingScene game{TSceneId::Game, "Game", log};
  TRecordingScene pause{TSceneId::Pause, "Pause", log};
  TSceneStack scenes;
};

using Log = std::vector<std::string>;

TEST_F(SceneStackTest, RequestsMoveTheScenesAndTellThemInOrder) {
  EXPECT_EQ(Apply(TSceneRequest::Switch(TSceneId::MainMenu)), Log{"Menu+Enter"});
  // An empty request must leave the running scene alone: it is neither left nor entered again.
  EXPECT_EQ(Apply(TSceneRequest::None()), Log{});
  // NEW GAME: one tick of the shell's own while no scene runs, then the game.
  EXPECT_EQ(Apply(TSceneRequest::Switch(TSceneId::NewGame)), Log{"Menu+Leave"});
  // NewGame has no scene object here. The stack reports it through this flag and the active id,
  // while the active scene is null.
  EXPECT_TRUE(scenes.NewGameDue());
  EXPECT_EQ(scenes.Active(), nullptr);
  EXPECT_EQ(scenes.ActiveId(), TSceneId::NewGame);
  // Nothing was running in between, so the game's Enter stands alone without a Leave before it.
  EXPECT_EQ(Apply(TSceneRequest::Switch(TSceneId::Game)), Log{"Game+Enter"});
  EXPECT_FALSE(scenes.NewGameDue());

  // The scene below is covered before the new one enters, and it is not left. The parentheses
  // round the expected log are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(Apply(TSceneRequest::Open(TSceneId::Pause)), (Log{"Game+Cover", "Pause+Enter"}));
  // Comparing addresses shows that the stack works on the very object that was added, not on a
  // copy.
  EXPECT_EQ(scenes.Active(), &pause);
  // Closing mirrors opening: the top scene leaves first, and only then is the one below uncovered.
  // The game gets no second Enter, so a scene cannot count on Enter to learn that it is on top
  // again.
  EXPECT_EQ(Apply(TSceneRequest::CloseThis()), (Log{"Pause+Leave", "Game+Uncover"}));
  EXPECT_EQ(scenes.Active(), &game);

  // Leaving from under the pause leaves both, the top first.
  Apply(TSceneRequest::Open(TSceneId::Pause));
  // The covered game goes straight from Cover to Leave, with no Uncover between. A scene's Leave
  // must therefore cope with being called while it is covered.
  EXPECT_EQ(Apply(TSceneRequest::Switch(TSceneId::MainMenu)),
            (Log{"Pause+Leave", "Game+Leave", "Menu+Enter"}));
  EXPECT_EQ(scenes.ActiveId(), TSceneId::MainMenu);

  // Quitting leaves the running scene in the ordinary way, so its Leave still runs before the
  // program ends.
  EXPECT_EQ(Apply(TSceneRequest::QuitProgram()), Log{"Menu+Leave"});
  EXPECT_TRUE(scenes.QuitDue());
  EXPECT_EQ(scenes.Active(), nullptr);
  EXPECT_EQ(scenes.ActiveId(), TSceneId::Quit);
}

TEST_F(SceneStackTest, AnUnlistedSceneLeavesNothingRunning) {
  Apply(TSceneRequest::Switch(TSceneId::Game));
  // None of the three added scenes answers to id 3. The old scene is still left, and no Enter
  // follows.
  EXPECT_EQ(Apply(TSceneRequest::Switch(static_cast<TSceneId>(3))), Log{"Game+Leave"});
  EXPECT_EQ(scenes.Active(), nullptr);
  // The id asked for is kept even though no scene stands behind it, so a caller that needs a
  // running scene has to test Active() and not the id.
  EXPECT_EQ(scenes.ActiveId(), static_cast<TSceneId>(3));
  // Closing or covering nothing is nothing.
  EXPECT_EQ(Apply(TSceneRequest::CloseThis()), Log{});
  // With nothing running there is no scene to cover, and the unlisted id has none to enter, so
  // both halves of opening are silent.
  EXPECT_EQ(Apply(TSceneRequest::Open(static_cast<TSceneId>(12))), Log{});
}

TEST(Bindings, TheDefaultsAreTheGamesControls) {
  const TBindings table = DefaultBindings();
  // Leaves out the third field of TInput, the Alt flag, so these are plain key presses. Rows that
  // need Alt spell out the whole input with true at the end.
  const auto key = [](uint16_t code) { return TInput{TInputKind::Key, code}; };
  // The cast is required: a scoped enum does not convert to an integer by itself.
  const auto pad = [](TPadButton b) { return TInput{TInputKind::PadButton, static_cast<int32_t>(b)}; };
  // One row for each lookup: the screen, the input and the action expected. An empty action means
  // that the table must give nothing for that input there, which matters as much as the hits.
  const struct {
    TInputContext Context;
    TInput Input;
    std::optional<TActionKind> Action;
  } cases[] = {
      {TInputContext::Game, key(VK_F2), TActionKind::QuickSave},
      {TInputContext::Game, key(VK_F3), TActionKind::QuickLoad},
      {TInputContext::Game, key(VK_P), TActionKind::Pause},
      {TInputContext::Game, key(VK_R), TActionKind::OutlineView},
      {TInputContext::Game, key(VK_M), TActionKind::Mute},
      {TInputContext::Game, key(VK_ESCAPE), TActionKind::BackToMenu},
      {TInputContext::Game, key('A'), std::nullopt},
      {TInputContext::Game, {TInputKind::MouseDown, mbLeft}, TActionKind::WalkTo},
      {TInputContext::Game, {TInputKind::MouseDown, mbRight}, TActionKind::Fire},
      {TInputContext::Game, {TInputKind::MouseDown, mbMiddle}, std::nullopt},
      {TInputContext::Game, {TInputKind::MouseUp, mbLeft}, std::nullopt},
      {TInputContext::Game, {TInputKind::MouseMove, 0}, TActionKind::Aim},
      {TInputContext::Game, pad(TPadButton::RightTrigger), TActionKind::Fire},
      {TInputContext::Game, pad(TPadButton::Start), TActionKind::Pause},
      {TInputContext::Game, pad(TPadButton::A), std::nullopt},
      {TInputContext::Game, {TInputKind::PadRemoved, 0}, TActionKind::Pause},
      {TInputContext::Menu, key(VK_M), TActionKind::Mute},
      {TInputContext::Menu, key(VK_P), std::nullopt},
      {TInputContext::Menu, {TInputKind::MouseDown, mbLeft}, TActionKind::Select},
      {TInputContext::Menu, {TInputKind::MouseDown, mbRight}, std::nullopt},
      {TInputContext::Menu, {TInputKind::MouseUp, mbLeft}, TActionKind::SelectEnd},
      {TInputContext::Menu, pad(TPadButton::A), TActionKind::MenuPress},
      {TInputContext::Menu, pad(TPadButton::DPadUp), TActionKind::MenuPrevious},
      {TInputContext::Menu, key(VK_DOWN), TActionKind::MenuNext},
      {TInputContext::Menu, key(VK_RETURN), TActionKind::MenuPress},
      // In the pause every other key and button resumes, M and keys without a code included; O,
      // the gamepad's Y and a click on OPTIONS open the options.
      {TInputContext::Pause, key(VK_M), TActionKind::Resume},
      {TInputContext::Pause, key(0), TActionKind::Resume},
      {TInputContext::Pause, pad(TPadButton::B), TActionKind::Resume},
      {TInputContext::Pause, key(VK_O), TActionKind::Options},
      {TInputContext::Pause, pad(TPadButton::Y), TActionKind::Options},
      {TInputContext::Pause, {TInputKind::MouseDown, mbLeft}, TActionKind::Select},
      {TInputContext::Pause, {TInputKind::MouseDown, mbRight}, std::nullopt},
      // The options screen's own controls; its Escape only goes back.
      {TInputContext::Options, key(VK_ESCAPE), TActionKind::MenuBack},
      {TInputContext::Options, key(VK_LEFT), TActionKind::MenuLeft},
      {TInputContext::Options, pad(TPadButton::B), TActionKind::MenuBack},
      {TInputContext::Options, key(VK_P), std::nullopt},
      {TInputContext::None, key(VK_P), std::nullopt},
      // Alt+Enter switches the screen everywhere; Enter alone does not, and Alt does not hide a key.
      {TInputContext::None, {TInputKind::Key, VK_RETURN, true}, TActionKind::FullScreen},
      {TInputContext::Menu, {TInputKind::Key, VK_RETURN, true}, TActionKind::FullScreen},
      {TInputContext::Game, {TInputKind::Key, VK_RETURN, true}, TActionKind::FullScreen},
      {TInputContext::Pause, {TInputKind::Key, VK_RETURN, true}, TActionKind::FullScreen},
      {TInputContext::Options, {TInputKind::Key, VK_RETURN, true}, TActionKind::FullScreen},
      {TInputContext::Options, key(VK_RETURN), TActionKind::MenuPress},
      {TInputContext::Pause, key(VK_RETURN), TActionKind::Resume},
      {TInputContext::Game, {TInputKind::Key, VK_F2, true}, TActionKind::QuickSave},
      {TInputContext::Pause, {TInputKind::Key, VK_F2, true}, TActionKind::Resume},
  };
  for (const auto& c : cases) {
    // The rows have no names, so a failure is traced by its numbers. The enums are cast to int to
    // be printable.
    SCOPED_TRACE(testing::Message() << "context " << int(c.Context) << " input " << int(c.Input.Kind) << "/"
                                    << c.Input.Code);
    // Both sides are optionals, so a row expecting nothing fails if any action is found, and a row
    // expecting an action fails if none is.
    EXPECT_EQ(table.Find(c.Context, c.Input), c.Action);
  }
}

TEST(Bindings, AnEditedTableTakesTheNewInputAndForgetsTheOld) {
  TBindings table = DefaultBindings();
  // The loop takes each binding by reference; with a copy the table would stay as it was. Letter
  // keys use their capital's character code, so 'S' is the S key.
  for (TBinding& b : table.Items)
    if (b.Context == TInputContext::Game && b.Action == TActionKind::QuickSave)
      b.Input = {TInputKind::Key, 'S'};
  EXPECT_EQ(table.Find(TInputContext::Game, {TInputKind::Key, 'S'}), TActionKind::QuickSave);
  // The row was changed in place and not added to, so F2 has no quick save left in the game.
  EXPECT_EQ(table.Find(TInputContext::Game, {TInputKind::Key, VK_F2}), std::nullopt);
  // A key of its own comes before "any key".
  table.Items.push_back({TInputContext::Pause, {TInputKind::Key, VK_ESCAPE}, TActionKind::BackToMenu});
  // The new row stands at the very end of the table, behind the default that lets any key resume,
  // and still wins. An exact input beats "any key" wherever it stands.
  EXPECT_EQ(table.Find(TInputContext::Pause, {TInputKind::Key, VK_ESCAPE}), TActionKind::BackToMenu);
  // Keys without a row of their own still fall back to "any key" in the pause. Unbinding F2 in the
  // game does not touch this, since each context is looked up by itself.
  EXPECT_EQ(table.Find(TInputContext::Pause, {TInputKind::Key, VK_F2}), TActionKind::Resume);
}

}  // namespace
