#pragma once

namespace content {
// Registers the default game's scenes, templates and assets with the current engine.
void RegisterAll();
}  // namespace content
