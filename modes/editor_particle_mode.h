// The particle editor mode (mode 3). For now a placeholder that draws nothing; it keeps the
// particle file name another program sends.
#pragma once

#include <string>

#include "engine/base_mode.h"

class CEditorParticleMode : public CBaseMode {
public:
    CEditorParticleMode(CScene* scene, CGraphicsDevice* device);
    ~CEditorParticleMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
    void OnCopyData(const std::string& text) override { SetParticleFile(text); }
    /// The particle file to show.
    void SetParticleFile(const std::string& name) { particleFile = name; }

    std::string particleFile;
};
