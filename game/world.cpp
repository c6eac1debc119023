#include "game/world.h"

#include <algorithm>

// Every world variable starts zeroed, as at program start.
int32_t MapWidth = 0;
int32_t MapHeight = 0;
std::vector<TPoint> GroundTiles;
std::array<TMapObject, kMaxMapObjects> RoughPatches{};
int32_t RoughCount = 0;
std::array<TMapObject, kMaxMapObjects> Trees{};
int32_t TreeCount = 0;

bool ClickRefused = false;
int32_t ClickX = 0, ClickY = 0;
uint32_t ClickTick = 0;
int32_t PlayerHP = 0;
double PlayerX = 0, PlayerY = 0;
double PlayerSpeed = 0;
int32_t PlayerTargetX = 0, PlayerTargetY = 0;
uint32_t PlayerStepTick = 0;
int32_t PlayerFrame = 0;
uint32_t PlayerAnimTick = 0;
int32_t PlayerAnimInterval = 0;
int32_t PlayerWalkAngle = 0;
int32_t PlayerAimAngle = 0;

TRect ViewRect{};
bool ShowItemBounds = false;
bool GameWon = false;
bool GameLost = false;
int32_t MouseX = 0, MouseY = 0;

TEnemyArray* Enemies = nullptr;
TMapBulletArray* Bullets = nullptr;
TBloodArray* BloodSpots = nullptr;

TPDR_ZBuffer* DrawList = nullptr;
TAGFImage* GroundTexture = nullptr;
TAGFImage* RoughTexture = nullptr;
TAGFImage* TreeTexture = nullptr;
TAGFImage* ManTexture = nullptr;
TAGFImage* BloodTexture = nullptr;
TCanvFont* GameFont = nullptr;

namespace {

// Shared by both lists: the later entries close the gap in order.
template <typename List>
void DeleteAt(List& list, int32_t index) {
  if (index < 0 || index >= list.Count) return;
  const int32_t last = std::min<int32_t>(list.Count, static_cast<int32_t>(list.Items.size()));
  if (index < last - 1) {
    std::move(list.Items.begin() + index + 1, list.Items.begin() + last, list.Items.begin() + index);
  }
  --list.Count;
}

}  // namespace

void TMapBulletArray::Delete(int32_t index) {
  DeleteAt(*this, index);
}
void TBloodArray::Delete(int32_t index) {
  DeleteAt(*this, index);
}

void CreateWorldLists() {
  // Only the missing lists are made, so a second call keeps what the first one created.
  if (Enemies == nullptr) Enemies = new TEnemyArray();
  if (Bullets == nullptr) Bullets = new TMapBulletArray();
  if (BloodSpots == nullptr) BloodSpots = new TBloodArray();
}

void DestroyWorldLists() {
  delete Enemies;
  Enemies = nullptr;
  delete Bullets;
  Bullets = nullptr;
  delete BloodSpots;
  BloodSpots = nullptr;
}

void ResetWorld() {
  MapWidth = MapHeight = 0;
  GroundTiles.clear();
  RoughPatches.fill(TMapObject{});
  RoughCount = 0;
  Trees.fill(TMapObject{});
  TreeCount = 0;

  ClickRefused = false;
  ClickX = ClickY = 0;
  ClickTick = 0;
  PlayerHP = 0;
  PlayerX = PlayerY = 0;
  PlayerSpeed = 0;
  PlayerTargetX = PlayerTargetY = 0;
  PlayerStepTick = 0;
  PlayerFrame = 0;
  PlayerAnimTick = 0;
  PlayerAnimInterval = 0;
  PlayerWalkAngle = 0;
  PlayerAimAngle = 0;

  ViewRect = TRect{};
  ShowItemBounds = false;
  GameWon = false;
  GameLost = false;
  MouseX = MouseY = 0;

  if (Enemies != nullptr) *Enemies = TEnemyArray{};
  if (Bullets != nullptr) *Bullets = TMapBulletArray{};
  if (BloodSpots != nullptr) *BloodSpots = TBloodArray{};
}
