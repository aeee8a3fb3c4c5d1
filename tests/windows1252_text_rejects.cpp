// Not part of any program: the test windows1252_text_rejects builds it and expects the build to
// fail, as a text the code page cannot hold (here Japanese) must.
#include "common/windows1252_text.h"

const char* unrepresentable = "日本"_cp1252;
