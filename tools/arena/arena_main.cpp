// gorvendal-arena: games between the computer and simple players, headless; see arena.h.
#include "arena/arena.h"

int main(int argc, char** argv) {
    return arena::arenaMain(argc, argv);
}
