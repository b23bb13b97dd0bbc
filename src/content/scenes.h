#pragma once

#include <string>

namespace content {

// Scene builders of the default game.
void BuildBootScene();
void BuildStartScene();
void BuildLoadScreen();
// The ad manager and the house ads, kept across loads (part of the boot scene).
void BuildAdServices();
void RegisterAdTemplates();
// Shared assets the scenes refer to (value assets, clips, the audio mixer).
void RegisterSharedAssets();
// The two default characters "GameScene/Animal0" (land) and "GameScene/Animal1" (aquatic).
void RegisterCharacters();
// The maps' scenes "Scenes/Scene_<id>/GameScene" and their per-map resources.
void RegisterMaps();
std::string MapSceneName(int mapId);

}  // namespace content
