// KEY=VALUE settings of unmodelled outcomes.
#include "script/outcomes.h"

#include <string>

#include "script/script_text.h"

namespace vesk::sim {

namespace {
// Turns one KEY=VALUE setting into a write to one field of Outcomes. applyOutcome splits the
// setting at its first '=' and picks the field by the key. Word values go through oneOf, which
// returns the word's position in its list, and numbers go through parseInt32. The value is checked
// before the assignment, so a setting refused with Failure leaves outcomes unchanged.
int32_t oneOf(std::string_view value, std::initializer_list<const char*> words, std::string_view key) {
  int32_t i = 0;
  std::string list;
  for (const char* word : words) {
    if (value == word) return i;
    list += (i++ ? ", " : "") + std::string(word);
  }
  throw Failure{std::string(key) + " is one of " + list + ", not " + shown(value)};
}
}  // namespace

void applyOutcome(std::string_view setting, Outcomes& outcomes) {
  const size_t equals = setting.find('=');
  if (equals == std::string_view::npos) throw Failure{"expected KEY=VALUE, not " + shown(setting)};
  // A second '=' stays in the value: "a=b=c" gives the key "a" and the value "b=c".
  const std::string_view key = setting.substr(0, equals), value = setting.substr(equals + 1);
  if (key == "choice") {
    if (value == "cancel") {
      // Cancel is stored as 5, one past the four options, so a typed 5 has to be refused below or
      // it would mean cancel.
      outcomes.choice = 5;
    } else {
      const int32_t n = parseInt32(value, "the choice");
      if (n < 1 || n > 4) throw Failure{"choice is 1 to 4 or cancel, not " + shown(value)};
      outcomes.choice = n;
    }
  } else if (key == "number") {
    outcomes.number = parseInt32(value, "the number");
  } else if (key == "key") {
    outcomes.key = parseInt32(value, "the key");
  } else if (key == "condition") {
    outcomes.condition = oneOf(value, {"false", "true"}, key) == 1;
  } else if (key == "battle") {
    // The stored number is the word's position: victory 0, escape 1, defeat 2. Reordering the list
    // changes what is stored.
    outcomes.battle = oneOf(value, {"victory", "escape", "defeat"}, key);
  } else if (key == "shop") {
    outcomes.shop = oneOf(value, {"transaction", "none"}, key);
  } else if (key == "inn") {
    outcomes.inn = oneOf(value, {"stay", "leave"}, key);
  } else if (key == "window-pauses-wait") {
    outcomes.windowPausesWait = oneOf(value, {"false", "true"}, key) == 1;
  } else if (key == "message-frames" || key == "route-step-frames" || key == "effect-frames" || key == "scene-frames" ||
             key == "transfer-frames") {
    const int32_t n = parseInt32(value, "the number of frames");
    if (n < 0 || n > 216'000) throw Failure{std::string(key) + " is 0 to 216000 frames (an hour), not " + shown(value)};
    // The last arm is transfer-frames by elimination. A key added to the condition above needs its
    // own arm here, or it would set transferFrames.
    int32_t& field = key == "message-frames"      ? outcomes.messageFrames
                     : key == "route-step-frames" ? outcomes.routeStepFrames
                     : key == "effect-frames"     ? outcomes.effectFrames
                     : key == "scene-frames"      ? outcomes.sceneFrames
                                                  : outcomes.transferFrames;
    field = n;
  } else {
    throw Failure{"unknown setting " + shown(key) +
                  " (choice, number, key, condition, battle, shop, inn, message-frames, route-step-frames, "
                  "effect-frames, scene-frames, transfer-frames, window-pauses-wait)"};
  }
}

}  // namespace vesk::sim
