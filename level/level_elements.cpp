/*
 * Turns a level-element file into scene objects. LoadLevelElements walks the XML and hands each
 * known section to the matching Loader method, which reads the section's items with the same
 * reader. For each item the method takes the attributes first, then the child elements, and only
 * then creates and initialises the object. Because they all share one reader, the order of these
 * reads matters.
 */
#include "level/level_elements.h"

#include <algorithm>
#include <cstdlib>

#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/streams.h"
#include "engine/xml_reader.h"
#include "level/fish.h"
#include "level/particle_effect.h"
#include "level/scenery.h"

namespace {

// State shared by the section methods, which expect the reader to stand on their section's opening
// tag. It owns none of its pointers, and sceneryList may be null.
struct Loader {
    CScene* scene;
    std::vector<CWeakHandle<CGameObject>>* sceneryList;
    XmlReader* reader;
    int created = 0;

    // Works in long long so that adding the base to a layer near the int limit cannot overflow.
    // File layer 0 becomes 11, 30 is clamped to 34 and -20 to 0.
    static int Layer(long long fileLayer) {
        const long long l = fileLayer + kLevelElementLayerBase;
        return static_cast<int>(std::clamp<long long>(l, 0, kLayerCount - 1));
    }

    template <class T>
    T* Make(long long fileLayer, int type) {
        // An object of another class, or none, gives null and is not counted, so callers test the
        // result before using it.
        CGameObject* o = scene->CreateObject(Layer(fileLayer), type, 0);
        T* t = dynamic_cast<T*>(o);
        if (t) ++created;
        return t;
    }

    /// A required text attribute: false when it is absent or empty.
    bool Required(const char* name, std::string* out) {
        const char* v = reader->getAttributeValue(name);
        if (!v || !*v) return false;
        *out = v;
        return true;
    }

    void ParticleSystems() {
        ReadXmlChildren(reader, [&] {
            std::string fileName;
            const bool ok = Required("fileName", &fileName);
            const int layer = XmlInt(reader, "layer");
            Vec2 coord;
            // Reading the children moves the reader on, so the item's attributes are taken before
            // this. The children are read even when a required attribute is missing, and only then
            // is the item dropped.
            ReadXmlChildren(reader, [&] {
                if (XmlNameIs(reader, "coord")) coord = ReadXmlPoint(reader);
            });
            if (!ok) return;
            auto* ps = Make<CParticleEffect>(layer, TypeParticleSystem);
            if (!ps) return;
            ps->LoadFile(coord.x, coord.y, "Levels\\" + fileName);
            // Starts ten times fast and eases back to normal speed.
            ps->timeScale.value = 10.0f;
            ps->timeScale.target = 10.0f;
            ps->timeScale.Start();
            if (sceneryList) sceneryList->emplace_back(ps);
        });
    }

    void Back() {
        ReadXmlChildren(reader, [&] {
            std::string back, water;
            const bool ok = Required("backFileName", &back) && Required("waterFileName", &water);
            const int layer = XmlInt(reader, "layer");
            float opacity = 0.5f;
            // Tests the text first, so an absent or empty opacity keeps 0.5 while an explicit 0
            // counts.
            if (!XmlText(reader, "opacity").empty()) opacity = XmlFloat(reader, "opacity");
            Vec2 size, coord;
            ReadXmlChildren(reader, [&] {
                if (XmlNameIs(reader, "size"))
                    size = ReadXmlPoint(reader);
                else if (XmlNameIs(reader, "coord"))
                    coord = ReadXmlPoint(reader);
                // "dir" is accepted and has no effect.
            });
            if (!ok) return;
            if (auto* part = Make<CBackGroundPart>(layer, TypeBackGroundPart)) {
                part->scaleFlag = 1;
                part->Init(BackgroundPartDesc{"Graphics\\" + back, coord.x, coord.y, size.x, size.y,
                                              0.99f});
            }
            // The water name 0 means a picture part without water. The attribute itself stays
            // required: without it the whole item is skipped.
            if (water != "0") {
                // Water goes one file layer above its picture part, and widening first keeps the
                // sum from overflowing. Where the clamp applies to both, they share a layer.
                if (auto* w = Make<CWater>(static_cast<long long>(layer) + 1, TypeWater)) {
                    w->scaleFlag = 1;
                    w->Init(BackgroundPartDesc{"Graphics\\" + water, coord.x, coord.y, size.x,
                                               size.y, opacity});
                }
            }
        });
    }

