// The level mode's frame: the launcher published for the scene, the scene's pass, the state
// machine and the pause box; the intro, the bonus runs, play, the chain at the well, the lost
// life, game over and the boss's end; waves, the danger warning and the first-time hints.
#include <algorithm>
#include <cmath>

#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/game_object.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/score_popup.h"
#include "game/traveler.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "level/scenery.h"
#include "modes/level_mode.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "platform/input_keys.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/message_windows.h"

namespace {

constexpr int kPauseBoxLayer = 20;
constexpr int kHelpLayer = 33;
constexpr int kRunLayer = 11;
/// The danger bands: distance of a chain's front from its well.
constexpr float kDangerFar = 320.0f;
constexpr float kDangerMiddle = 200.0f;
constexpr float kDangerNear = 100.0f;
/// The developer's chords.
constexpr int kCheatModifier = KeyLeftCtrl;
constexpr int kCheatSecondModifier = KeyLeftShift;
constexpr int kCheatSwitchKey = KeyF12;
constexpr int kCheatWinKey = KeyF11;
constexpr int kCheatLifeKey = KeyF10;

const std::wstring kPauseLine1 = L"PAUSE";
const std::wstring kPauseLine2 = L"Press spacebar to";
const std::wstring kPauseLine3 = L"continue";

}  // namespace

bool CLevelMode::KeyDown(int key) const {
    // The high bit of a key's byte marks it as held. Without input or its key table a key reads as
    // up. The code itself is used directly as the index, so it has to lie within the table.
    return input && input->keys && (input->keys[key] & 0x80) != 0;
}

void CLevelMode::PlaySound(const std::string& name) {
    if (soundManager) soundManager->PlaySound(name);
}

CParticleSystem* CLevelMode::Effect(const std::string& file, int layer, float x, float y) {
    return GetParticleManager()->CreateParticleSystem(file, layer, x, y);
}

void CLevelMode::CentreEffect(const std::string& file) {
    // The point 400, 300 is the middle of an 800 by 600 picture, and the layer is counted from the
    // scene's modal base.
    Effect(file, scene->modalLayerBase + 12, 400.0f, 300.0f);
}

void CLevelMode::SetPlainCursor(int plain) {
    if (CCursor* c = cursor.Get()) c->plain = plain;
}

// Stores the text for the next box. A box that is already open keeps its lines, since ShowPauseBox
// hands them over once, on opening, so set them before asking for a pause.
void CLevelMode::SetPauseLines(const std::wstring& a, const std::wstring& b,
                               const std::wstring& c) {
    pauseLines[0] = a;
    pauseLines[1] = b;
    pauseLines[2] = c;
}

// Builds the box text for the level about to start. World 3, level 2 appends "3-2" to the
// translated word, and a missing translation leaves just the numbers.
void CLevelMode::SetIntroLines() {
    LoadFontTables();
    const auto& texts = GetFontTables().texts;
    const auto it = texts.find(L"LEVEL ");
    std::wstring title = it == texts.end() ? std::wstring() : it->second;
    const LevelKey key = profile ? profile->currentLevel : LevelKey{};
    title += std::to_wstring(key.world) + L"-" + std::to_wstring(key.level);
    std::wstring name1, name2;
    const std::vector<LevelNameEntry>& names = GetLevelTable().levelNames;
    // Scene numbers count from 1 while the name list counts from 0: scene 5 reads entry 4. Scene
    // 0, or one beyond the list, leaves both name lines empty.
    const int scene = levelRecord ? levelRecord->scene : 0;
    if (scene >= 1 && scene <= static_cast<int>(names.size())) {
        name1 = names[static_cast<std::size_t>(scene - 1)].texts[0];
        name2 = names[static_cast<std::size_t>(scene - 1)].texts[1];
    }
    SetPauseLines(title, name1, name2);
}

// Ends the loop that UpdateDanger started. Clearing warningActive as well lets the next approach
// to a well start both warning sounds again.
void CLevelMode::StopWarning() {
    if (soundManager) warningSound = soundManager->Stop(warningSound.Get());
    warningSound.Reset();
    warningActive = 0;
}

