#pragma once
// What run mode keeps between events: the run history, the pen colour,
// auto-run, the video's pause flag, the card last presented, the pointer
// feedback. The renderer's share (LastNavigation, ShownCardNumber,
// CurrentRunPen, AutoRunTickCount) lives in render::view. One instance.
#include <QString>
#include <array>
#include <cstdint>

namespace run {

constexpr int kMaxRunHistory = 2000;

struct RunState {
    // Positions in the order shown, 1..RunHistoryCount.
    std::array<int16_t, kMaxRunHistory + 1> RunHistory{};
    int16_t RunHistoryCount = 0;
    int32_t RunPenColour = 2;      // palette index of the pen: 2 red, 1 blue, 0 black
    int16_t AutoRunFlag = 0;       // 1 from "自動実行" until "■"
    int16_t AutoRunPaceTicks = 0;  // ticks of the auto-run timer Timer3 on the card shown
    int16_t AutoRunPaceCard = -1;  // the card those ticks were counted on
    int16_t MediaPausedFlag = 0;   // 1 while the video in Picture12 stands paused
    QString ShownTransition;       // transition of the card presented last
    int16_t HoverFlag = 0;         // the pointer is over a clickable place at this movement
    int16_t LastHoverFlag = 0;     // HoverFlag of the movement that last applied the pointer rule
    int16_t CarriedOffsetX = 0;    // carried moving stamp's corner minus the pick-up point
    int16_t CarriedOffsetY = 0;
    float LastX = -1;  // where the pen's rubber band or frame was drawn last; -1 none
    float LastY = -1;
    int16_t BusyFlag = 0;         // 1 while a card is presented or a mark waits: ticks do nothing
    int16_t EffectPlaying = 0;    // 1 while a transition plays
    int16_t EffectCancelled = 0;  // a key or a press arrived during the transition playing now

    // Quizzes.
    int16_t AnswerRow = 0;   // the carried piece (type 3); the row or sentence being set up
    int32_t EditColour = 0;  // palette index of the line whose dot completed a connection (type 2)

    // The game's character: kept from card to card and run to run.
    // (0, 0) the picture phase 0/1; walker 1: (1, 3) direction, (1, 4) x, (1, 5) y, card-relative.
    std::array<std::array<int16_t, 11>, 11> GameWalkers{};
    int16_t GameWalkerPlaced = 0;  // 1 after a press put the character on a cell; the next tick stays
    int16_t GameLastColumn = 0;    // the cell the character stood in after the last tick
    int16_t GameLastRow = 0;
    int16_t GameTickBusy = 0;      // 1 while a tick shows a cell's message or jumps: further ticks wait
    int16_t GameWalkerWhole = 0;   // 1 when the character's picture has no transparency: drawn whole
};

extern RunState state;

void ResetRunState();

}  // namespace run
