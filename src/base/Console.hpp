#pragma once

#include <array>
#include <optional>
#include <string>

namespace kestrow {

// The two consoles whose video hardware kestrow writes for: the Master System shows colours of 2
// bits per channel, the Game Gear colours of 4 bits per channel. Their tiles and tilemaps are
// alike.
enum class Console {
    MasterSystem,
    GameGear,
};

inline constexpr std::array<Console, 2> AllConsoles = {Console::MasterSystem, Console::GameGear};

// The console a command-line word names ("sms" or "gg", matched whole after ASCII lower-casing);
// nothing for any other word.
std::optional<Console> ParseConsole(const std::string& word);

// The word that names the console on the command line: "sms" or "gg".
const char* ConsoleWord(Console console);

// The console's name in messages: "Master System" or "Game Gear".
const char* ConsoleName(Console console);

// Every console's word joined as a list for messages: "sms or gg" with "or" as the last joiner.
std::string ListConsoleWords(const std::string& lastJoiner);
// The same as a synopsis shows a choice: "sms|gg".
std::string ConsoleWordChoice();

} // namespace kestrow
