/*
 * Carries out scene requests by changing the running stack, the due moment and the last asked
 * target together, telling the scenes as they enter, leave, are covered or uncovered. A due moment
 * empties the stack first and lasts until a later switch.
 */
#include "app/scene_stack.h"

TSceneId TSceneStack::ActiveId() const {
  if (due_) return *due_;
  // With nothing running, this still gives the last switch's target, even one not listed.
  return running_.empty() ? asked_ : running_.back()->Id();
}

TScene* TSceneStack::Find(TSceneId id) const {
  for (TScene* scene : all_)
    if (scene->Id() == id) return scene;
  return nullptr;
}

void TSceneStack::LeaveAll() {
  while (!running_.empty()) {
    TScene* top = running_.back();
    running_.pop_back();
    top->Leave();
  }
}

void TSceneStack::Apply(const TSceneRequest& request) {
  switch (request.Kind) {
    case TSceneRequest::Stay:
      return;
    case TSceneRequest::SwitchTo:
      LeaveAll();
      due_.reset();
      asked_ = request.Target;
      if (request.Target == TSceneId::NewGame) {
        due_ = TSceneId::NewGame;
      } else if (TScene* to = Find(request.Target)) {
        running_.push_back(to);
        to->Enter();
      }
      return;
    case TSceneRequest::OpenOver:
      if (TScene* over = Find(request.Target)) {
        if (TScene* under = Active()) under->Cover();
        running_.push_back(over);
        over->Enter();
      }
      return;
    case TSceneRequest::Close:
      if (running_.empty()) return;
      running_.back()->Leave();
      running_.pop_back();
      // Runs after the pop, since only then is the scene beneath the active one.
      if (TScene* under = Active()) under->Uncover();
      return;
    case TSceneRequest::Quit:
      LeaveAll();
      due_ = TSceneId::Quit;
      return;
  }
}
