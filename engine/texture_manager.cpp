#include "engine/texture_manager.h"

#include <algorithm>

#include "engine/streams.h"
#include "platform/graphics_device.h"
#include "platform/image.h"

namespace {

bool ReadStorageFile(const std::string& name, std::vector<uint8_t>* bytes) {
    CStorageStream stream(name.c_str());
    if (!stream.IsOpen()) return false;
    *bytes = stream.ReadAll();
    return true;
}

CTextureManager* g_override = nullptr;

}  // namespace

CTextureManager::CTextureManager(CGraphicsDevice* device, PictureReader reader)
    : device_(device), reader_(std::move(reader)) {
    if (!reader_) reader_ = ReadStorageFile;
}

CTextureManager::~CTextureManager() {
    CGraphicsDevice* device = Device();
    if (!device) return;
    for (auto& entry : cache_) device->ReleaseTexture(entry.second.texture);
}

CGraphicsDevice* CTextureManager::Device() const {
    return device_ ? device_ : GetGraphicsDevice();
}

TextureRecord* CTextureManager::GetTexture(const std::string& name, int mipFlag, int scaleFlag) {
    auto it = cache_.find(name);
    if (it != cache_.end()) {
        it->second.references += 1;
        return &it->second;
    }
    static const char* const kSuffixes[] = {"", ".jpg", ".gif", ".tga"};
    for (const char* suffix : kSuffixes) {
        TextureRecord record;
        record.mipFlag = mipFlag;
        record.scaleFlag = scaleFlag;
        if (LoadTexture(name + suffix, &record, 0)) {
            record.references = 1;
            TextureRecord& cached = cache_[name];
            cached = record;
            return &cached;
        }
    }
    return nullptr;
}

bool CTextureManager::ReadPicture(const std::string& name, DecodedImage* image) const {
    std::vector<uint8_t> bytes;
    if (!reader_(name, &bytes) || bytes.empty()) return false;
    // Only names with a lower-case ".gif" went through the original's GIF decoder; its
    // texture loader read no GIF itself.
    const int flags = name.find(".gif") != std::string::npos ? ImageAllowGif : 0;
    return DecodeImage(bytes.data(), bytes.size(), image, flags);
}

int CTextureManager::LoadTexture(const std::string& name, TextureRecord* record, int isCompanion) {
    if (!record) return 0;
    DecodedImage picture;
    if (!ReadPicture(name, &picture)) return 0;
    if (isCompanion) {
        // A companion only lends its pixels; the caller combines them.
        record->imageWidth = record->textureWidth = picture.width;
        record->imageHeight = record->textureHeight = picture.height;
        return 1;
    }
    // The "_alpha" companion: the name up to its last point + "_alpha" + an extension.
    const std::size_t dot = name.rfind('.');
    const std::string base = (dot == std::string::npos ? name : name.substr(0, dot)) + "_alpha";
    DecodedImage companion;
    bool hasCompanion = false;
    for (const char* ext : {".jpg", ".gif", ".tga"}) {
        if (ReadPicture(base + ext, &companion)) {
            hasCompanion = true;
            break;
        }
    }
    if (hasCompanion) CombineAlphaMask(&picture, companion);
    CGraphicsDevice* device = Device();
    if (!device) return 0;
    CDeviceTexture* texture = device->CreateTexture(picture.width, picture.height,
                                                    picture.rgba.data(), record->mipFlag ? 3 : 1);
    if (!texture) return 0;
    record->texture = texture;
    record->alphaCompanion = nullptr;
    record->imageWidth = picture.width;
    record->imageHeight = picture.height;
    // Textures take the picture's own size, so scaled or not the coordinates refer to it.
    record->textureWidth = texture->width > 0 ? texture->width : picture.width;
    record->textureHeight = texture->height > 0 ? texture->height : picture.height;
    if (record->scaleFlag) {
        record->textureWidth = picture.width;
        record->textureHeight = picture.height;
    }
    record->serial = nextSerial_++;
    return 1;
}

void CTextureManager::ReleaseTexture(const TextureRecord& record) {
    if (!record.texture) return;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        TextureRecord& cached = it->second;
        if (cached.texture != record.texture || cached.serial != record.serial) continue;
        cached.references -= 1;
        if (cached.references <= 0) {
            if (CGraphicsDevice* device = Device()) device->ReleaseTexture(cached.texture);
            cache_.erase(it);
        }
        return;
    }
    // Not ours (any more): the original released the texture itself here, which could free
    // another picture that had since been given the same texture. Every texture this manager
    // makes is cached, so there is nothing to release.
}

int CTextureManager::References(const std::string& name) const {
    auto it = cache_.find(name);
    return it == cache_.end() ? 0 : it->second.references;
}

void CombineAlphaMask(DecodedImage* picture, const DecodedImage& companion) {
    if (!picture) return;
    const std::size_t texels = std::min(picture->rgba.size(), companion.rgba.size()) / 4;
    for (std::size_t i = 0; i < texels; ++i) picture->rgba[i * 4 + 3] = companion.rgba[i * 4 + 2];
}

CTextureManager* GetTextureManager() {
    if (g_override) return g_override;
    static CTextureManager* manager = new CTextureManager();
    return manager;
}

void SetTextureManager(CTextureManager* manager) {
    g_override = manager;
}