// Records just the request; RunInGameHelp opens the picture when the state machine next runs.
void CLevelMode::ShowInGameHelp(int page, float x, float y) {
    helpPage = page;
    helpX = x;
    helpY = y;
    state = LevelState::InGameHelp;
}

// --- the frame -------------------------------------------------------------------------------

int CLevelMode::Update(FrameInput* in) {
    CDialogMode::Update(in);
    // Minus one stands for "stay in this mode". A handler that wants to leave sets nextMode later
    // in the same frame, and Update returns it.
    nextMode = -1;
    cheatWon = 0;

    // The launcher's place, ball colour and object go into the frame input before scene->Update,
    // which receives the same structure. Moved below that call, they would reach the scene's pass
    // a frame late.
    if (CTraveler* launcher = traveler.Get()) {
        in->launcherX = launcher->x;
        in->launcherY = launcher->y;
    }
    in->ballColor = LauncherBallColor();
    if (CBackGround* fade = fadeOverlay.Get()) fade->SetAlpha(dim.value);
    in->launcher = LauncherObject();

    // Taken before the state machine runs, so a pause, dialog or help picture asked for during
    // this frame makes the scene modal from the next pass on.
    const int modal = (dialogOpen || pauseRequest || helpUp) ? 1 : 0;
    static const MessageList kNoEvents;
    const MessageList* events = scene->Update(in, modal);
    in->paused = modal;

    // The state handler runs before UpdatePause. A pause request set by the handler therefore
    // opens its box in this same frame, while a click that ends the pause is seen by the handler
    // one frame later.
    RunState(events ? *events : kNoEvents);
    UpdatePause();
    return nextMode;
}

void CLevelMode::RunState(const MessageList& events) {
    using namespace LevelState;
    // One handler runs per frame. A state assigned inside it takes effect at the next Update, so
    // each change of state costs a frame.
    switch (state) {
        case ExitDialog:
            RunExitDialog(events);
            break;
        case EscMenu:
            RunEscMenu(events);
            break;
        case Options:
        case OptionsAfterCredits:
            RunOptions(events);
            break;
        case Credits:
            RunCredits(events);
            break;
        case Help:
            RunHelp(events, true);
            break;
        case HelpPlain:
            RunHelp(events, false);
            break;
        case Story:
            RunStory(events);
            break;
        case FinalWindow:
            RunFinalWindow(events);
            break;
        case HighScores:
            RunHighScores(events);
            break;
        case UpgradeShop:
            RunUpgradeShop(events);
            break;
        case LeaveDialog:
            RunLeaveDialog(events);
            break;
        case Intro:
            RunIntro();
            break;
        case StartBonusRun:
            RunStartBonusRun();
            break;
        case Paused:
            RunPaused();
            break;
        case Playing:
            RunPlaying(events);
            break;
        case EndBonusRun:
            RunEndBonusRun();
            break;
        case LevelEndFade:
            RunLevelEndFade();
            break;
        case Statistics:
            RunStatistics(events);
            break;
        case WellReached:
            RunWellReached(events);
            break;
        case LifeLost:
            RunLifeLost();
            break;
        case BossLevelEnd:
            RunBossLevelEnd();
            break;
        case BossLevelEndMusic:
            RunBossLevelEndMusic();
            break;
        case BossHit:
            RunBossHit();
            break;
        case GameOver:
            RunGameOver();
            break;
        case InGameHelp:
            RunInGameHelp();
            break;
        default:
            break;  // an unknown state runs the pause update only
    }
}

// Keeps the pause box in step with pauseRequest, then reads the keys that change the request. An
// open dialog hides the box but leaves the dimming alone, as the dialog sets its own level.
void CLevelMode::UpdatePause() {
    if (pauseRequest && !dialogOpen) {
        ShowPauseBox();
    } else {
        ClosePauseBox();
        if (!dialogOpen) {
            dim.target = 0.01f;
            dim.Start();
        }
    }
    // A left click can end a pause but not begin one; the space bar toggles it both ways.
    if (input && input->leftClick && pauseRequest) pauseRequest = 0;
    // The latches are released once the key is up, so holding space or escape acts a single time
    // instead of once per frame.
    if (!KeyDown(KeySpace)) spaceLatch = 0;
    if (!KeyDown(KeyEscape)) escLatch = 0;
    if (KeyDown(KeySpace) && !spaceLatch) {
        SetPauseLines(kPauseLine1, kPauseLine2, kPauseLine3);
        spaceLatch = 1;
        pauseRequest = pauseRequest ? 0 : 1;
    }
}

