// The texture manager: turns pictures of the data archive (or loose files) into device
// textures by name, tries ".jpg", ".gif" and ".tga" when a name has no extension, combines an
// optional "_alpha" companion picture into the alpha channel and shares each texture between
// its holders by reference counting.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDeviceTexture;
class CGraphicsDevice;
struct DecodedImage;

/// The description of one texture, copied freely by its users.
struct TextureRecord {
    int imageWidth = 0;  // the picture's size as stored in its file
    int imageHeight = 0;
    int textureWidth = 0;  // the size texture coordinates refer to (textures are never padded)
    int textureHeight = 0;
    CDeviceTexture* texture = nullptr;
    CDeviceTexture* alphaCompanion = nullptr;  // always null once loaded: companions are merged
                                               // into the picture before its texture is made
    int mipFlag = 0;                           // nonzero asks for three mip levels
    int scaleFlag = 0;                         // nonzero asks for the picture to fill its texture
    int references = 0;                        // holders of a cached texture
    uint32_t serial = 0;  // which load made the texture: a stale copy never matches a newer one
};

/// Reads a file's bytes by its archive name (false when it does not exist).
using PictureReader = std::function<bool(const std::string& name, std::vector<uint8_t>* bytes)>;

class CTextureManager {
public:
    /// A manager drawing on device (null: the current graphics device at each load) and
    /// reading pictures through reader (empty: the data archive and loose files).
    explicit CTextureManager(CGraphicsDevice* device = nullptr, PictureReader reader = {});
    ~CTextureManager();

    /// The cached record of the picture, its references + 1; loaded on first request under
    /// the name, name + ".jpg", name + ".gif", name + ".tga" (cached under the name asked
    /// for). Null when none of them loads.
    TextureRecord* GetTexture(const std::string& name, int mipFlag, int scaleFlag);
    /// Loads one file into record (with its "_alpha" companion unless isCompanion). 1 or 0.
    int LoadTexture(const std::string& name, TextureRecord* record, int isCompanion);
    /// Gives one reference back; the texture goes when none are left. A record that matches
    /// no cached texture (a surplus release, a stale copy) changes nothing.
    void ReleaseTexture(const TextureRecord& record);

    /// References of the cached picture name (0 when not cached).
    int References(const std::string& name) const;
    int CacheSize() const { return static_cast<int>(cache_.size()); }
    /// Forgets every cached texture without releasing it (after its device has gone).
    void Forget() { cache_.clear(); }

private:
    CGraphicsDevice* Device() const;
    bool ReadPicture(const std::string& name, DecodedImage* image) const;

    CGraphicsDevice* device_;
    PictureReader reader_;
    std::map<std::string, TextureRecord> cache_;
    uint32_t nextSerial_ = 1;
};

/// Copies the companion's blue channel (the first byte of the original's B, G, R, A texels)
/// into the picture's alpha, texel by texel in row-major order, over the smaller of the two texel
/// counts (a smaller companion is never read past its end).
void CombineAlphaMask(DecodedImage* picture, const DecodedImage& companion);

/// The one texture manager, created on first use and never destroyed.
CTextureManager* GetTextureManager();
/// Puts another manager in place of the one GetTextureManager returns (tests); null restores
/// the process-wide one.
void SetTextureManager(CTextureManager* manager);
