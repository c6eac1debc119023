#include "app/held_fire.h"

#include <algorithm>

namespace {

// Alt held at the press or at the release makes it no other key.
bool SameInput(const TInput& a, const TInput& b) {
  return a.Kind == b.Kind && a.Code == b.Code;
}

}  // namespace

bool THeldFire::Fires(TInputContext context, TInput input) const {
  return bindings_.Find(context, input) == TActionKind::Fire;
}

void THeldFire::Press(TInputContext context, TInput input) {
  if (!Fires(context, input)) return;
  held_.push_back(input);
  dueIn_ = kHeldFireTicks + 1;
}

void THeldFire::Release(TInput input) {
  const auto it =
      std::find_if(held_.begin(), held_.end(), [&](const TInput& h) { return SameInput(h, input); });
  if (it != held_.end()) held_.erase(it);
}

void THeldFire::Drop() {
  held_.clear();
}

bool THeldFire::Tick(TInputContext context) {
  // The options may have bound a held input to something else meanwhile.
  std::erase_if(held_, [&](const TInput& input) { return !Fires(context, input); });
  if (held_.empty()) return false;
  if (--dueIn_ > 0) return false;
  dueIn_ = kHeldFireTicks;
  return true;
}