void CLevelMode::ShowPauseBox() {
    // Handlers such as RunIntro call this every frame, so an open box must be left as it is;
    // otherwise boxes would pile up.
    if (pauseBox) return;
    dim.target = 0.75f;
    dim.Start();
    pauseBox = OpenNoButtonMenu(scene, kPauseBoxLayer);
    if (CBaseMenuBig* box = pauseBox.Get())
        SetNoButtonLines(box, pauseLines[0], pauseLines[1], pauseLines[2]);
}

void CLevelMode::ClosePauseBox() {
    CBaseMenuBig* box = pauseBox.Get();
    if (!box) return;
    dim.target = 0.01f;
    dim.Start();
    box->Close();
    pauseBox.Reset();
}

// True when no path has balls left to lose: its bit is set in drainedMask, its chain is missing,
// or its chain holds no balls. With no paths at all the answer is also true.
bool CLevelMode::AllPathsDrained() const {
    for (int i = 0; i < std::min(PathCount(), kMaxLevelPaths); ++i) {
        if (drainedMask & (1u << i)) continue;
        const CCoolChain* chain = GetCoolChain(scene, i);
        if (chain && chain->BallCount() > 0) return false;
    }
    return true;
}

void CLevelMode::HandleMessages(const MessageList& events) {
    using namespace LevelState;
    // On a snake level whose boss is already beaten, play goes straight to the boss's end without
    // waiting for another hit. Messages of the same frame are still read and can replace this
    // state.
    if (profile && profile->bossBeaten && IsSnakeLevel()) state = BossHit;
    for (ObjectMessage* m : events) {
        if (!m || !m->posted) continue;
        if (m->messageClass == ChainStatus) {
            if (m->value == ChainAtWell) {
                state = WellReached;
            } else if (m->value == ChainDrained) {
                // The message's code is the path number and becomes a bit: path 1 sets value 2.
                // The range check keeps the shift within the mask.
                if (m->code >= 0 && m->code < kMaxLevelPaths) drainedMask |= 1u << m->code;
                // A path whose chain is empty or gone counts as drained: a life is lost also
                // when the other path has nothing left to run in.
                if (AllPathsDrained()) {
                    // The mask is emptied here because the next try must start with no path
                    // marked; RunWellReached does the same when it is the one to notice.
                    drainedMask = 0;
                    state = LifeLost;
                }
            }
        } else if (m->messageClass == BossShotHit) {
            PlaySound("BOSS_POPAL");
            if (m->sender) m->sender->Kill();
            state = BossHit;
        } else if (m->messageClass == WidgetEvent && m->code == ItemClick &&
                   m->senderParam == ButtonBarMenu) {
            // Remembers the state the menu was opened from, which may be WellReached as well as
            // Playing, since both handlers pass their messages through here.
            resumeState = state;
            state = EscMenu;
        }
    }
}

// --- intro and the start -------------------------------------------------------------------

void CLevelMode::RunIntro() {
    // introStep walks 1, 2, 3 and then 0, with steps 1 and 2 taking a frame each. Step 3 sets the
    // text and the pause request and falls through to step 0 in the same frame, where the intro
    // stays until the request is dropped.
    chainTimers.fill(0.0f);
    levelEndSoundPlayed = 0;
    if (introStep == 3) {
        if (noSavedChains) CentreEffect("Particles\\Menu_start_level.prs");
        PlaySound("LEVEL_START");
        SetIntroLines();
        pauseRequest = 1;
        // UpdatePause runs later in this frame and would take a click still held in the input as
        // the end of the pause, closing the intro at once.
        input->leftClick = 0;
        input->leftDown = 0;
        flaskFullLatch = 0;
        introStep = 0;
    }
    if (introStep == 2) {
        introStep = 3;
        return;
    }
    if (introStep == 1) {
        // Saved chains, and those of a new try after a lost life, start here and stand behind the
        // box. With noSavedChains set the start is left to RunStartBonusRun.
        if (!noSavedChains) StartChains();
        introStep = 2;
        return;
    }
    if (introStep != 0) return;
    // Value and target are set together, so the picture is dark at once instead of fading there.
    dim.value = dim.target = 0.75f;
    ShowPauseBox();
    if (pauseRequest) return;
    if (noSavedChains) {
        PlaySound("LEVEL_START_BONUS");
        switch (static_cast<LevelKind>(Kind())) {
            case LevelKind::Snake:
                CentreEffect("Particles\\Level_snake.prs");
                break;
            case LevelKind::Combo:
                CentreEffect("Particles\\Level_combo.prs");
                break;
            case LevelKind::Destroy:
                CentreEffect("Particles\\Level_destroy.prs");
                break;
            default:
                break;
        }
        state = LevelState::StartBonusRun;
    } else {
        state = LevelState::Playing;
    }
}

