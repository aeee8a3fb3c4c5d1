// The game's texts written in UTF-8 in the source and made into Windows-1252 by the compiler: the
// bytes they give, and a text the code page cannot hold failing the build
// (windows1252_text_rejects.cpp, built by the test of that name).
#include "common/windows1252_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Windows1252Text, TextsBecomeTheCodePagesBytes) {
    struct Case {
        const char* made;
        const char* bytes;
    };
    const Case cases[] = {
        {"Tués"_cp1252, "Tu\xE9s"},
        {"Impossible d'exécuter Blt.\n"_cp1252, "Impossible d'ex\xE9""cuter Blt.\n"},
        {"en-tête à Noël"_cp1252, "en-t\xEAte \xE0 No\xEBl"},
        {"Gorvendal – l'ordinateur"_cp1252, "Gorvendal \x96 l'ordinateur"},  // U+2013
        {"€ œ Ÿ ’"_cp1252, "\x80 \x9C \x9F \x92"},
        {"ÿ"_cp1252, "\xFF"},
        {""_cp1252, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.made), std::string(c.bytes));
    }
    // Split literals are joined before the suffix applies.
    EXPECT_EQ(std::string("Pion s" "électionné"_cp1252), "Pion s\xE9lectionn\xE9");
}

}  // namespace
