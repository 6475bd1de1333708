#pragma once
// The languages the windows speak. English is the texts as the code writes them; each
// other language is a translation built into the program (i18n/korvacfg2_<code>.ts).
// Adding a language: its .ts file in src/CMakeLists.txt and a row here.

#include <array>

struct UiLanguage {
    const char* code; // as the store keeps the choice ("Language") and Qt's locales name it
    const char* name; // as the About window offers it: in the language itself
};

inline constexpr std::array<UiLanguage, 3> UiLanguages{
    {{"en", "English"}, {"es", "Español"}, {"de", "Deutsch"}}};

// The store's value for "the system's language" (also what a missing or unknown value means).
inline constexpr const char* SystemLanguage = "system";