void CLevelMode::RunStartBonusRun() {
    // Sends a spark along each path in turn and starts the chains when the last one is done.
    // Clearing the flag here means a later intro, after a lost life, goes directly to play.
    noSavedChains = 0;
    if (IsSnakeLevel()) {
        StartChains();
        state = LevelState::Playing;
        return;
    }
    // runActive makes the effect once for the whole run; later frames and later paths move the
    // same one.
    if (!runActive) {
        runActive = 1;
        runParticle = Effect("Particles\\BonusScore.prs", kRunLayer, 0.0f, 0.0f);
        runDistance = 0.0f;
    }
    const CBezierPath* path = Path(runPathIndex);
    if (path) {
        const Vec2 p = path->PointAt(runDistance);
        if (CParticleSystem* e = runParticle.Get()) e->SetOrigin(p.x, p.y);
        runDistance += modeStep * 3000.0f;
    }
    // A missing path counts as already run through, so the run moves on instead of waiting for a
    // length it cannot get.
    if (!path || runDistance > path->TotalLength()) {
        runDistance = 0.0f;
        if (runPathIndex + 1 < PathCount()) {
            ++runPathIndex;
            return;
        }
        if (CParticleSystem* e = runParticle.Get()) e->StopEmitting();
        runParticle.Reset();
        runActive = 0;
        state = LevelState::Playing;
        StartChains();
        // The index has to return to 0 because the start run does not set it when it begins;
        // RunEndBonusRun leaves it at 0 for the same reason.
        runPathIndex = 0;
    }
}

void CLevelMode::RunPaused() {
    dim.target = 0.75f;
    dim.Start();
    SetPauseLines(kPauseLine1, kPauseLine2, kPauseLine3);
    SetPlainCursor(1);
    // returnState was stored by RunPlaying when the pause began. UpdatePause drops the request on
    // a click or on space.
    if (!pauseRequest) state = returnState;
}

// --- play ------------------------------------------------------------------------------------

void CLevelMode::RunPlaying(const MessageList& events) {
    using namespace LevelState;
    dim.target = 0.01f;
    dim.Start();
    // Messages come first because they can end play in this frame: a lost life or a boss hit must
    // not be followed by another wave or a hint.
    HandleMessages(events);
    if (state != Playing) return;
    RunCheat();
    // A won cheat may have changed the state already, yet the frame goes on: a normal level stays
    // in Playing and is won further down through its full flask.
    if (state != Playing && !cheatWon) return;
    if (KeyDown(KeyEscape) && !escLatch) {
        resumeState = state;
        state = EscMenu;
        escLatch = 1;
        return;
    }
    if (pauseRequest) {
        returnState = state;
        state = Paused;
        return;
    }
    if (PathCount() == 0) {
        // A level without paths has nothing to play: it counts as won.
        state = EndBonusRun;
        return;
    }
    UpdateDanger();
    if (!pauseRequest && !dialogOpen)
        for (float& t : chainTimers) t += modeStep;

    const bool normal = Kind() == static_cast<int>(LevelKind::Normal);
    const float incKolba = levelRecord ? levelRecord->GetDifficultyParams().INC_KOLBA : 0.0f;
    // The flask must be above INC_KOLBA, not equal to it. From then on a normal level gets no new
    // waves, and it is won once the chains still on the field are cleared.
    if (normal && profile && profile->flaskValue > incKolba) {
        // The latch plays the sound and the effect once per try; RunIntro clears it in its step 3.
        if (!flaskFullLatch) {
            flaskFullLatch = 1;
            PlaySound("KOLBA_FULL");
            CentreEffect("Particles\\Fullscala.prs");
        }
        if (AllChainsCleared()) {
            RewardChains();
            state = EndBonusRun;
            return;
        }
    } else if (!cheatWon) {
        UpdateChainWaves();
    }
    if (state != Playing) return;
    CheckHints();
    SetPlainCursor(0);
}

