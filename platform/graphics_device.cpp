/*
 * Keeps the one shared device pointer; setting it frees nothing.
 */
#include "platform/graphics_device.h"

namespace {
CGraphicsDevice* g_device = nullptr;
}

CGraphicsDevice* GetGraphicsDevice() {
    return g_device;
}
void SetGraphicsDevice(CGraphicsDevice* device) {
    g_device = device;
}
