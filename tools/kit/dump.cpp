/*
 * Builds the state dump as JSON text by hand. stateDumpJson writes the frame number, then the game
 * state as one object, the board cells as an array with one object per line, and the timer bank's
 * counters and running flags as two arrays; writeStateDump puts that text in a file. JsonObject
 * writes an opening brace when made, puts the separator between keys itself, and needs close()
 * once the last key is in.
 */
#include "kit/dump.h"

#include <cstdio>

#include "board/board.h"
#include "board/state_fields.h"
#include "common/timers.h"

namespace kit {
namespace {

class JsonObject {
  public:
    // The brace is written here, so close() must follow exactly once or the text is left
    // unbalanced.
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    void number(const char* name, long long value) {
        key(name);
        out_ += std::to_string(value);
    }
    void array(const char* name, const long long* values, int count) {
        key(name);
        out_ += '[';
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                out_ += ", ";
            }
            out_ += std::to_string(values[i]);
        }
        out_ += ']';
    }
    void close() { out_ += '}'; }

  private:
    // Every key but the first is preceded by ", ", so two numbers a=1 and b=2 give {"a": 1, "b":
    // 2}.
    void key(const char* name) {
        if (!first_) {
            out_ += ", ";
        }
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\": ";
    }
    std::string& out_;
    bool first_ = true;
};

void writeState(std::string& out) {
    JsonObject o(out);
    visitGameStateFields(gameState, o);
    o.close();
}

void writeCells(std::string& out) {
    out += '[';
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const Cell& c = board.cells[i];
        // The first cell starts on a new indented line and each later one after a comma, so the
        // cells come out one per line.
        out += i == 0 ? "\n  " : ",\n  ";
        JsonObject o(out);
        visitCellFields(c, o);
        o.close();
    }
    out += "\n]";
}

void writeTimers(std::string& out) {
    // The bank's values are copied into long long arrays so that one array() signature serves
    // both.
    long long counters[TIMER_COUNT];
    long long running[TIMER_COUNT];
    for (int i = 0; i < TIMER_COUNT; ++i) {
        counters[i] = timerBank.counters[i];
        running[i] = timerBank.running[i];
    }
    JsonObject o(out);
    o.array("counters", counters, TIMER_COUNT);
    o.array("running", running, TIMER_COUNT);
    o.close();
}

}  // namespace

std::string stateDumpJson(int frame) {
    std::string out = "{\n\"frame\": " + std::to_string(frame) + ",\n\"state\": ";
    writeState(out);
    out += ",\n\"cells\": ";
    writeCells(out);
    out += ",\n\"timers\": ";
    writeTimers(out);
    out += "\n}\n";
    return out;
}

bool writeStateDump(const char* path, int frame) {
    // Binary mode: the text's newlines reach the file unchanged.
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const std::string json = stateDumpJson(frame);
    // Success needs every byte written and fclose to succeed, since fclose flushes what is still
    // buffered; the file is closed even after a short write.
    const bool written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace kit