// The first chord turns cheat mode on in the profile, and the win and life chords work only after
// that. Each chord has its own latch, so holding it acts once.
void CLevelMode::RunCheat() {
    if (!profile) return;
    const bool modifier = KeyDown(kCheatModifier);
    const bool switchChord = modifier && KeyDown(kCheatSecondModifier) && KeyDown(kCheatSwitchKey);
    if (switchChord && !cheatKeyLatch && !profile->cheatMode) {
        profile->cheatMode = 1;
        PlaySound("BOSS_SHAR");
    }
    cheatKeyLatch = switchChord ? 1 : 0;
    if (!profile->cheatMode) return;

    const bool winChord = modifier && KeyDown(kCheatWinKey);
    if (winChord && !winKeyLatch) {
        for (int i = 0; i < kMaxLevelPaths; ++i)
            if (CCoolChain* chain = GetCoolChain(scene, i)) chain->BurstAll();
        switch (static_cast<LevelKind>(Kind())) {
            case LevelKind::Normal: {
                // One more than INC_KOLBA, because RunPlaying asks for a value above it: a limit
                // of 50 gives 51. The last progress entry gets the same number as the flask, and
                // an empty list first gets an entry to hold it.
                const float full =
                    (levelRecord ? levelRecord->GetDifficultyParams().INC_KOLBA : 0.0f) + 1.0f;
                if (profile->progressList.empty()) profile->progressList.push_back(ProgressEntry{});
                profile->progressList.back().amount = full;
                profile->flaskValue = full;
                break;
            }
            case LevelKind::Snake:
                state = LevelState::BossHit;
                break;
            default:
                state = LevelState::EndBonusRun;
                break;
        }
        // Tells RunPlaying to skip the waves in this frame, so that the chains just burst are not
        // replaced by new runs. Update clears it at the start of the next frame.
        cheatWon = 1;
    }
    winKeyLatch = winChord ? 1 : 0;

    const uint8_t lifeKey = (modifier && KeyDown(kCheatLifeKey)) ? 1 : 0;
    if (lifeKey && !lifeKeyLatch) profile->lives += 1;
    lifeKeyLatch = lifeKey;
}

// Sends the next run on each path: at once when its chain is cleared, and on normal levels also
// when the path's timer has run out.
void CLevelMode::UpdateChainWaves() {
    const bool normal = Kind() == static_cast<int>(LevelKind::Normal);
    for (int i = 0; i < PathCount(); ++i) {
        CCoolChain* chain = GetCoolChain(scene, i);
        if (!chain) continue;
        float& timer = chainTimers[static_cast<std::size_t>(i)];
        if (chain->IsCleared()) {
            // Special levels have a fixed number of runs. A cleared chain that has used them up
            // ends play, and the return keeps any further run from starting.
            if (!normal && chain->runsUsed >= chain->runCount) {
                state = LevelState::EndBonusRun;
                RewardChains();
                return;
            }
            // The reward must come before SpawnRun and the count: it looks at which chains are
            // cleared and works out its amounts from chainsSent as it stands now.
            RewardChains();
            timer = 0.0f;
            chain->SpawnRun();
            if (profile) profile->chainsSent += 1;
        }
        const float chainTime =
            levelRecord ? levelRecord->GetDifficultyParams().CHAIN_TIME : 120.0f;
        // Both conditions are needed. With CHAIN_TIME at 30 and the rear at 80, the timer simply
        // runs on past 30, and the run is sent once the rear has passed 100.
        if (normal && timer > chainTime && chain->rearDistance > 100.0f) {
            timer = 0.0f;
            chain->SpawnRun();
            if (profile) profile->chainsSent += 1;
        }
    }
}