    void Flash() {
        ReadXmlChildren(reader, [&] {
            std::string image;
            const bool ok = Required("flashFileName", &image);
            const int layer = XmlInt(reader, "layer");
            const float onTime = XmlFloat(reader, "onTime");
            const float offTime = XmlFloat(reader, "offTime");
            Vec2 size, coord;
            bool hasCoord = false;
            ReadXmlChildren(reader, [&] {
                if (XmlNameIs(reader, "size")) {
                    size = ReadXmlPoint(reader);
                } else if (XmlNameIs(reader, "coord")) {
                    coord = ReadXmlPoint(reader);
                    hasCoord = true;
                }
            });
            if (!ok) return;
            // Moves the flash 10 units left and up, so coord 110, 60 gives 100, 50. Without a
            // coord element it stays at 0, 0 instead of -10, -10.
            const Vec2 topLeft = hasCoord ? Vec2{coord.x - 10.0f, coord.y - 10.0f} : Vec2{};
            if (auto* f = Make<CFlash>(layer, TypeFlash))
                f->Init(FlashDesc{"Graphics\\" + image, topLeft.x, topLeft.y, size.x, size.y,
                                  onTime, offTime});
        });
    }

    void Fish() {
        ReadXmlChildren(reader, [&] {
            std::string ase, texture, ps;
            const bool ok = Required("aseFileName", &ase) &&
                            Required("textureFileName", &texture) && Required("psFileName", &ps);
            FishSchoolDesc desc;
            desc.type = XmlInt(reader, "type");
            const std::string rand = XmlText(reader, "rand");
            // Missing or non-numeric text gives 0, which starts the fish at the beginning of their
            // paths; any other number scatters them along the paths.
            desc.randomStart =
                rand.empty() ? 0 : static_cast<int>(std::strtol(rand.c_str(), nullptr, 10));
            const int layer = XmlInt(reader, "layer");
            Vec2 size;
            ReadXmlChildren(reader, [&] {
                if (XmlNameIs(reader, "scale"))
                    desc.scale = ReadXmlRange(reader);
                else if (XmlNameIs(reader, "size"))
                    size = ReadXmlPoint(reader);
                else if (XmlNameIs(reader, "count"))
                    desc.count = ReadXmlRange(reader);
                else if (XmlNameIs(reader, "speed"))
                    desc.speed = ReadXmlRange(reader);
                else if (XmlNameIs(reader, "frequence"))
                    desc.frequence = ReadXmlRange(reader);
            });
            if (!ok) return;
            desc.aseFile = "Levels\\" + ase;
            desc.texture = "Graphics\\" + texture;
            // A psFileName of 0 gives exactly kNoFishTrail, so this prefix must stay the same as
            // in that constant.
            desc.particleFile = "Levels\\" + ps;
            desc.width = size.x;
            desc.height = size.y;
            if (auto* f = Make<CFish>(layer, TypeFish)) f->Init(desc);
        });
    }
};

}  // namespace

// The folder is cut first, so a dot in a folder name is not taken for the extension. Only the last
// dot counts: a.b.jpg keeps a.b.
std::string LevelElementFileName(const std::string& backgroundPicture) {
    std::string base = backgroundPicture;
    const size_t slash = base.find_last_of('\\');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return "Levels\\" + base + ".lef";
}

int LoadLevelElements(CScene* scene, const std::string& fileName,
                      std::vector<CWeakHandle<CGameObject>>* sceneryList) {
    if (!scene) return 0;
    CStorageStream stream(fileName.c_str());
    if (!stream.IsOpen()) return 0;
    // The reader is created on stream, so it is declared after it and destroyed before it.
    const std::unique_ptr<XmlReader> owned = CreateXmlReader(stream);
    if (!owned) return 0;
    XmlReader* reader = owned.get();
    Loader loader{scene, sceneryList, reader};
    while (reader->read()) {
        // Closing tags, text and comments are passed over.
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (XmlNameIs(reader, "ParticleSystems"))
            loader.ParticleSystems();
        else if (XmlNameIs(reader, "Back"))
            loader.Back();
        else if (XmlNameIs(reader, "fish"))
            loader.Fish();
        else if (XmlNameIs(reader, "Flash"))
            loader.Flash();
    }
    return loader.created;
}
