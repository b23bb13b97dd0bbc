#pragma once

namespace content {

// Scene builders of the default game.
void BuildBootScene();
void BuildStartScene();
// Shared assets the scenes refer to (value assets, clips, the audio mixer).
void RegisterSharedAssets();

}  // namespace content
