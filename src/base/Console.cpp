// The consoles' words and names, in one table indexed by the enumeration.
#include "base/Console.hpp"

#include "base/Text.hpp"

#include <cstddef>
#include <vector>

namespace kestrow {
namespace {

// One row per console: its lower-case command-line word and its name in messages.
struct ConsoleInfo {
    const char* Word; // lower case
    const char* Name;
};

// Describe indexes this table by the enumeration's value, so the rows must follow the enum's
// order: MasterSystem is 0 and gets "sms".
constexpr std::array<ConsoleInfo, AllConsoles.size()> Consoles = {{
    {"sms", "Master System"},
    {"gg", "Game Gear"},
}};

const ConsoleInfo& Describe(Console console) {
    return Consoles[static_cast<std::size_t>(console)];
}

} // namespace

// The word is folded before comparing, so "SMS" and "Gg" match too; any other word gives nothing.
std::optional<Console> ParseConsole(const std::string& word) {
    const std::string folded = ToLowerAscii(word);
    for (const Console console : AllConsoles) {
        if (folded == Describe(console).Word) {
            return console;
        }
    }
    return std::nullopt;
}

const char* ConsoleWord(Console console) {
    return Describe(console).Word;
}

const char* ConsoleName(Console console) {
    return Describe(console).Name;
}

std::string ListConsoleWords(const std::string& lastJoiner) {
    std::vector<std::string> words;
    for (const Console console : AllConsoles) {
        words.emplace_back(Describe(console).Word);
    }
    return JoinList(words, lastJoiner);
}

std::string ConsoleWordChoice() {
    std::string choice;
    for (const Console console : AllConsoles) {
        // The bar is put only between words, so the result is "sms|gg" with no leading separator.
        choice += (choice.empty() ? "" : "|") + std::string(Describe(console).Word);
    }
    return choice;
}

} // namespace kestrow