// Switches off the warning effects of each well and then restarts the one that fits the present
// distance, so moving between bands needs no memory of the last frame. Snake levels give no
// warning.
void CLevelMode::UpdateDanger() {
    for (auto& row : endPathSystems)
        for (auto& e : row)
            if (CParticleSystem* s = e.Get()) s->StopEmitting();
    bool danger = false;
    if (!IsSnakeLevel()) {
        for (int i = 0; i < PathCount(); ++i) {
            const CCoolChain* chain = GetCoolChain(scene, i);
            if (!chain || chain->BallCount() == 0) continue;
            // What is left between the chain's front and the end of its path: a path of 2000 with
            // the front at 1850 leaves 150.
            const float d = Path(i)->TotalLength() - chain->LeadDistance();
            if (!(d < kDangerFar)) continue;
            danger = true;
            // Bands run from 0, far, to 2, near. A distance of 150 gives band 1 and 99 gives band
            // 2, while exactly 200 is still band 0.
            const int band = d < kDangerNear ? 2 : d < kDangerMiddle ? 1 : 0;
            if (CParticleSystem* s = endPathSystems[i][band].Get()) s->Start(0);
        }
    }
    if (danger) {
        // The loop and the single alarm start on entering danger only. One warning serves all
        // paths and ends when no chain is within 320.
        if (!warningActive) {
            warningActive = 1;
            if (soundManager) warningSound = soundManager->PlayLoop("WARNING_HEART", 1);
            PlaySound("WARNING");
        }
    } else if (warningActive || warningSound) {
        StopWarning();
    }
}

// Looks for hints whose bit in hintFlags is still clear and whose occasion has come. The order of
// the tests matters: when several fit in one frame, the later one sets the page and the place.
void CLevelMode::CheckHints() {
    if (!profile) return;
    uint32_t& flags = profile->hintFlags;
    const CCoolChain* chain0 = GetCoolChain(scene, 0);
    const bool rearPast100 = chain0 && chain0->rear && chain0->rear->distance > 100.0f;
    const bool recordedPast100 = chain0 && chain0->rearDistance > 100.0f;
    const int kind = Kind();
    bool shown = false;
    int page = 0;
    float x = 400.0f, y = 300.0f;
    auto take = [&](uint32_t bit, int p, float px, float py) {
        // Setting the bit in the profile is what keeps the hint from coming up again. Bits and
        // pages are not in step: 0x80 shows page 7, but 0x100 shows page 6.
        flags |= bit;
        shown = true;
        page = p;
        x = px;
        y = py;
    };
    // Keeps the picture, which is placed at the ball, away from the sides. When the ball is
    // missing or too far out the bit stays clear, and a later frame tries again.
    auto ballInMiddle = [](const CBall* b) { return b && b->x > 205.0f && b->x < 595.0f; };

    if (!(flags & 0x01) && recordedPast100) take(0x01, 0, 400.0f, 300.0f);
    if (!(flags & 0x08) && rearPast100) {
        const CBall* b = chain0->RandomCarrierBall();
        if (ballInMiddle(b)) take(0x08, 3, b->x, b->y + 65.0f);
    }
    if (!(flags & 0x10) && rearPast100) {
        const CBall* b = chain0->RandomKindlessBall();
        if (ballInMiddle(b)) take(0x10, 4, b->x, b->y + 65.0f);
    }
    if (!(flags & 0x80) && kind == static_cast<int>(LevelKind::Destroy) && rearPast100)
        take(0x80, 7, 400.0f, 300.0f);
    if (!(flags & 0x100) && kind == static_cast<int>(LevelKind::Combo) && rearPast100)
        take(0x100, 6, 400.0f, 300.0f);
    if (!(flags & 0x02) &&
        (profile->lavaPending || profile->recolorPending || profile->goldPending)) {
        // Points at the matching place in a row 32 apart: recolor gives x 228, lava 260 and gold
        // 292. When more than one is pending, lava goes first, then recolor.
        const int i = profile->lavaPending ? 1 : profile->recolorPending ? 0 : 2;
        take(0x02, 1, 228.0f + 32.0f * static_cast<float>(i), 491.0f);
    }
    if (!(flags & 0x04) && IsSnakeLevel() && recordedPast100) take(0x04, 2, 400.0f, 300.0f);

    if (shown) {
        returnState = LevelState::Playing;
        ShowInGameHelp(page, x, y);
    }
}

