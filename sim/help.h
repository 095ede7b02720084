// What cesim says about itself: --version, help for one command or verb, and the bash completion
// made from the verb table.
#pragma once

#include <string>
#include <vector>

namespace cesim {

// "cesim for Halvorin Lumaxis 5.02, git revision 1cf6411a2b3c".
std::string version_text();

// Help for TOPIC: a command (run, view, ...) or the words of verbs ("shot", "shot panel"); every
// verb beginning with those words. False with ERROR naming the closest known ones when there is
// no such topic.
bool help_text(const std::vector<std::string>& topic, std::string& text, std::string& error);

// The known command-line words (commands and the first words of command verbs) closest to WORD
// first, for an unknown command.
std::vector<std::string> closest_commands(const std::string& word);

// A bash completion script for cesim: its commands, the words of its command verbs, their flags
// and the options, all from the tables.
std::string bash_completion();

} // namespace cesim
