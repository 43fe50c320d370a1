// What vesk-sim warns about: script lines whose effect in the game is not what they seem to say.
// Warnings never change what the plugin is given; under --strict any warning refuses the run.
#pragma once

#include <string>
#include <vector>

#include "hostsim/comment_parser.h"
#include "tools/vesk-sim/codepage.h"
#include "tools/vesk-sim/script.h"

namespace vesk::sim {

// For a comment the host has just parsed into `record`: a name one or two edits away from one
// of the plugin's eight keywords (the game ignores it); and, for the keywords, each parameter
// the plugin reads that this comment did not fill or filled with the other kind (the plugin
// then reads an earlier comment's bytes, which the warning names), an assertion state other
// than ON or OFF, and bytes the host dropped or cut from a parameter the plugin reads.
std::vector<std::string> commentWarnings(const ParsedComment& parsed, const HostCommentRecord& record,
                                         const Codepage& codepage);

// For an operation on switches or variables that names IDs the engine never writes: below 1,
// or beyond what any game can hold.
std::vector<std::string> commandWarnings(const Command& command);

// For game state the host sets on an ID no game has.
std::vector<std::string> stateWarnings(int32_t id, const char* what);

}  // namespace vesk::sim
