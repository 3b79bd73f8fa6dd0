// Level-element files (".lef"): the scenery over the background picture of a level, of the main
// menu and of the world map (picture parts, water, flashes, fish schools and particle effects),
// read with the XML reader and created in the scene. Sections ParticleSystems, Back, fish and
// Flash are acted on wherever they occur, in document order.
#pragma once

#include <string>
#include <vector>

#include "engine/weak_handle.h"

class CScene;
class CGameObject;

/// Layers of a file count from this one.
constexpr int kLevelElementLayerBase = 11;

/// The level-element file of a level: the background picture's folder replaced by "Levels"
/// and its extension by ".lef" ("Graphics\Fon_01.jpg" gives "Levels\Fon_01.lef").
std::string LevelElementFileName(const std::string& backgroundPicture);

/// Reads the file and creates its objects in scene; the particle effects are also appended to
/// sceneryList (held weakly: an effect may end itself). A missing file gives no scenery.
/// Items without their required text attributes are skipped; layers are clamped to the
/// scene's 35. Returns the number of objects created.
int LoadLevelElements(CScene* scene, const std::string& fileName,
                      std::vector<CWeakHandle<CGameObject>>* sceneryList);