void CLevelMode::RunInGameHelp() {
    // helpUp makes the scene modal from the next Update until the picture is closed.
    if (stateChanged) helpUp = 1;
    bool opened = false;
    if (!helpPicture) {
        helpPicture = OpenDynamicHelp(scene, kHelpLayer, InGameHelpPicture(helpPage), helpX, helpY);
        opened = true;
    }
    SetShopButtons(false);
    // The click that may still be in this frame is not taken for the picture just shown.
    const bool click = input && input->leftClick && !opened;
    // Waits for a click while the picture is up. If it could not be opened there is nothing to
    // wait for, and the code runs on to the next state.
    if (!click && helpPicture) return;
    if (CBaseMenuBig* w = helpPicture.Get()) w->Close();
    helpPicture.Reset();
    helpUp = 0;
    // The page decides where to go, not returnState: page 8 follows a beaten boss, page 5 comes
    // before the shop, and the rest are hints shown during play.
    if (helpPage == 8) {
        state = LevelState::BossLevelEndMusic;
    } else if (helpPage == 5) {
        state = LevelState::UpgradeShop;
    } else {
        state = LevelState::Playing;
    }
}

// --- the chain at the well, the lost life, game over ------------------------------------------

void CLevelMode::RunWellReached(const MessageList& events) {
    if (stateChanged) PlaySound("VIKAT");
    SetPlainCursor(1);
    HandleMessages(events);
    scene->PushChainsBack(1600.0f);
    // The state is checked again because HandleMessages may have opened the menu or already
    // counted the life as lost; neither should be overwritten.
    if (state == LevelState::WellReached && AllPathsDrained()) {
        drainedMask = 0;
        state = LevelState::LifeLost;
    }
}

void CLevelMode::RunLifeLost() {
    SetPlainCursor(1);
    StopWarning();
    if (!profile) return;
    profile->lives -= 1;
    // Zero lives still allows another try: a loss at 1 leaves 0 and the level restarts, a loss at
    // 0 gives -1 and ends the game.
    if (profile->lives < 0) {
        SetPauseLines(L"GAME OVER", L"", L"");
        ShowPauseBox();
        PlaySound("GAME_OVER");
        state = LevelState::GameOver;
        // Any value other than HighScores will do for RunGameOver, which would otherwise skip its
        // box and go straight to the menu.
        returnState = LevelState::LifeLost;
        pauseRequest = 1;
        CentreEffect("Particles\\Menu_game_over.prs");
        return;
    }
    PlaySound("LIFELOST");
    SetIntroLines();
    pauseRequest = 1;
    state = LevelState::Intro;
    introStep = 1;
    // The reset comes before the save, so the stored profile holds the reduced lives together with
    // a level set back to its start.
    profile->ResetLevelProgress();
    GetProfileManager().SaveProfile();
    scene->DeleteChains();
    CentreEffect("Particles\\Menu_loose.prs");
}

void CLevelMode::RunGameOver() {
    StopWarning();
    // This state is passed twice. First it waits for the box to be dismissed, saves the score and
    // moves to the high scores; when it is entered again with returnState at HighScores, it resets
    // the game and leaves for the menu.
    if (returnState == LevelState::HighScores) {
        if (profile) profile->ResetGame();
        nextMode = ModeMenu;
        return;
    }
    if (pauseRequest) return;
    state = LevelState::HighScores;
    returnState = LevelState::GameOver;
    if (profile) profile->SaveHighScore();
}

// --- the end of a level ----------------------------------------------------------------------

