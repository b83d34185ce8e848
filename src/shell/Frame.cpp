// One frame of the game and the texts of its four screens.
#include <string>

#include "actors/Backdrop.h"
#include "shell/CodePage.h"
#include "shell/MainForm.h"
#include "shell/SpawnSchedule.h"

namespace velkaron {

namespace {
constexpr std::uint32_t clLime = 0x00FF00;
constexpr std::uint32_t clWhite = 0xFFFFFF;
constexpr std::uint32_t clFuchsia = 0xFF00FF;

// Leaves Font.Name alone, so text keeps whichever face was set last.
void Style(TCanvas& canvas, int size, std::uint32_t colour) {
    canvas.Font.Size = size;
    canvas.Font.Color = colour;
}
}  // namespace

void TMainForm::DXTimerTimer(int /*lagCount*/) {
    const bool ready = DXDraw.ReadyToDraw();
    // A replay waits, frame and timers alike, while there is no display to show it on.
    if (Replay.Playing() && !ready) return;
    // GameStep runs even when DrawFrames is off, so the game advances the same with or without
    // drawing.
    if (!GameStep(ready) || !DrawFrames) return;
    DrawFrame();
}

// Advances the game by one frame and returns whether the frame ran to its end. The planet and
// spawn counters move before the FrameReady test, so they count even in a frame that stops there
// without input or movement.
bool TMainForm::GameStep(bool displayReady) {
    Replay.FrameStarts();
    PlanetTimer += 1;
    // While PlanetShown is set the timer runs on past 500 without a reset here, so a planet can
    // follow on the very next step once the flag is cleared.
    if (PlanetTimer > 500 && !PlanetShown) {
        PlanetShown = true;
        DXSpriteEngine.Create<TPlanetSprite>();
        PlanetTimer = 0;
    }

    if (Screen == TScreen::Play) {
        // Runs before the clock is advanced, so a new game's first step sees SpawnClock 0 and the
        // value 1700 is still served before the wrap.
        SpawnStep(*this, DXSpriteEngine);
        SpawnClock += 1;
        // At 0.05 a frame the boost takes about 10,000 play frames to pass 500 and fall back to 0.
        PaceBoost += 0.05;
        if (PaceBoost > 500) PaceBoost = 0;
        if (SpawnClock > 1700) {
            SpawnClock = 0;
            // Index and clock go back together, so the schedule restarts from its beginning.
            SpawnIndex = 0;
        }
    }

    if (!Replay.FrameReady(displayReady)) {
        // The early exit closes the frame as well, keeping each FrameStarts paired with a
        // FrameEnds.
        Replay.FrameEnds();
        return false;
    }

    DXInput.UpdateInput();
    // Sits between the poll and the move, so Replay is handed this frame's input states before any
    // actor moves.
    Replay.FrameInput(DXInput.InputStates);
    DXSpriteEngine.MoveAll(FrameMs);  // a frame is FrameMs of game time, however late it fires
    DXSpriteEngine.PurgeDead();
    Replay.FrameEnds();
    // The game-over screen's two views take turns by this timer, drawn or not.
    if (Screen == TScreen::GameOver) {
        OverTimer += 1;
        // Values run from 0 to 500. DrawOverlays shows the high scores for 0 to 250 and the
        // game-over text for 251 to 500.
        if (OverTimer > 500) OverTimer = 0;
    }
    return true;
}

void TMainForm::DrawFrame() {
    DXDraw.ClearSurface(0);
    DXSpriteEngine.DrawAll();

    TCanvas& canvas = DXDraw.SurfaceCanvas();
    canvas.BrushClear = true;
    // Set again for each frame because DrawHiScoreView leaves the font on Arial.
    canvas.Font.Name = "Dungeon";
    DrawOverlays(canvas);
    DXDraw.ReleaseCanvas();
    DXDraw.PresentFrame();
}

void TMainForm::DrawOverlays(TCanvas& canvas) {
    if (Screen == TScreen::Play) DrawHeadUp(canvas);
    if (Screen == TScreen::GameOver) {
        if (OverTimer > 250)
            DrawGameOverView(canvas);
        else
            DrawHiScoreView(canvas);
    }
    if (Screen == TScreen::Title) DrawTitleScreen(canvas);
    // Comes last so that the mark lies over whichever screen was drawn.
    if (Replay.Watching()) DrawReplayMark(canvas);
}

void TMainForm::DrawHeadUp(TCanvas& canvas) {
    Style(canvas, 10, clLime);
    canvas.TextOut(575, 0, "FPS: " + std::to_string(DXTimer.FramesPerSecond()));
    canvas.TextOut(0, 0, "Damage : " + std::to_string(Damage) + " %");
    canvas.TextOut(0, 20, "Score  : " + std::to_string(Score));
    // Power is shown at half its value: 150 reads as 75 %.
    canvas.TextOut(0, 40, "Power  : " + std::to_string(Power / 2) + " %");
}

void TMainForm::DrawGameOverView(TCanvas& canvas) {
    Style(canvas, 20, 0x2FFF00);
    canvas.TextOut(228, 50, "Score : " + std::to_string(Score));
    Style(canvas, 30, 0x1000FF);
    canvas.TextOut(150, 200, "-= GameOver =-");
    Style(canvas, 12, 0xFF1000);
    canvas.TextOut(162, 300, "Press ENTER for NEW or ESC for Quit");
}

void TMainForm::DrawHiScoreView(TCanvas& canvas) {
    Style(canvas, 25, 0xFFA000);
    canvas.TextOut(190, 5, "-= High Score =-");
    canvas.Font.Size = 14;
    canvas.Font.Name = "Arial";
    for (int i = 1; i <= 10; ++i) {
        // Ranks are shown from 1 but the table's arrays start at 0. Rows are 30 apart, from y 110
        // for rank 1 to 380 for rank 10.
        const auto rank = static_cast<std::size_t>(i - 1);
        canvas.Font.Color = i == 1 ? clWhite : 0xFF3000;
        const int y = 30 * i + 80;
        canvas.TextOut(100, y,
                       std::to_string(i) + ".   " + Cp1252ToUtf8(HiScore.Stamps[rank].Bytes()) + "     " +
                           Cp1252ToUtf8(HiScore.Names[rank].Bytes()));
        // Drawn separately at a fixed x, so the scores line up whatever the width of the stamp and
        // name.
        canvas.TextOut(500, y, std::to_string(HiScore.Scores[rank]));
    }
    DrawReplayMarks(canvas);
}

void TMainForm::DrawTitleScreen(TCanvas& canvas) {
    Style(canvas, 30, 0xFF2000);
    canvas.TextOut(132, 20, "-= Velkaron =-");
    Style(canvas, 20, 0x2030FF);
    canvas.TextOut(175, 80, MakerLine);
    Style(canvas, 20, 0xA0FF20);
    canvas.TextOut(150, 140, AuthorLine);
    Style(canvas, 20, 0x30FF00);
    canvas.TextOut(110, 290, "Arrows - Move, SPACE - Shoot");
    Style(canvas, 20, clFuchsia);
    canvas.TextOut(105, 400, "Press ENTER to Play ESC Quits");
}

}  // namespace velkaron
