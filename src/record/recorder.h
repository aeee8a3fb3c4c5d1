// The recorder: every run of the game written, as it goes, as a script that gorvendal-replay
// plays again exactly. It watches what the platform delivers to the game (the mouse's records
// as the game takes them out of the device's buffer, the Escape key as each keyboard snapshot
// shows it, focus changes and the close command as the game takes the messages, surfaces found
// lost before a frame) and the files the game reads that change it (the options file, a saved
// game, carried in the script as `put` lines as they were when read). The message loop tells it
// where each frame starts and ends; frames in which nothing was given are counted, not written
// one by one. Every 60 frames, and at the end, a `check` line carries the state's checksum.
//
// A frame with input is written and flushed when it ends, so a crash leaves every frame before
// it in the file; a stretch of idle frames at the latest with the next check. When the file
// cannot be made or written, one line goes to the debugger output and the game goes on without
// a recording: nothing the recorder does can change or stop the game.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

struct RecordingSetup {
    std::string folder = "replays";  // on this system, relative to the working folder
    std::string run;                 // what the run is, for the header (one line)
    int keep = 20;                   // recordings kept in the folder, this one included
};

// Starts recording this run into a new file of the folder. False when the file cannot be made:
// one line to the debugger output, and nothing is recorded.
bool startRecording(const RecordingSetup& setup);
// Starts recording into a stream the caller keeps and closes (tests, the benchmarks).
void startRecordingTo(std::FILE* stream, const std::string& run);
// The message loop's marks around every frame. Nothing when no recording runs.
void recordFrameStarts();
void recordFrameEnds();
// The run is over (the message loop returned this exit code): the end is written and the file
// closed. An exit from inside a frame ends the recording by itself.
void stopRecording(int exitCode);
bool recordingActive();
// The recording's file ("" when recording into a stream or not at all).
const std::string& recordingPath();

// Each frame's input as the recording holds it (its lines: `move`, `press`... `escape`, `put`),
// given once the frame ends, idle frames too (with ""), as the frame's number and its lines. The
// lines that are this machine's own (`lose-surfaces`; focus and close are never frame lines) are
// left out. Online play sends them to the other side. An empty function: no tap.
using FrameTap = std::function<void(int frame, const std::string& lines)>;
void setFrameTap(FrameTap tap);
