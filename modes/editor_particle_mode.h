// The particle editor mode (mode 3), a viewer for the effects artists: one particle system in
// the middle of the screen over the backdrop "temp.jpg", read afresh from its file ("edit.prs"
// at first) whenever SPACE is held or another program hands over a new file name (a
// copied-data message, see CApplication::ForwardCopyData). No screen of the game leads here.
#pragma once

#include <string>

#include "engine/base_mode.h"
#include "engine/weak_handle.h"

class CParticleSystem;

class CEditorParticleMode : public CBaseMode {
public:
    CEditorParticleMode(CScene* scene, CGraphicsDevice* device);
    ~CEditorParticleMode() override;
    /// Reloads the shown system when asked, then the scene's pass. Always -1.
    int Update(FrameInput* input) override;
    /// "edit.prs" at (400, 300) over the backdrop.
    int Enter() override;
    void OnCopyData(const std::string& text) override { SetParticleFile(text); }
    /// The file to show from the next Update on.
    void SetParticleFile(const std::string& name);

    std::string fileName;
    CWeakHandle<CParticleSystem> system;
    int reload = 0;

private:
    CParticleSystem* MakeSystem();
};
