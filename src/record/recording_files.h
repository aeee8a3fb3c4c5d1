// The folder of recordings: one file per run, named by the date and time of its start
// (replays/2024-05-01_14-03-22.txt), the oldest removed so that a given number stay.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// Makes the folder when it is missing and creates a new, empty recording in it for a run that
// started at `start` (a second suffix, _2, _3..., when that name is taken). Then removes the
// oldest recordings of the folder (files named as recordings; nothing else is touched) until
// `keep` are left, the new one included. The stream is null, with `why` set, when no file could
// be created; `path` is the file's path (folder/name).
std::FILE* createRecordingFile(const std::string& folder, std::time_t start, int keep,
                               std::string& path, std::string& why);

// True for a file name of the form the recordings have.
bool isRecordingName(const std::string& name);

// Appends the whole of a file's bytes to `bytes` (a recording, a script, a file a recording
// carries). False when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// Cuts an open file (flushed) down to its first `size` bytes; its position is left as it was.
// False, with errno set, when the system cannot (a pipe, a stream that is not a file).
bool cutFile(std::FILE* file, long size);
