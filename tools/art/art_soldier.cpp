// The soldier, seen from straight above and facing up, pivoting about (32, 32). Patterns
// 0..14 are the legs of a walking step, 16..30 the upper body that sways with them, and
// 32..52 the fall backwards that ends with the body lying flat (52). The colours are light
// and neutral: the game multiplies them by its soldier tint (red 255, green 136, blue 136).
#include <algorithm>
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/art_canvas.h"

namespace {

// Draws the sprite sheet of a walking and a falling soldier from poses made of plain coordinates.
// Standing and Lying fill a TPose, Blend mixes the two for the fall, and DrawLegs and
// DrawUpperBody turn a pose into shaded shapes on a canvas. WalkLegs and WalkUpper paint the two
// halves on separate canvases but take the same phase for the same frame, which keeps them in
// step. Finish must run after the figure is complete, because it builds the outline and shadow
// from what is on the canvas. DrawSoldiers places each picture by its pattern number.
constexpr float kPi = 3.14159265f;

TVec Lerp(TVec a, TVec b, float t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
// The y axis points down the picture, so a positive angle turns the point clockwise as seen on
// screen.
TVec Turn(TVec p, TVec about, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), dx = p.X - about.X, dy = p.Y - about.Y;
  return {about.X + dx * c - dy * s, about.Y + dx * s + dy * c};
}

// Where every part of the body is in one picture.
struct TPose {
  TVec FootL, FootR, HipL, HipR, Pelvis;
  float LegWidth = 5.2f;
  TVec Torso;
  float TorsoHalfW = 11.5f, TorsoHalfH = 6.3f, TorsoRadius = 6.0f, TorsoAngle = 0;
  TVec Pack;
  float PackHalfW = 6.5f, PackHalfH = 3.8f, PackAlpha = 1;
  TVec ShoulderL, ShoulderR, ElbowL, ElbowR, HandL, HandR;
  TVec RifleButt, RifleMuzzle;
  TVec Head;
  float HeadRadius = 6.7f;
  float Stain = 0;  // a dark patch soaking the ground under a fallen body
};

// Camouflage blotches: the cloth's brightness varies in soft patches.
float Camo(float x, float y, uint32_t seed) {
  const float n = PeriodicNoise(x / 4.5f, y / 4.5f, 64, seed);
  return n < 0.45f ? 0.86f : (n < 0.62f ? 0.97f : 1.04f);
}

// A rounded part shaded as a volume lit from the top left: brighter towards its middle and
// its upper left side.
void Shaded(TArtCanvas& c, float x0, float y0, float x1, float y1, const TDistanceFn& sd, TVec centre,
            float radius, TRgba base, uint32_t camoSeed) {
  c.Fill(x0, y0, x1, y1, sd, [&](float x, float y) {
    // The radius should be about half the part's thickness, so that depth reaches 1 along its
    // middle. There k is 0.94 with side 0, and side moves it by up to 0.16 either way; a point one
    // radius left of and above the centre has side 1.
    const float depth = Clamp01(-sd(x, y) / radius);
    const float side = ((centre.X - x) + (centre.Y - y)) / (2.0f * radius);
    float k = 0.74f + 0.2f * std::sqrt(depth) + 0.16f * std::clamp(side, -1.0f, 1.0f);
    // Seed 0 means plain cloth or skin without blotches. The pattern is tied to canvas
    // coordinates, so it stays in place while limbs move through it, and both legs and the pelvis
    // share seed 7 to match where they meet.
    if (camoSeed != 0) k *= Camo(x, y, camoSeed);
    return Scale(base, k);
  });
}

const TRgba kTrousers = Rgb(172, 176, 148);
const TRgba kBoots = Rgb(66, 62, 56);
const TRgba kJacket = Rgb(204, 208, 180);
const TRgba kSleeve = Rgb(192, 197, 168);
const TRgba kPack = Rgb(150, 154, 126);
const TRgba kStrap = Rgb(104, 106, 88);
const TRgba kHelmet = Rgb(156, 168, 128);
const TRgba kSkin = Rgb(238, 210, 184);
const TRgba kGun = Rgb(52, 52, 50);
const TRgba kSteel = Rgb(92, 94, 98);

void DrawLegs(TArtCanvas& c, const TPose& p) {
  for (int side = 0; side < 2; ++side) {
    const TVec hip = side == 0 ? p.HipL : p.HipR, foot = side == 0 ? p.FootL : p.FootR;
    const float hw = p.LegWidth / 2;
    Shaded(
        c, std::min(hip.X, foot.X) - 4, std::min(hip.Y, foot.Y) - 5, std::max(hip.X, foot.X) + 4,
        std::max(hip.Y, foot.Y) + 5, [&](float x, float y) { return SdSegment(x, y, hip, foot, hw); }, hip,
        hw, kTrousers, 7);
    // The boot points the way the leg points.
    const float a = std::atan2(foot.Y - hip.Y, foot.X - hip.X);
    const float len = std::hypot(foot.X - hip.X, foot.Y - hip.Y);
    // With the feet together the leg has almost no length: the left hip at 28.5 and foot at 28.0
    // are 0.5 apart. Its direction would then point sideways, so up to a length of 1 the boot
    // faces straight up instead.
    const TVec toe = len > 1 ? TVec{foot.X + std::cos(a) * 1.2f, foot.Y + std::sin(a) * 1.2f}
                             : TVec{foot.X, foot.Y - 1.0f};
    const float ba = len > 1 ? a : -kPi / 2;
    Shaded(
        c, toe.X - 5, toe.Y - 5, toe.X + 5, toe.Y + 5,
        [&](float x, float y) { return SdEllipse(x, y, toe.X, toe.Y, 3.9f, 2.7f, ba); }, toe, 2.7f, kBoots,
        0);
  }
  Shaded(
      c, p.Pelvis.X - 9, p.Pelvis.Y - 6, p.Pelvis.X + 9, p.Pelvis.Y + 6,
      [&](float x, float y) {
        return SdEllipse(x, y, p.Pelvis.X, p.Pelvis.Y, 7.2f, 4.2f, p.TorsoAngle * 0.5f);
      },
      p.Pelvis, 4.2f, kTrousers, 7);
}

void DrawArm(TArtCanvas& c, TVec shoulder, TVec elbow, TVec hand) {
  const float hw = 2.4f;
  auto arm = [&](float x, float y) {
    return std::min(SdSegment(x, y, shoulder, elbow, hw), SdSegment(x, y, elbow, hand, hw * 0.9f));
  };
  const float x0 = std::min({shoulder.X, elbow.X, hand.X}) - 4,
              x1 = std::max({shoulder.X, elbow.X, hand.X}) + 4;
  const float y0 = std::min({shoulder.Y, elbow.Y, hand.Y}) - 4,
              y1 = std::max({shoulder.Y, elbow.Y, hand.Y}) + 4;
  // A thin dark seam keeps the arm apart from the body under it.
  c.Fill(
      x0, y0, x1, y1, [&](float x, float y) { return arm(x, y) - 0.7f; }, Rgb(60, 60, 50, 0.5f));
  Shaded(c, x0, y0, x1, y1, arm, elbow, hw, kSleeve, 13);
  Shaded(
      c, hand.X - 3, hand.Y - 3, hand.X + 3, hand.Y + 3,
      [&](float x, float y) { return SdDisc(x, y, hand.X, hand.Y, 2.1f); }, hand, 2.1f, kSkin, 0);
}

void DrawRifle(TArtCanvas& c, TVec butt, TVec muzzle) {
  const float len = std::hypot(muzzle.X - butt.X, muzzle.Y - butt.Y);
  // The direction below divides by the length, so a rifle without any must stop here.
  if (len < 1) return;
  const TVec dir{(muzzle.X - butt.X) / len, (muzzle.Y - butt.Y) / len};
  auto at = [&](float t) { return TVec{butt.X + dir.X * t, butt.Y + dir.Y * t}; };
  // Stock, body and barrel take 30, 40 and 30 percent of the length. The standing rifle is 31 long
  // from y = 35 to 4, with its joints at 25.7 and 13.3.
  const TVec stockEnd = at(len * 0.3f), bodyEnd = at(len * 0.7f);
  c.Line(butt, muzzle, 4.2f, Rgb(20, 20, 18, 0.45f));  // dark rim
  c.Fill(
      std::min(butt.X, stockEnd.X) - 3, std::min(butt.Y, stockEnd.Y) - 3, std::max(butt.X, stockEnd.X) + 3,
      std::max(butt.Y, stockEnd.Y) + 3, [&](float x, float y) { return SdBar(x, y, butt, stockEnd, 1.7f); },
      kGun);
  c.Fill(
      std::min(stockEnd.X, bodyEnd.X) - 3, std::min(stockEnd.Y, bodyEnd.Y) - 3,
      std::max(stockEnd.X, bodyEnd.X) + 3, std::max(stockEnd.Y, bodyEnd.Y) + 3,
      [&](float x, float y) { return SdBar(x, y, stockEnd, bodyEnd, 1.45f); }, Rgb(70, 70, 68));
  c.Line(bodyEnd, muzzle, 1.5f, kSteel);
  c.Line(at(len * 0.35f), at(len * 0.6f), 0.7f, Rgb(130, 132, 136));  // a glint along the top
}

// Painting order is stacking order: the pack lies under the torso, the rifle over the chest, the
// arms over the rifle so that the hands grip it, and the helmet on top. The leg and foot fields of
// the pose are not read here.
void DrawUpperBody(TArtCanvas& c, const TPose& p) {
  if (p.PackAlpha > 0) {
    TRgba pack = kPack;
    pack.A = p.PackAlpha;
    c.Fill(
        p.Pack.X - 10, p.Pack.Y - 8, p.Pack.X + 10, p.Pack.Y + 8,
        [&](float x, float y) {
          return SdBox(x, y, p.Pack.X, p.Pack.Y, p.PackHalfW, p.PackHalfH, p.TorsoAngle) - 1.2f;
        },
        pack);
    TRgba strap = kStrap;
    strap.A = p.PackAlpha;
    c.Line(Turn({p.Pack.X - 6, p.Pack.Y + 1.2f}, p.Pack, p.TorsoAngle),
           Turn({p.Pack.X + 6, p.Pack.Y + 1.2f}, p.Pack, p.TorsoAngle), 1.0f, strap);
  }
  const float r = std::max(p.TorsoHalfW, p.TorsoHalfH) + 2;
  auto torso = [&](float x, float y) {
    // Instead of turning the box, the sampled point is turned back by the torso's angle, so the
    // distance to an upright box gives a tilted torso.
    const TVec q = Turn({x, y}, p.Torso, -p.TorsoAngle);
    return SdRoundRect(q.X, q.Y, p.Torso.X - p.TorsoHalfW, p.Torso.Y - p.TorsoHalfH, p.Torso.X + p.TorsoHalfW,
                       p.Torso.Y + p.TorsoHalfH, p.TorsoRadius);
  };
  Shaded(c, p.Torso.X - r, p.Torso.Y - r, p.Torso.X + r, p.Torso.Y + r, torso, p.Torso, p.TorsoHalfH, kJacket,
         5);
  // Webbing: a belt of pouches across the chest.
  const TVec beltL = Turn({p.Torso.X - p.TorsoHalfW + 3, p.Torso.Y - 1.5f}, p.Torso, p.TorsoAngle);
  const TVec beltR = Turn({p.Torso.X + p.TorsoHalfW - 3, p.Torso.Y - 1.5f}, p.Torso, p.TorsoAngle);
  c.Line(beltL, beltR, 1.1f, Rgb(112, 114, 92, 0.8f));
  DrawRifle(c, p.RifleButt, p.RifleMuzzle);
  DrawArm(c, p.ShoulderL, p.ElbowL, p.HandL);
  DrawArm(c, p.ShoulderR, p.ElbowR, p.HandR);
  const TVec h = p.Head;
  const float hr = p.HeadRadius;
  c.Disc(h.X + 0.6f, h.Y + 0.9f, hr + 0.6f, Rgb(30, 30, 24, 0.5f), 1.5f);
  Shaded(
      c, h.X - hr - 1, h.Y - hr - 1, h.X + hr + 1, h.Y + hr + 1,
      [&](float x, float y) { return SdDisc(x, y, h.X, h.Y, hr); }, {h.X - hr * 0.35f, h.Y - hr * 0.35f}, hr,
      kHelmet, 9);
  // A rim line and a highlight give the helmet its dome.
  c.Fill(
      h.X - hr - 1, h.Y - hr - 1, h.X + hr + 1, h.Y + hr + 1,
      [&](float x, float y) { return std::fabs(SdDisc(x, y, h.X, h.Y, hr - 1.4f)) - 0.35f; },
      Rgb(120, 126, 100, 0.55f));
  c.Ellipse(h.X - hr * 0.35f, h.Y - hr * 0.4f, hr * 0.32f, hr * 0.22f, -0.7f, Rgb(250, 252, 240, 0.55f),
            1.5f);
}

// The standing pose; `sway` -1..1 follows the step.
TPose Standing(float stride, float sway) {
  TPose p;
  p.HipL = {28.5f, 35.5f};
  p.HipR = {35.5f, 35.5f};
  // The feet move in opposite directions along the line of march. A stride of 9.5 puts the left
  // foot forward at y = 26 and the right one back at 45.
  p.FootL = {28.0f, 35.5f - stride};
  p.FootR = {36.0f, 35.5f + stride};
  p.Pelvis = {32, 35.5f};
  p.TorsoAngle = 0.09f * sway;
  const TVec pivot{32, 33};
  p.Torso = {32, 33};
  p.Pack = {32, 39.5f};
  p.Pack = Turn(p.Pack, pivot, p.TorsoAngle);
  p.ShoulderL = Turn({22.5f, 32.5f}, pivot, p.TorsoAngle);
  p.ShoulderR = Turn({41.5f, 32.5f}, pivot, p.TorsoAngle);
  // Only the elbows follow the sway here, by 0.3 pixels; the hands and the rifle are fixed, so the
  // weapon stays steady while the shoulders turn.
  p.ElbowL = {20.5f + 0.3f * sway, 27.0f};
  p.ElbowR = {40.0f + 0.3f * sway, 25.5f};
  p.HandL = {25.8f, 24.0f};
  p.HandR = {29.0f, 16.5f};
  p.RifleButt = {27.8f, 35.0f};
  p.RifleMuzzle = {27.8f, 4.0f};
  // The absolute value lifts the head at both ends of the sway, twice in each walking cycle.
  p.Head = {32, 30.5f - 0.3f * std::fabs(sway)};
  return p;
}

TPose Lying() {
  TPose p;
  p.HipL = {29.0f, 27.0f};
  p.HipR = {35.0f, 27.0f};
  p.FootL = {25.5f, 9.5f};
  p.FootR = {39.5f, 11.0f};
  p.Pelvis = {32, 28.0f};
  p.TorsoAngle = 0.05f;
  p.Torso = {32, 37.5f};
  p.TorsoHalfW = 10.0f;
  p.TorsoHalfH = 8.5f;
  p.TorsoRadius = 4.0f;
  p.Pack = {32, 38};
  // The body lies on its back with the pack beneath it, so the pack is not painted.
  p.PackAlpha = 0;
  p.ShoulderL = {23.0f, 42.5f};
  p.ShoulderR = {41.0f, 41.5f};
  p.ElbowL = {16.5f, 47.0f};
  p.ElbowR = {47.5f, 39.5f};
  p.HandL = {11.0f, 52.0f};
  p.HandR = {53.0f, 34.0f};
  p.RifleButt = {49.0f, 57.0f};
  p.RifleMuzzle = {57.5f, 27.0f};
  p.Head = {31.0f, 51.5f};
  p.HeadRadius = 6.3f;
  p.Stain = 1;
  return p;
}

TPose Blend(const TPose& a, const TPose& b, float t) {
  TPose p;
  // Each field is blended by hand. A field added to TPose needs a line here too, or the pictures
  // of the fall keep its default value instead of moving between the two poses.
  p.FootL = Lerp(a.FootL, b.FootL, t);
  p.FootR = Lerp(a.FootR, b.FootR, t);
  p.HipL = Lerp(a.HipL, b.HipL, t);
  p.HipR = Lerp(a.HipR, b.HipR, t);
  p.Pelvis = Lerp(a.Pelvis, b.Pelvis, t);
  p.LegWidth = Lerp(a.LegWidth, b.LegWidth, t);
  p.Torso = Lerp(a.Torso, b.Torso, t);
  p.TorsoHalfW = Lerp(a.TorsoHalfW, b.TorsoHalfW, t);
  p.TorsoHalfH = Lerp(a.TorsoHalfH, b.TorsoHalfH, t);
  p.TorsoRadius = Lerp(a.TorsoRadius, b.TorsoRadius, t);
  p.TorsoAngle = Lerp(a.TorsoAngle, b.TorsoAngle, t);
  p.Pack = Lerp(a.Pack, b.Pack, t);
  p.PackHalfW = Lerp(a.PackHalfW, b.PackHalfW, t);
  p.PackHalfH = Lerp(a.PackHalfH, b.PackHalfH, t);
  // The factor 2.5 hides the pack by t = 0.4; beyond that the blend overshoots below zero and the
  // clamp holds it at 0.
  p.PackAlpha = Clamp01(Lerp(a.PackAlpha, b.PackAlpha, t * 2.5f));
  p.ShoulderL = Lerp(a.ShoulderL, b.ShoulderL, t);
  p.ShoulderR = Lerp(a.ShoulderR, b.ShoulderR, t);
  p.ElbowL = Lerp(a.ElbowL, b.ElbowL, t);
  p.ElbowR = Lerp(a.ElbowR, b.ElbowR, t);
  p.HandL = Lerp(a.HandL, b.HandL, t);
  p.HandR = Lerp(a.HandR, b.HandR, t);
  // The rifle leaves the hands early and swings out to the side.
  const float g = SmoothStep(0.1f, 0.85f, t);
  // Both ends use g in place of t: the rifle stays put until t = 0.1 and has arrived by 0.85,
  // ahead of the body.
  p.RifleButt = Lerp(a.RifleButt, b.RifleButt, g);
  p.RifleMuzzle = Lerp(a.RifleMuzzle, b.RifleMuzzle, g);
  p.Head = Lerp(a.Head, b.Head, t);
  p.HeadRadius = Lerp(a.HeadRadius, b.HeadRadius, t);
  p.Stain = Lerp(a.Stain, b.Stain, t);
  return p;
}

// Outlines a finished figure in dark so that it reads on any ground, and lays a soft
// contact shadow around it (centred, since the game turns the sprite).
void Finish(TArtCanvas& c) {
  const TArtCanvas shape = c;
  c.ShadowUnder(shape, 0, 0, 1.0f, Rgb(22, 22, 18, 1.6f));
  // This second copy already contains the dark outline, so the wide shadow spreads from the
  // outlined figure. Swapping the two steps would base the outline on the shadow.
  const TArtCanvas outlined = c;
  c.ShadowUnder(outlined, 0, 0, 2.5f, Rgb(0, 0, 0, 0.45f));
}

TArtCanvas WalkLegs(int frame) {
  // The cycle is divided by the frame count itself, so the last frame stops one step short of the
  // first and the loop repeats no picture.
  const float phase = 2 * kPi * frame / kManWalkFrames;
  TArtCanvas c(kManSide, kManSide);
  DrawLegs(c, Standing(9.5f * std::sin(phase), std::sin(phase)));
  Finish(c);
  return c;
}

TArtCanvas WalkUpper(int frame) {
  const float phase = 2 * kPi * frame / kManWalkFrames;
  TArtCanvas c(kManSide, kManSide);
  DrawUpperBody(c, Standing(0, std::sin(phase)));
  Finish(c);
  return c;
}

TArtCanvas Dying(int step, int steps) {
  const float t = static_cast<float>(step) / steps;
  // Falls like a weight, faster and faster, then settles with a small rebound.
  float f = t < 0.8f ? (t / 0.8f) * (t / 0.8f) : 1.0f - 0.05f * std::sin(kPi * (t - 0.8f) / 0.2f);
  // With 20 steps, step 8 gives f = 0.4 / 0.8 squared = 0.25, step 16 reaches 1 and step 18 dips
  // to 0.95. The sine of a rounded pi is not quite zero, so the last step is set to exactly 1 to
  // end in the lying pose.
  if (step == steps) f = 1;
  const TPose p = Blend(Standing(0, 0), Lying(), f);
  TArtCanvas c(kManSide, kManSide);
  // The stain follows f, so with 20 steps it first shows at step 9, where f is about 0.32. It then
  // grows from an ellipse of 4 by 3 to 13 by 10 while turning more opaque.
  if (p.Stain > 0.3f) {
    const float s = SmoothStep(0.3f, 1.0f, p.Stain);
    c.Fill(
        10, 20, 54, 62,
        [&](float x, float y) {
          const float wobble = 1.8f * (PeriodicNoise(x / 3.0f, y / 3.0f, 64, 71) - 0.5f);
          return SdEllipse(x, y, 33, 44, 4 + 9 * s, 3 + 7 * s, 0.3f) + wobble;
        },
        Rgb(70, 40, 40, 0.55f * s), 2.0f);
  }
  // The figure gets its own canvas so that Finish outlines the body alone and not the stain, which
  // is already on c.
  TArtCanvas body(kManSide, kManSide);
  DrawLegs(body, p);
  DrawUpperBody(body, p);
  Finish(body);
  c.Draw(body, 0, 0);
  return c;
}

}  // namespace

TBitmapEx DrawSoldiers() {
  TArtCanvas sheet(kManSide * kManColumns, kManSide * kManRows);
  auto place = [&](int pattern, const TArtCanvas& art) {
    sheet.Draw(art, (pattern % kManColumns) * kManSide, (pattern / kManColumns) * kManSide);
  };
  for (int f = 0; f < kManWalkFrames; ++f) {
    place(f, WalkLegs(f));
    place(kManUpperFirst + f, WalkUpper(f));
  }
  // The loop includes both ends, so it paints steps + 1 pictures: step 0 is the standing pose with
  // legs and upper body together, and the last lands on kManDead. kManDead must be greater than
  // kManDyingFirst, since Dying divides by steps.
  const int steps = kManDead - kManDyingFirst;
  for (int k = 0; k <= steps; ++k) place(kManDyingFirst + k, Dying(k, steps));
  return sheet.ToBitmap();
}
