#pragma once
// A gameplay-sized scene for the render benchmark and the allocation tests: 300 static level
// pieces in six materials along a 600 m track, four cars (body, cabin, four wheels and a rank
// label each) driving along it, 100 spinning coin rings sharing one mesh and material, a sun
// with shadows, fog, a looping nitro flame, and a HUD drawn on the 2D list every frame. The
// camera (tagged "MainCamera") chases the first car.

namespace sr {

class Scene;

struct GameplaySceneCounts {
  int staticPieces = 0;
  int cars = 0;
  int coinRings = 0;
};

GameplaySceneCounts BuildGameplayScene(Scene& scene);

}  // namespace sr
