#include "game/scale.h"

const char* const kScalePicture = "Graphics\\narezka.tga";

CScale::CScale(CScene* s) : CDrawedObject(s) {}
CScale::~CScale() = default;
int CScale::Init() {
    return 1;
}
int CScale::Draw() {
    return 1;
}
std::vector<ScaleQuad> BuildScaleQuads(const std::vector<ProgressEntry>&, float) {
    return {};
}
