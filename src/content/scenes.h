#pragma once

#include <string>

namespace content {

// Scene builders of the default game.
void BuildBootScene();
void BuildStartScene();
void BuildLoadScreen();
// Shared assets the scenes refer to (value assets, clips, the audio mixer).
void RegisterSharedAssets();
// The two default characters "GameScene/Animal0" (land) and "GameScene/Animal1" (aquatic).
void RegisterCharacters();
// The maps' scenes "Scenes/Scene_<id>/GameScene" and their per-map resources.
void RegisterMaps();
std::string MapSceneName(int mapId);

}  // namespace content
