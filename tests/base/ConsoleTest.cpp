/*
 * Checks that console words are read only when whole and in any letter case, that each console's
 * own word reads back to it, and how the word list, the choice string and the Game Gear display
 * name are spelled.
 */
#include "base/Console.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(ParseConsole, ReadsEachConsolesWordWholeInAnyCase) {
    const struct {
        const char* Word;
        std::optional<Console> Expected;
    } cases[] = {
        {"sms", Console::MasterSystem},
        {"SMS", Console::MasterSystem},
        {"gg", Console::GameGear},
        {"Gg", Console::GameGear},
        {"cl123", std::nullopt},
        {" sms", std::nullopt},
        {"s", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseConsole(c.Word), c.Expected) << "'" << c.Word << "'";
    }
    // Every console in AllConsoles must read back from its own word.
    for (const Console console : AllConsoles) {
        EXPECT_EQ(ParseConsole(ConsoleWord(console)), console);
    }
    EXPECT_EQ(ListConsoleWords("or"), "sms or gg");
    EXPECT_EQ(ConsoleWordChoice(), "sms|gg");
    EXPECT_STREQ(ConsoleName(Console::GameGear), "Game Gear");
}

} // namespace
} // namespace kestrow
