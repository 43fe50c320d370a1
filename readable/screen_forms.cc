// The readable forms of the screen's commands: tints, flashes, shakes, weather, panning, map
// animations and pictures, in the editor's terms and with the game's names.
#include "readable/form.h"

namespace vesk::readable::detail {

namespace {
using gamefiles::RecordKind;

// Writes the readable form of one screen or picture command to `out_`, piece by piece, so the
// order of the calls is the order of the words. Parameters are read by index with p(), and those a
// form leaves unprinted are passed to skip(). A mode parameter often decides which others mean
// anything. For pictures, the number of parameters also tells which layout the command has, so it
// is checked before the later fields are used.
constexpr const char* kWeathers[] = {"none", "rain", "snow", "fog", "sandstorm"};
constexpr const char* kStrengths[] = {"weak", "medium", "strong"};
constexpr const char* kDirections[] = {"up", "right", "down", "left"};
constexpr const char* kPanModes[] = {"Lock screen", "Unlock screen", "Pan screen", "Return screen"};
constexpr const char* kEffects[] = {"", "rotation", "ripple"};
}  // namespace

void Form::screenEffect(int32_t code) {
  switch (code) {
    case catalogue::kEraseScreen:
    case catalogue::kShowScreen:
      name(code == catalogue::kEraseScreen ? "Erase screen (" : "Show screen (");
      transition(p(0));
      out_ += ')';
      break;
    case catalogue::kTintScreen:
      name("Tint screen to ");
      colour(0, 4);
      name(" over ");
      seconds(p(4));
      waits(5);
      break;
    case catalogue::kFlashScreen:
      if (p(6) == 2) {  // stop: the colour and time are the editor's leftovers
        name("Stop flashing");
        for (size_t i = 0; i < 6; ++i) skip(i);
        break;
      }
      name("Flash screen ");
      colour(0, 4);
      name(" for ");
      seconds(p(4));
      waits(5);
      // Of the modes, 2 was handled above, 1 adds this, and anything else is a single flash.
      if (p(6) == 1) name(", repeating");
      break;
    case catalogue::kShakeScreen:
      // The same pattern as the flash, but the mode is parameter 4, with strength, speed, time and
      // wait before it.
      if (p(4) == 2) {
        name("Stop shaking");
        for (size_t i = 0; i < 4; ++i) skip(i);
        break;
      }
      name("Shake screen (strength ");
      number(p(0));
      name(", speed ");
      number(p(1));
      name(") for ");
      seconds(p(2));
      waits(3);
      if (p(4) == 1) name(", repeating");
      break;
    case catalogue::kPanScreen: {
      // Modes 0 and 1 use nothing but the mode. Mode 2 adds direction, distance, speed and wait;
      // mode 3 takes only speed and wait. The skips below follow the same split.
      const int32_t mode = p(0);
      appendWord(out_, kPanModes, mode, "pan");
      if (mode == 2) {
        out_ += ' ';
        appendWord(out_, kDirections, p(1), "direction");
        out_ += ' ';
        number(p(2));
        name(" tiles");
      } else {
        skip(1), skip(2);
      }
      if (mode >= 2) {
        name(", speed ");
        number(p(3));
        waits(4);
      } else {
        skip(3), skip(4);
      }
      break;
    }
    case catalogue::kWeather:
      name("Weather: ");
      appendWord(out_, kWeathers, p(0), "weather");
      // Weather 0 is "none", for which a strength would say nothing.
      if (p(0) != 0) {
        name(" (");
        appendWord(out_, kStrengths, p(1), "strength");
        out_ += ')';
      } else {
        skip(1);
      }
      break;
    case catalogue::kShowMapAnimation:
      name("Show ");
      record("Animation", RecordKind::kAnimation, p(0));
      name(" on ");
      character(p(1));
      waits(2);
      flag(3, " (whole screen)");
      break;
    case catalogue::kFlashCharacter:
      name("Flash ");
      character(p(0));
      out_ += ' ';
      colour(1, 4);
      name(" for ");
      seconds(p(5));
      waits(6);
      break;
    default: break;
  }
}

void Form::picture(int32_t code) {
  const size_t count = list_.parameterCount(line_);
  if (code == catalogue::kErasePicture) {
    // Parameter 1 says how to read the numbers: 3, 2, 7 gives "Erase pictures 3..7", while 3, 1
    // takes the number from variable 3. A command with fewer than three parameters has no such
    // mode and names one picture.
    if (count >= 3 && p(1) == 2) {
      name("Erase pictures ");
      number(p(0));
      name("..");
      number(p(2));
    } else if (count >= 3 && p(1) == 1) {
      name("Erase picture ");
      variable(p(0));
      skip(2);
    } else {
      name("Erase picture ");
      number(p(0));
      if (count >= 3 && p(1) == 0) skip(2);
    }
    return;
  }
  const bool show = code == catalogue::kShowPicture;
  name(show ? "Show picture " : "Move picture ");
  // Parameter 17 chooses between a plain picture number and a variable, but only the layout with
  // 22 or more parameters has that choice.
  numberOr(count >= 22 && p(17) != 0, p(0));
  if (show) {
    out_ += ' ';
    quoted(text());
  }
  name(" at (");
  point(p(1) == 1, p(2), p(3));
  out_ += ')';
  // A move keeps its time and wait in 14 and 15, where a show has other fields. That is why the
  // lower half's transparency is read from 14 for a show and from 16 for a move.
  if (!show) {
    name(" over ");
    seconds(p(14));
    waits(15);
    skip(4), skip(7);  // unused in a move
  } else {
    flag(4, ", moves with the map");
    flag(7, ", transparent colour");
  }
  // Zoom and transparency: a percentage, or a variable holding one (the later edition's layout).
  auto percent = [&](bool inVariable, int32_t value) {
    numberOr(inVariable, value);
    // The sign follows a plain number only; a variable stands alone.
    if (!inVariable) name(" %");
  };
  name(", zoom ");
  percent(count >= 22 && p(20) != 0, p(5));
  name(", transparency ");
  percent(count >= 22 && p(21) != 0, p(6));
  // 100 in all four is the unchanged colour and is left out. One differing value prints all four.
  if (p(8) != 100 || p(9) != 100 || p(10) != 100 || p(11) != 100) {
    name(", colour ");
    colour(8, 4);
  }
  if (p(12) != 0) {
    name(", ");
    appendWord(out_, kEffects, p(12), "effect");
    out_ += ' ';
    number(p(13));
  } else {
    skip(13);  // left uninitialised when no effect is chosen
  }
  // The later fields: lower-half transparency (a copy of the other, shown only where it differs),
  // and the fields the editor leaves uninitialised unless a flag enables them.
  if (count > 14 && show) {
    // With parameter 6 at 30 and this at 60 the form adds ", lower half 60 %"; with both at 30 it
    // adds nothing.
    if (p(14) != p(6)) {
      name(", lower half ");
      number(p(14));
      name(" %");
    }
    skip(15);
  }
  if (count > 16 && !show) {
    if (p(16) != p(6)) {
      name(", lower half ");
      number(p(16));
      name(" %");
    }
  }
  if (count >= 22) {
    // 17, 20 and 21 have already chosen between number and variable above, so they are not shown
    // themselves.
    skip(16), skip(17), skip(20), skip(21);
    // Parameter 19 is the variable and 18 the number of characters; with no variable, or in a
    // move, neither is shown.
    if (show && p(19) != 0) {
      name(", name ends with ");
      variable(p(19));
      name(" (");
      number(p(18));
      name(" characters)");
    } else {
      skip(18), skip(19);
    }
  }
  if (show && count >= 30) {
    // 4 and 2 read "sheet 4x2". Parameter 24 then says what 25 is: a fixed frame for 0, a variable
    // holding the frame for 1, otherwise a speed.
    if (p(22) != 0) {
      name(", sheet ");
      number(p(22));
      out_ += 'x';
      number(p(23));
      if (p(24) == 0) {
        name(" frame ");
        number(p(25));
      } else if (p(24) == 1) {
        name(" frame ");
        variable(p(25));
      } else {
        name(" animated at speed ");
        number(p(25));
        flag(26, ", once");
      }
      // Only the animated form prints 26, yet this runs for all three.
      skip(26);
    } else {
      for (size_t i = 23; i <= 26; ++i) skip(i);
    }
    // Layers and flags are shown even when they are 0, with or without a sheet.
    name(", layers ");
    number(p(27));
    out_ += '/';
    number(p(28));
    name(", flags ");
    number(p(29));
  }
}

}  // namespace vesk::readable::detail