void CLevelMode::RunEndBonusRun() {
    SetPlainCursor(1);
    // The closing run goes from the well back along each path, dropping coins on its way, and ends
    // with a score for the distance covered.
    levelWon = 1;
    for (int i = 0; i < kMaxLevelPaths; ++i)
        if (CCoolChain* chain = GetCoolChain(scene, i)) chain->BurstAll();
    runDelay.target = 0.0f;
    runDelay.Start();
    if (runDelay.value > 0.1f) return;
    // With no path there is nothing to run along, and the code below reads path 0 without asking,
    // so this exit has to stay in front of it.
    if (IsSnakeLevel() || PathCount() == 0) {
        state = LevelState::LevelEndFade;
        return;
    }
    const float step = modeStep * 1000.0f;
    if (!runActive) {
        runActive = 1;
        runPathIndex = 0;
        runDistance = Path(0)->TotalLength();
        coinDistance = 0.0f;
        runParticle = Effect("Particles\\BonusScore.prs", kRunLayer, 0.0f, 0.0f);
    }
    const CBezierPath* path = Path(runPathIndex);
    const Vec2 p = path->PointAt(runDistance);
    if (CParticleSystem* e = runParticle.Get()) e->SetOrigin(p.x, p.y);
    runDistance -= step;
    coinDistance += step;
    // Drops a single coin, without shake or flash, after more than 400 units of travel.
    if (coinDistance > 400.0f) {
        BossExplosion(p.x, p.y, 1, 0);
        coinDistance = 0.0f;
    }
    const CCoolChain* chain = GetCoolChain(scene, runPathIndex);
    // The run stops where the chain's rear had got to, but no nearer than 20 to the start of the
    // path. The further back the rear was, the longer the run and the higher its score.
    const float stopAt = std::max(20.0f, chain ? chain->rearDistance : 0.0f);
    if (!(runDistance < stopAt)) return;
    const Vec2 q = path->PointAt(runDistance);
    Effect("Particles\\BonusScoreEnd.prs", kRunLayer, q.x, q.y);
    // Each unit covered is worth 2.5 points: a run on a path of 3000 that stops at 1000 shows 2000
    // * 100 / 40 = 5000.
    ShowScorePopup(scene, q.x, q.y,
                   static_cast<int>((path->TotalLength() - runDistance) * 100.0f / 40.0f));
    ChainExplosion(q.x, q.y, 7);
    if (runPathIndex + 1 < PathCount()) {
        ++runPathIndex;
        runDistance = Path(runPathIndex)->TotalLength();
        coinDistance = 0.0f;
        return;
    }
    if (CParticleSystem* e = runParticle.Get()) e->SetVisible(0);
    runParticle.Reset();
    runActive = 0;
    runPathIndex = 0;
    state = LevelState::LevelEndFade;
}

void CLevelMode::RunLevelEndFade() {
    SetPlainCursor(1);
    endTimer.target = 0.0f;
    endTimer.Start();
    if (stateChanged) {
        StopWarning();
        // The fade's length follows the timer as it stands on entry, so this belongs to the first
        // frame only; with the timer at 1.5 the argument is 3.0.
        if (soundManager) soundManager->FadeOut(modeMusic.Get(), 2.0f * endTimer.value);
        modeMusic.Reset();
    }
    // Checked before the exit below, so the sound is still played when one long frame takes the
    // timer past both marks.
    if (endTimer.value < 0.7f && !levelEndSoundPlayed) {
        levelEndSoundPlayed = 1;
        PlaySound("LEVEL_END");
    }
    if (endTimer.value < 0.1f) {
        if (soundManager && !dialogMusic) dialogMusic = soundManager->PlayLoop("DIALOG", 1);
        state = LevelState::Statistics;
    }
}

void CLevelMode::RunBossHit() {
    SetPlainCursor(1);
    levelWon = 1;
    endTimer.target = 1.5f;
    // For a boss beaten earlier the timer is put straight on its target. That is already under
    // 1.6, so the wait is over in this same frame.
    if (profile && profile->bossBeaten) endTimer.value = 1.5f;
    endTimer.Start();
    if (endTimer.value < 1.6f) state = LevelState::BossLevelEnd;
}

void CLevelMode::RunBossLevelEnd() {
    SetPlainCursor(1);
    // Set before the help picture opens, so that if play is entered again on this level,
    // HandleMessages leads back to the boss's end.
    if (profile) profile->bossBeaten = 1;
    ShowInGameHelp(8, 400.0f, 300.0f);
}

void CLevelMode::RunBossLevelEndMusic() {
    SetPlainCursor(1);
    levelWon = 1;
    if (soundManager) {
        if (!dialogMusic) dialogMusic = soundManager->PlayLoop("DIALOG", 1);
        soundManager->FadeOut(modeMusic.Get(), 0.5f);
    }
    modeMusic.Reset();
    StopWarning();
    dialogOpen = 1;
    state = LevelState::Statistics;
}
