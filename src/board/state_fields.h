// Every field of GameState, named, in one list: the state dump writes them and the recorder's
// checksum adds them up through it, so that a field added to GameState is added here once.
// The visitor has number(name, value) and array(name, values, count); flags and byte fields are
// given as their unsigned value, the name's and the current letter's characters as codes.
#pragma once

#include "board/board.h"

template <class Visitor>
void visitGameStateFields(const GameState& s, Visitor& v) {
    v.number("cursorX", s.cursorX);
    v.number("cursorY", s.cursorY);
    v.number("leftButton", s.leftButton);
    v.number("rightButton", s.rightButton);
    v.number("cursorUserControlled", s.cursorUserControlled);
    v.number("piecesPerPlayer", s.piecesPerPlayer);
    v.number("blinkPeriod", s.blinkPeriod);
    v.number("blinkCounter", s.blinkCounter);
    v.number("blinkHidden", s.blinkHidden);
    v.number("selectionActive", s.selectionActive);
    v.number("selectedX", s.selectedX);
    v.number("selectedY", s.selectedY);
    v.number("currentPlayer", s.currentPlayer);
    v.number("placementPhase", s.placementPhase);
    v.number("reinforcementPhase", s.reinforcementPhase);
    v.number("playPhase", s.playPhase);
    v.number("gameOver", s.gameOver);
    v.number("victorySoundPlayed", s.victorySoundPlayed);
    const long long reserve[2] = {s.reserve[0], s.reserve[1]};
    v.array("reserve", reserve, 2);
    const long long onBoard[2] = {s.onBoard[0], s.onBoard[1]};
    v.array("onBoard", onBoard, 2);
    v.number("capturesThisTurn", s.capturesThisTurn);
    v.number("pieceCount", s.pieceCount);
    v.number("firstFrameDone", s.firstFrameDone);
    v.number("menuVisible", s.menuVisible);
    v.number("saveScreenActive", s.saveScreenActive);
    v.number("loadScreenActive", s.loadScreenActive);
    long long fileName[5];
    for (int i = 0; i < 5; ++i) {
        fileName[i] = static_cast<unsigned char>(s.fileName[i]);
    }
    v.array("fileName", fileName, 5);
    v.number("fileNameLength", s.fileNameLength);
    v.number("currentLetter", static_cast<unsigned char>(s.currentLetter));
    v.number("clickLatch", s.clickLatch);
    v.number("demoMode", s.demoMode);
    v.number("demoOkPromptVisible", s.demoOkPromptVisible);
    v.number("demoState", s.demoState);
    v.number("demoStep", s.demoStep);
    v.number("demoTargetX", s.demoTargetX);
    v.number("demoTargetY", s.demoTargetY);
    v.number("demoReturnX", s.demoReturnX);
    v.number("demoReturnY", s.demoReturnY);
    v.number("demoStepArmed", s.demoStepArmed);
    v.number("demoClickDone", s.demoClickDone);
}

// The eight fields of a cell, in the same way.
template <class Visitor>
void visitCellFields(const Cell& c, Visitor& v) {
    v.number("owner", c.owner);
    v.number("pieceId", c.pieceId);
    v.number("occupied", c.occupied);
    v.number("kills", c.kills);
    v.number("level", c.level);
    v.number("movesLeft", c.movesLeft);
    v.number("movesPerTurn", c.movesPerTurn);
    v.number("highlighted", c.highlighted);
}
