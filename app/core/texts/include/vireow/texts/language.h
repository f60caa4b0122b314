#pragma once
// The language the program speaks, by the code kept in Language.dat.
#include <optional>

namespace vireow::texts {

enum class Language : int { Japanese = 1, English = 2 };

// Only 1 and 2 name a language.
constexpr std::optional<Language> languageFromCode(int code)
{
    if (code == static_cast<int>(Language::Japanese)) return Language::Japanese;
    if (code == static_cast<int>(Language::English)) return Language::English;
    return std::nullopt;
}

}  // namespace vireow::texts
