// The readable forms of the families beyond messages, data and control flow: money and items,
// party and heroes, audio, the map and its characters, system settings, scenes and battle events,
// in the editor's terms and with the game's names (the screen and pictures: screen_forms.cc).
#include "catalogue/key_input.h"
#include "readable/form.h"

namespace vesk::readable::detail {

namespace {
using gamefiles::RecordKind;

// Each word table in this group is read by position: the value stored in the line is the index
// passed to appendWord, so entries cannot be reordered or removed. A transition type of 9, for
// instance, reads "scroll up". The value -1 has no entry here, because transition() answers it
// before the lookup.
constexpr const char* kTransitions[] = {
    "fade", "random blocks", "random blocks from the top", "random blocks from the bottom", "blinds",
    "vertical stripes", "horizontal stripes", "shrinking rectangle", "growing rectangle", "scroll up", "scroll down",
    "scroll left", "scroll right", "vertical split", "horizontal split", "four-way split", "zoom", "mosaic", "ripple",
    "instant", "none"};
constexpr const char* kParameters[] = {"max HP", "max MP", "attack", "defence", "spirit", "agility"};
constexpr const char* kSlots[] = {"weapon", "shield", "armour", "helmet", "accessory", "all"};
// Shared by the command that moves a vehicle and the one that changes its sprite, so both number
// the vehicles alike. The move command's extra value -1, the party, is handled before this table
// is consulted.
constexpr const char* kVehicleNames[] = {"Boat", "Ship", "Airship"};
constexpr const char* kSystemMusic[] = {"battle", "victory", "inn", "boat", "ship", "airship", "game over"};
constexpr const char* kSystemSounds[] = {"cursor", "decision", "cancel", "buzzer", "battle start", "escape",
                                         "enemy attack", "enemy hurt", "hero hurt", "evasion", "enemy defeated",
                                         "item used"};
constexpr const char* kTransitionMoments[] = {"teleport erase", "teleport show", "battle start erase",
                                              "battle start show", "battle end erase", "battle end show"};
constexpr const char* kShopKinds[] = {"buy and sell", "buy only", "sell only"};
constexpr const char* kEscapes[] = {"escape impossible", "escape ends the event", "escape has its own branch"};
// The empty first word only holds the place of value 0, which keeps "initiative" at 1. scene()
// tests for 0 first and writes neither the word nor its comma.
constexpr const char* kConditions[] = {"", "initiative", "back attack", "surrounding the enemies", "pincer attack"};
constexpr const char* kSkillModes[] = {"skills kept", "skills replaced", "skills added"};
constexpr const char* kParameterModes[] = {"parameters kept", "parameters halved", "level-1 parameters",
                                           "the class's parameters"};
}  // namespace

void Form::record(const char* what, RecordKind kind, int32_t id) { appendNamed(out_, what, id, names_.recordName(kind, id)); }

// Reads a pair of parameters: the kind of target at `first` and an id right after it. With kind 1
// the id is a hero, with kind 2 a variable that holds the hero's id. Callers pass 0, so their own
// operands begin at parameter 2.
void Form::heroTarget(size_t first) {
  switch (p(first)) {
    // The whole party needs no id, so the second of the pair is handed to skip instead of being
    // written.
    case 0: name("Party"); skip(first + 1); break;
    case 1: hero(p(first + 1)); break;
    case 2:
      name("Hero[");
      variable(p(first + 1));
      out_ += ']';
      break;
    default: raw("target", p(first)); break;
  }
}

// Takes the positions of two parameters, not their values. A kind of 0 writes the value as a plain
// number and 1 takes it as a variable's id, so a value of 50 means either fifty or variable 50.
// For another kind both numbers are written as they are, so the reader loses neither.
void Form::constantOrVariable(size_t kind, size_t value) {
  if (p(kind) == 0) {
    number(p(value));
  } else if (p(kind) == 1) {
    variable(p(value));
  } else {
    raw("operand kind", p(kind));
    out_ += ' ';
    number(p(value));
  }
}

// Writes the operator between a target and its amount, with its own spaces, so callers add none.
// Stored 0 adds and 1 subtracts; another value appears raw in the same place, and the amount can
// still follow it.
void Form::change(size_t sign) {
  if (p(sign) == 0 || p(sign) == 1) {
    name(p(sign) == 0 ? " += " : " -= ");
  } else {
    out_ += ' ';
    raw("operation", p(sign));
    out_ += ' ';
  }
}

// Prints with integers only: 25 gives 2, a dot and 5, so "2.5 s". The digit after the dot comes
// from the absolute value, because % keeps the sign of its left operand and a second minus would
// otherwise follow the dot.
void Form::seconds(int32_t tenths) {
  number(tenths / 10);
  out_ += '.';
  number((tenths < 0 ? -tenths : tenths) % 10);
  name(" s");
}

// Reads volume, tempo and balance from three parameters in a row. Where they start depends on the
// command: 0 for a sound effect, 1 for a system sound, 2 for system music, whose fade-in time
// comes before them.
void Form::sound(size_t first) {
  name(" (volume ");
  number(p(first));
  name(", tempo ");
  number(p(first + 1));
  name(", balance ");
  number(p(first + 2));
  out_ += ')';
}

void Form::transition(int32_t type) {
  if (type == -1) {
    name("default");
  } else {
    appendWord(out_, kTransitions, type, "transition");
  }
}

// Writes `count` parameters in a row as one bracketed list: first 2 and count 3 read parameters 2,
// 3 and 4. The comma goes before each number but the first, so none is left hanging at the end.
void Form::colour(size_t first, int count) {
  out_ += '(';
  for (int i = 0; i < count; ++i) {
    if (i > 0) name(", ");
    number(p(first + static_cast<size_t>(i)));
  }
  out_ += ')';
}

// Any non-zero value counts as set, and zero writes nothing at all. The words therefore have to
// bring their own leading space or comma.
void Form::flag(size_t at, const char* words) {
  if (p(at) != 0) name(words);
}

// Writes the lines that change money, items and heroes. A code not listed here writes nothing, so
// this switch and the list of cases in writeMore that leads here must change together. Parameters
// are often stored in another order than they are read out, so check the positions before moving a
// call.
void Form::party(int32_t code) {
  switch (code) {
    case catalogue::kChangeMoney:
      name("Money");
      change(0);
      constantOrVariable(1, 2);
      break;
    case catalogue::kChangeItems:
      // Parameter 1 says whether parameter 2 is an item or a variable holding an item's id. The
      // sign is stored first, at 0, but written after the item, and the amount comes from 3 and 4.
      if (p(1) == 0) {
        item(p(2));
      } else {
        name("Item[");
        variable(p(2));
        out_ += ']';
      }
      change(0);
      constantOrVariable(3, 4);
      break;
    case catalogue::kChangePartyMembers:
      name(p(0) == 0 ? "Party: add " : p(0) == 1 ? "Party: remove " : "Party: ");
      // For an operation other than add or remove, the text so far is just "Party: ", and the raw
      // value completes it.
      if (p(0) != 0 && p(0) != 1) raw("operation", p(0));
      if (p(1) == 0) {
        hero(p(2));
      } else {
        name("Hero[");
        // Parameter 1 is not 0 here, so the plain number case cannot occur: 1 gives a variable,
        // and another kind shows up raw inside the brackets.
        constantOrVariable(1, 2);
        out_ += ']';
      }
      break;
    case catalogue::kChangeExperience:
    case catalogue::kChangeLevel:
      // Target in 0 and 1, sign in 2, amount in 3 and 4, messages in 5. The values 1, 3, 0, 0,
      // 500, 1 thus give hero 3, then " EXP += 500 (messages)".
      heroTarget(0);
      name(code == catalogue::kChangeExperience ? " EXP" : " level");
      change(2);
      constantOrVariable(3, 4);
      flag(5, " (messages)");
      break;
    case catalogue::kChangeParameters:
      heroTarget(0);
      out_ += ' ';
      // The attribute is stored after the sign but has to be named before it, hence 3 is read
      // ahead of 2.
      appendWord(out_, kParameters, p(3), "parameter");
      change(2);
      constantOrVariable(4, 5);
      break;
    case catalogue::kChangeSkills:
      heroTarget(0);
      name(p(2) == 0 ? " learns " : p(2) == 1 ? " forgets " : " ");
      if (p(3) == 0) {
        record("Skill", RecordKind::kSkill, p(4));
      } else {
        name("Skill[");
        variable(p(4));
        out_ += ']';
      }
      break;
    case catalogue::kChangeEquipment:
      heroTarget(0);
      // Parameter 3 changes its meaning with parameter 2. When equipping, it says whether 4 is an
      // item or a variable; when unequipping, it is the slot itself and 4 plays no part in the
      // text.
      if (p(2) == 0) {
        name(" equips ");
        if (p(3) == 0) {
          item(p(4));
        } else {
          name("Item[");
          variable(p(4));
          out_ += ']';
        }
      } else {
        name(" unequips ");
        appendWord(out_, kSlots, p(3), "slot");
        skip(4);
      }
      break;
    case catalogue::kChangeHp:
    case catalogue::kChangeMp:
      heroTarget(0);
      name(code == catalogue::kChangeHp ? " HP" : " MP");
      change(2);
      constantOrVariable(3, 4);
      // HP and MP share one layout up to the amount; the flag in parameter 5 is read for HP only.
      if (code == catalogue::kChangeHp) flag(5, " (may kill)");
      break;
    case catalogue::kChangeState:
      heroTarget(0);
      name(p(2) == 0 ? " gains " : " loses ");
      record("State", RecordKind::kState, p(3));
      break;
    case catalogue::kFullRecovery:
      name("Full recovery: ");
      heroTarget(0);
      break;
    case catalogue::kSimulatedAttack:
      name("Simulated attack on ");
      heroTarget(0);
      name(" (strength ");
      number(p(2));
      name(", defence ");
      number(p(3));
      name(" %, spirit ");
      number(p(4));
      name(" %, variance ");
      number(p(5));
      out_ += ')';
      // Parameter 6 decides whether the damage is stored. Only then does parameter 7 count as a
      // variable; otherwise it is skipped.
      if (p(6) != 0) {
        name(", damage into ");
        variable(p(7));
      } else {
        skip(7);
      }
      break;
    case catalogue::kChangeHeroName:
    case catalogue::kChangeHeroTitle:
      hero(p(0));
      name(code == catalogue::kChangeHeroName ? " name = " : " title = ");
      quoted(text());
      break;
    case catalogue::kChangeHeroSprite:
    case catalogue::kChangeHeroFace:
      hero(p(0));
      name(code == catalogue::kChangeHeroSprite ? " sprite = " : " face = ");
      quoted(text());
      name(" #");
      number(p(1));
      // Only the sprite form reads a third parameter; for a face, parameter 2 is left untouched.
      if (code == catalogue::kChangeHeroSprite) flag(2, " (semi-transparent)");
      break;
    case catalogue::kChangeClass:
      heroTarget(0);
      name(" class = ");
      // Class 0 stands for having no class, so it is written as a word and never looked up among
      // the records.
      if (p(2) == 0) {
        name("none");
      } else {
        record("Class", RecordKind::kClass, p(2));
      }
      name(" (");
      if (p(3) != 0) name("level 1, ");
      appendWord(out_, kSkillModes, p(4), "skills");
      name(", ");
      appendWord(out_, kParameterModes, p(5), "parameters");
      flag(6, ", messages");
      out_ += ')';
      break;
    case catalogue::kChangeBattleCommands:
      heroTarget(0);
      // Whether a command is gained is tested first, because a command number of 0 means "every
      // command" only when commands are taken away.
      if (p(3) == 1) {
        name(" gains battle command ");
        number(p(2));
      } else if (p(2) == 0) {
        name(" loses every battle command");
      } else {
        name(" loses battle command ");
        number(p(2));
      }
      break;
    default: break;
  }
}

void Form::scene(int32_t code) {
  switch (code) {
    case catalogue::kBattle: {
      name("Battle ");
      if (p(0) == 0) {
        record("Troop", RecordKind::kTroop, p(1));
      } else {
        name("Troop[");
        variable(p(1));
        out_ += ']';
      }
      name(" (");
      // Value 1 takes the background from the line's text, 2 from the terrain in parameter 8, and
      // 0 writes nothing. Each piece ends with its own comma, since the escape rule always
      // follows.
      if (p(2) == 1) {
        name("background ");
        quoted(text());
        name(", ");
      } else if (p(2) == 2) {
        name("terrain ");
        record("Terrain", RecordKind::kTerrain, p(8));
        name(", ");
      } else if (p(2) != 0) {
        raw("background", p(2));
        name(", ");
      }
      if (p(2) != 2) skip(8);
      // The formation is parameter 7, so a line has to hold at least eight parameters before it
      // can be read. On a shorter line with a named background, the formation is left out instead
      // of being reported as the terrain's.
      if (p(2) == 1 && list_.parameterCount(line_) >= 8) {
        name(p(7) == 0 ? "formation as the terrain, " : p(7) == 1 ? "loose formation, " : "tight formation, ");
      } else {
        skip(7);  // the formation only counts with a background of its own
      }
      appendWord(out_, kEscapes, p(3), "escape");
      name(p(4) == 1 ? ", defeat has its own branch" : ", defeat is game over");
      flag(5, ", first strike");
      // The normal case, 0, is left out together with its comma; 3 adds ", surrounding the
      // enemies".
      if (p(6) != 0) {
        name(", ");
        appendWord(out_, kConditions, p(6), "condition");
      }
      out_ += ')';
      if (p(2) != 1) text();  // a background name the line does not use
      break;
    }
    case catalogue::kShop: {
      name("Shop (");
      appendWord(out_, kShopKinds, p(0), "kind");
      name(", messages ");
      number(p(1));
      flag(2, ", with branches");
      skip(3);
      out_ += ')';
      const size_t count = list_.parameterCount(line_);
      // From parameter 4 to the end of the line, each parameter is one item for sale. Six
      // parameters list the two items at 4 and 5, and with four or fewer the loop never runs, so
      // no colon is written.
      for (size_t i = 4; i < count; ++i) {
        name(i == 4 ? ": " : ", ");
        item(p(i));
      }
      break;
    }
    case catalogue::kInn:
      name("Inn (messages ");
      number(p(0));
      name(", price ");
      number(p(1));
      flag(2, ", with branches");
      out_ += ')';
      break;
    case catalogue::kEnterHeroName:
      name("Enter name of ");
      hero(p(0));
      name(" (characters ");
      number(p(1));
      flag(2, ", starting from the current name");
      out_ += ')';
      break;
    case catalogue::kOpenLoadMenu: name("Open the load menu"); break;
    case catalogue::kOpenSettings: name("Open settings"); break;
    default: break;
  }
}

void Form::battleCommand(int32_t code) {
  // Takes the position of the parameter that holds the enemy's slot, not the slot itself. Most
  // cases pass 0, while fleeing and battle animations keep it at 1.
  auto enemy = [&](size_t at) {
    name("Enemy ");
    number(p(at) + 1);  // slots count from 0, the editor from 1
  };
  switch (code) {
    case catalogue::kForceFlee:
      if (p(0) == 0) {
        name("Party flees");
      } else if (p(0) == 1) {
        name("All enemies flee");
      } else {
        enemy(1);
        name(" flees");
      }
      // Parameter 1 names the enemy that flees, so it has no meaning when the party or all enemies
      // do.
      if (p(0) != 2) skip(1);
      if (p(2) != 0) name(" (always)");
      break;
    case catalogue::kEnableCombo:
      name("Combo: ");
      hero(p(0));
      name(" uses command ");
      number(p(1));
      name(" x");
      number(p(2));
      break;
    case catalogue::kChangeEnemyHp:
      enemy(0);
      name(" HP");
      change(1);
      // Kind 2, a percentage, exists only for HP and must be caught here, since constantOrVariable
      // would write it as an unknown kind. The values 2 and 50 give "50 % of its HP".
      if (p(2) == 2) {
        number(p(3));
        name(" % of its HP");
      } else {
        constantOrVariable(2, 3);
      }
      flag(4, " (may kill)");
      break;
    case catalogue::kChangeEnemyMp:
      enemy(0);
      name(" MP");
      change(1);
      constantOrVariable(2, 3);
      break;
    case catalogue::kChangeEnemyState:
      enemy(0);
      name(p(1) == 0 ? " gains " : " loses ");
      record("State", RecordKind::kState, p(2));
      break;
    case catalogue::kRevealEnemy:
      name("Reveal ");
      enemy(0);
      break;
    case catalogue::kChangeBattleBackground:
      name("Battle background = ");
      quoted(text());
      break;
    case catalogue::kShowBattleAnimation:
      name("Show ");
      record("Animation", RecordKind::kAnimation, p(0));
      name(" on ");
      // Lines of five or more parameters can aim at the party, with 1 in parameter 3; shorter
      // lines always mean enemies. The target itself is parameter 1 in both cases, and -1 there
      // means the whole side.
      if (list_.parameterCount(line_) >= 5 && p(3) == 1) {
        if (p(1) == -1) {
          name("the whole party");
        } else {
          name("party member ");
          number(p(1));
        }
        skip(4);
      } else if (p(1) == -1) {
        name("all enemies");
        skip(3), skip(4);
      } else {
        enemy(1);
        skip(3), skip(4);
      }
      waits(2);
      break;
    case catalogue::kEndBattle: name("End battle"); break;
    default: break;
  }
}

// The keys a key input accepts, by its layout (chosen by its parameter count).
void Form::keyInput() {
  name("Key input into ");
  variable(p(0));
  // The waiting form ends in a semicolon without a space, because the text that comes next brings
  // its own. The other form needs no space after its bracket.
  name(p(1) != 0 ? " (waits;" : " (");
  const size_t count = list_.parameterCount(line_);
  bool any = false;
  // Writes one key if its parameter is set, and `any` remembers whether one came before. A later
  // key gets a comma, the first gets a space after "(waits;" and nothing after "(", so two keys
  // read "(waits; a, b)" or "(a, b)".
  auto key = [&](size_t at, const char* words) {
    if (p(at) == 0) return;
    name(any || p(1) != 0 ? (any ? ", " : " ") : "");
    name(words);
    any = true;
  };
  if (count >= 10) skip(2);  // unused, or stored as 1 by later releases, which read the four arrows
  // Which parameter stands for which key depends on how many the line holds, so the count selects
  // the layout and this loop needs no positions of its own.
  for (const catalogue::KeyFlag& flag : catalogue::keyFlags(count)) key(flag.parameter, flag.words);
  // Only lines of 14 or more parameters are read for the time taken: 8 switches it on and 7 is the
  // variable that receives it.
  if (count >= 14) {
    if (p(8) != 0) {
      name(", time taken into ");
      variable(p(7));
    } else {
      skip(7);
    }
  }
  // Without this the brackets would stay empty, or end right after the semicolon. The space
  // differs for the same reason as in the key lambda above.
  if (!any) name(p(1) != 0 ? " no key" : "no key");
  out_ += ')';
}

// Parameter 0 selects the kind of condition, and the meaning of the ones after it depends on that
// choice. An unknown kind is shown raw.
void Form::battleBranch() {
  out_ += "If ";
  switch (p(0)) {
    case 0:
      switchId(p(1));
      name(p(2) == 0 ? " is ON" : " is OFF");
      break;
    case 1:
      variable(p(1));
      out_ += ' ';
      // The comparison is stored last, in 4, but read out between the variable and what it is
      // compared with, which comes from 2 and 3.
      appendWord(out_, kComparisons, p(4), "comparison");
      out_ += ' ';
      numberOr(p(2) != 0, p(3));
      break;
    case 2:
      hero(p(1));
      name(" can act");
      break;
    case 3:
      name("enemy ");
      // Enemy slots are shifted by one here as in battleCommand, so slot 0 reads "enemy 1" in
      // both.
      number(p(1) + 1);
      name(" can act");
      break;
    case 4:
      name("enemy ");
      number(p(1) + 1);
      name(" is the current target");
      break;
    case 5:
      hero(p(1));
      name(" uses command ");
      number(p(2));
      break;
    default: raw("condition of kind", p(0)); break;
  }
  skip(5);  // the editor's note that it made an else part: the lines themselves say so
}

// Returns false, with nothing written, only for a code the catalogue does not know; every other
// path writes something and returns true. The grouped cases hand over to a function with a switch
// of its own, and a code added to the group alone would be reported as written while its text
// stays empty.
bool Form::writeMore(int32_t code) {
  const catalogue::Command* command = catalogue::find(code);
  if (command == nullptr) return false;
  switch (code) {
    case catalogue::kMessageOptions:
      name("Message options: ");
      name(p(0) == 1 ? "transparent" : "normal");
      name(p(1) == 0 ? ", top" : p(1) == 1 ? ", middle" : ", bottom");
      flag(2, ", avoid player");
      flag(3, ", events keep moving");
      return true;
    case catalogue::kSelectFace:
      // An empty face name means that the face is removed. The text is still taken and the three
      // parameters skipped, since position, side and mirroring say nothing without a face.
      if (list_.text(line_).empty()) {
        text();
        name("Face: none");
        skip(0), skip(1), skip(2);
        return true;
      }
      name("Face ");
      quoted(text());
      name(" #");
      number(p(0));
      name(p(1) == 1 ? " (right" : " (left");
      flag(2, ", mirrored");
      out_ += ')';
      return true;
    case catalogue::kTimerOperation: {
      // Only lines with six or more parameters can choose a timer; shorter ones always mean the
      // first, and so does any choice other than 1.
      const bool later = list_.parameterCount(line_) >= 6;
      const char* timer = later && p(5) == 1 ? "timer 2" : "timer 1";
      if (p(0) == 0) {
        // Index 6 is the digit in "timer 2", after five letters and a space. It selects the
        // capitalised form, needed because the name opens the line here, while after "Start" and
        // "Stop" it stays in lower case.
        name(timer[6] == '2' ? "Timer 2 = " : "Timer 1 = ");
        constantOrVariable(1, 2);
        name(" s");
        // Each operation uses its own part of the parameters: setting reads 1 and 2, starting
        // reads 3 and 4, stopping reads none of them. The rest are skipped.
        skip(3), skip(4);
      } else if (p(0) == 1) {
        name("Start ");
        name(timer);
        flag(3, ", visible");
        flag(4, ", runs in battles");
        skip(1), skip(2);
      } else if (p(0) == 2) {
        name("Stop ");
        name(timer);
        skip(1), skip(2), skip(3), skip(4);
      } else {
        raw("operation", p(0));
      }
      if (later) skip(5);
      return true;
    }
    case catalogue::kChangeMoney: case catalogue::kChangeItems: case catalogue::kChangePartyMembers:
    case catalogue::kChangeExperience: case catalogue::kChangeLevel: case catalogue::kChangeParameters:
    case catalogue::kChangeSkills: case catalogue::kChangeEquipment: case catalogue::kChangeHp: case catalogue::kChangeMp:
    case catalogue::kChangeState: case catalogue::kFullRecovery: case catalogue::kSimulatedAttack:
    case catalogue::kChangeHeroName: case catalogue::kChangeHeroTitle: case catalogue::kChangeHeroSprite:
    case catalogue::kChangeHeroFace: case catalogue::kChangeClass: case catalogue::kChangeBattleCommands:
      party(code);
      return true;
    case catalogue::kEraseScreen: case catalogue::kShowScreen: case catalogue::kTintScreen: case catalogue::kFlashScreen:
    case catalogue::kShakeScreen: case catalogue::kPanScreen: case catalogue::kWeather: case catalogue::kShowMapAnimation:
    case catalogue::kFlashCharacter:
      screenEffect(code);
      return true;
    case catalogue::kShowPicture: case catalogue::kMovePicture: case catalogue::kErasePicture:
      picture(code);
      return true;
    case catalogue::kPlayMusic:
      name("Play music ");
      quoted(text());
      // Written out here instead of through sound(), because the fade-in time shares one pair of
      // brackets with volume, tempo and balance.
      name(" (fade-in ");
      number(p(0));
      name(" ms, volume ");
      number(p(1));
      name(", tempo ");
      number(p(2));
      name(", balance ");
      number(p(3));
      out_ += ')';
      return true;
    case catalogue::kFadeOutMusic:
      name("Fade out music over ");
      // Milliseconds become the tenths that seconds() expects: 2500 gives 25 and reads "2.5 s".
      // What is left below a tenth is dropped.
      seconds(p(0) / 100);
      return true;
    case catalogue::kMemorizeMusic: name("Memorize music"); return true;
    case catalogue::kPlayMemorizedMusic: name("Play memorized music"); return true;
    case catalogue::kPlaySound:
      name("Play sound effect ");
      quoted(text());
      sound(0);
      return true;
    case catalogue::kPlayMovie:
      name("Play movie ");
      quoted(text());
      name(" at (");
      point(p(0) == 1, p(1), p(2));
      name("), ");
      number(p(3));
      out_ += 'x';
      number(p(4));
      return true;
    case catalogue::kBoardVehicle: name("Board/leave vehicle"); return true;
    case catalogue::kSetVehicleLocation:
    case catalogue::kSetEventLocation: {
      // The two commands share this case but not their layout. A vehicle's line holds a map and
      // two coordinates in 2 to 4 and a facing in 5; an event stays on its map, so its coordinates
      // are 2 and 3 and its facing is 4.
      const bool vehicle = code == catalogue::kSetVehicleLocation;
      name("Move ");
      if (vehicle) {
        if (p(0) == -1) {
          name("the party");
        } else {
          appendWord(out_, kVehicleNames, p(0), "vehicle");
        }
      } else {
        character(p(0));
      }
      name(" to ");
      const size_t first = 2;
      if (vehicle) {
        // One parameter decides for all three values: map and both coordinates are either plain
        // numbers or variables, never a mixture.
        if (p(1) == 0) {
          name("map ");
          number(p(2));
          name(" (");
          number(p(3));
          name(", ");
          number(p(4));
        } else {
          name("map ");
          variable(p(2));
          name(" (");
          variable(p(3));
          name(", ");
          variable(p(4));
        }
        out_ += ')';
        // The later form's last field: seen 0 or 4 only, read by nobody; taken as a facing.
        if (list_.parameterCount(line_) >= 6 && p(5) != 0) {
          name(", facing ");
          appendWord(out_, kTransferFacings, p(5), "facing");
        }
      } else {
        out_ += '(';
        if (p(1) == 0) {
          number(p(first));
          name(", ");
          number(p(first + 1));
        } else {
          variable(p(first));
          name(", ");
          variable(p(first + 1));
        }
        out_ += ')';
        // The facing exists only in lines of five or more parameters, and 0 there is left
        // unwritten.
        if (list_.parameterCount(line_) >= 5 && p(4) != 0) {
          name(", facing ");
          appendWord(out_, kTransferFacings, p(4), "facing");
        }
      }
      return true;
    }
    case catalogue::kSwapEventLocations:
      name("Swap places: ");
      character(p(0));
      name(" and ");
      character(p(1));
      return true;
    case catalogue::kGetTerrainId:
    case catalogue::kGetEventId:
      name(code == catalogue::kGetTerrainId ? "Terrain ID at (" : "Event ID at (");
      point(p(0) != 0, p(1), p(2));
      name(") into ");
      variable(p(3));
      return true;
    case catalogue::kPlayerVisibility: name(p(0) == 0 ? "Hide player" : "Show player"); return true;
    case catalogue::kStopMovement: name("Stop all movement"); return true;
    case catalogue::kChangeTileset:
      name("Tileset = ");
      record("Tileset", RecordKind::kTileset, p(0));
      return true;
    case catalogue::kChangeParallax:
      name("Parallax ");
      quoted(text());
      flag(0, ", loops horizontally");
      flag(1, ", loops vertically");
      // Each direction has a switch followed by its value: 2 and 3 for horizontal, 4 and 5 for
      // vertical. With the switch off the value has no effect on the text and is skipped.
      if (p(2) != 0) {
        name(", horizontal auto-scroll ");
        number(p(3));
      } else {
        skip(3);
      }
      if (p(4) != 0) {
        name(", vertical auto-scroll ");
        number(p(5));
      } else {
        skip(5);
      }
      return true;
    case catalogue::kChangeEncounterRate:
      name("Encounter rate: ");
      number(p(0));
      name(" steps");
      return true;
    case catalogue::kChangeTile:
      name(p(0) == 0 ? "Replace lower tile " : "Replace upper tile ");
      number(p(1));
      name(" by ");
      number(p(2));
      return true;
    case catalogue::kChangeVehicleGraphic:
      appendWord(out_, kVehicleNames, p(0), "vehicle");
      name(" sprite = ");
      quoted(text());
      name(" #");
      number(p(1));
      return true;
    case catalogue::kChangeSystemMusic:
      name("System music (");
      appendWord(out_, kSystemMusic, p(0), "music");
      name(") = ");
      quoted(text());
      name(" (fade-in ");
      number(p(1));
      name(" ms)");
      // The fade-in time has closed its own brackets, so sound() opens a second pair; its three
      // values start at 2, after the music's kind and the fade-in.
      sound(2);
      return true;
    case catalogue::kChangeSystemSound:
      name("System sound (");
      appendWord(out_, kSystemSounds, p(0), "sound");
      name(") = ");
      quoted(text());
      sound(1);
      return true;
    case catalogue::kChangeSystemGraphic:
      name("System graphic = ");
      quoted(text());
      name(p(0) == 1 ? " (tiled, font " : " (stretched, font ");
      // The font is stored from 0 and shown from 1, so a stored 0 reads "font 1".
      number(p(1) + 1);
      out_ += ')';
      return true;
    case catalogue::kChangeTransition:
      name("Transition (");
      appendWord(out_, kTransitionMoments, p(0), "moment");
      name(") = ");
      transition(p(1));
      return true;
    case catalogue::kTeleportAccess: name(p(0) == 0 ? "Teleport: forbidden" : "Teleport: allowed"); return true;
    case catalogue::kEscapeAccess: name(p(0) == 0 ? "Escape: forbidden" : "Escape: allowed"); return true;
    case catalogue::kSaveAccess: name(p(0) == 0 ? "Saving: forbidden" : "Saving: allowed"); return true;
    case catalogue::kMainMenuAccess: name(p(0) == 0 ? "Main menu: forbidden" : "Main menu: allowed"); return true;
    case catalogue::kToggleBattleWait: name("Toggle battle wait mode"); return true;
    case catalogue::kToggleFullscreen: name("Toggle fullscreen"); return true;
    case catalogue::kBattle: case catalogue::kShop: case catalogue::kInn: case catalogue::kEnterHeroName:
    case catalogue::kOpenLoadMenu: case catalogue::kOpenSettings:
      scene(code);
      return true;
    case catalogue::kForceFlee: case catalogue::kEnableCombo: case catalogue::kChangeEnemyHp: case catalogue::kChangeEnemyMp:
    case catalogue::kChangeEnemyState: case catalogue::kRevealEnemy: case catalogue::kChangeBattleBackground:
    case catalogue::kShowBattleAnimation: case catalogue::kEndBattle:
      battleCommand(code);
      return true;
    case catalogue::kBattleBranch: battleBranch(); return true;
    case catalogue::kEndOfList: name("(end of list)"); return true;
    default:
      // A code the catalogue knows and no form above spells out: its name, with what it holds.
      name(command->name);
      // The return value stays true because the line did get a text. This field is what tells such
      // a bare name apart from a form that was fully spelled out.
      known_ = false;
      return true;
  }
}

}  // namespace vesk::readable::detail
