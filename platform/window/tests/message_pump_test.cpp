/*
 * Drives the message pump with SDL events built here and pushed for the fixture's window, then
 * checks the messages its procedure receives. Each helper in the fixture starts from a zeroed
 * event addressed to window.id(), so any field a case leaves unset stays zero; push queues the
 * event and deliver pumps and hands back what reached the procedure, narrowed to the listed
 * message types when a list is given. Cases cover key codes, system keys, text decoding, mouse,
 * wheel and touch translation, focus and size reports, mapping onto the 320x200 picture, and the
 * pump's own limits.
 */
#include <cstring>
#include <string>

#include "PumpUntil.h"
#include "kelmwin/InputInjection.h"
#include "kelmwin/VirtualKey.h"
#include "window_fixture.h"

using kelmwin::Message;
using kelmwin::MessageType;
namespace vk = kelmwin::vk;

namespace {

class MessagePumpTest : public WindowFixture {
 protected:
  // Builds a key press or release; the pressed state follows from the type, so a case cannot send
  // a press marked released. A nonzero repeat marks an auto-repeated press.
  SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window.id();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
  }

  // The mouse id defaults to 0, a real mouse; tests that pass SDL_TOUCH_MOUSEID build the copies
  // SDL makes up from touches.
  SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window.id();
    event.button.which = mouse;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return event;
  }

  // Fractional amounts go through preciseX and preciseY, so half a notch can be sent; a flipped
  // direction asks the pump to reverse the sign.
  SDL_Event wheel(float x, float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window.id();
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.direction = direction;
    return event;
  }

  SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.id();
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
  }

  // Touch coordinates are fractions of the window, 0 to 1; the touch device id is always 1, so
  // only fingerId tells fingers apart.
  SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.windowID = window.id();
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
  }
};

TEST_F(MessagePumpTest, KeysBecomeVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int expected;
  };
  // Each symbol comes with the scancode of the same key on a US layout, except in the last group,
  // where the two disagree on purpose.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, vk::Back},
      {SDLK_TAB, SDL_SCANCODE_TAB, vk::Tab},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, vk::Return},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, vk::Return},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, vk::Shift},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, vk::Shift},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, vk::Control},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, vk::Pause},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, vk::Capital},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, vk::Escape},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, vk::Space},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
      {SDLK_END, SDL_SCANCODE_END, 35},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 44},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_LGUI, SDL_SCANCODE_LGUI, 91},
      {SDLK_RGUI, SDL_SCANCODE_RGUI, 92},
      {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 93},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_F24, SDL_SCANCODE_F24, 135},
      {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144},
      {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      // Other layouts: letters follow the layout, unknown symbols fall back to the key's place.
      {SDLK_a, SDL_SCANCODE_Q, 'A'},                    // AZERTY
      {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},            // French digit row
      {0xF6 /* ö */, SDL_SCANCODE_SEMICOLON, 186},      // German
      {SDLK_UNKNOWN, SDL_SCANCODE_NONUSBACKSLASH, 226},
      {SDLK_UNKNOWN, SDL_SCANCODE_MUTE, 0},
  };
  // Press and release are both checked, so a key must map to the same code either way.
  for (const Case& c : cases) {
    push(key(SDL_KEYDOWN, c.sym, c.scancode));
    push(key(SDL_KEYUP, c.sym, c.scancode));
    // Only key messages are kept, so any other message the pump sends along cannot shift the two
    // indexes.
    const auto got = deliver({MessageType::KeyDown, MessageType::KeyUp});
    ASSERT_EQ(got.size(), 2u) << "key " << c.sym;
    EXPECT_EQ(got[0].type, MessageType::KeyDown);
    EXPECT_EQ(got[0].key, c.expected) << "key " << c.sym << " scancode " << c.scancode;
    EXPECT_EQ(got[1].type, MessageType::KeyUp);
    EXPECT_EQ(got[1].key, c.expected);
  }
}

TEST_F(MessagePumpTest, AltMakesSystemKeys) {
  struct Case {
    const char* what;
    Uint32 type;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    MessageType expected;
    int key;
  };
  // Alt held, or F10 on its own, turns a key into a system key; Ctrl with right Alt, as some
  // layouts type characters, stays a plain key. The Alt release carries no Alt modifier yet must
  // still come as a system key.
  const Case cases[] = {
      {"Alt itself", SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, MessageType::SysKeyDown, vk::Menu},
      {"Alt+Enter", SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, MessageType::SysKeyDown, vk::Return},
      {"Enter released under Alt", SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, MessageType::SysKeyUp, vk::Return},
      {"Alt released", SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, MessageType::SysKeyUp, vk::Menu},
      {"F10 alone", SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, MessageType::SysKeyDown, vk::F10},
      {"Ctrl+Alt is no system key", SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, KMOD_LCTRL | KMOD_RALT, MessageType::KeyDown, 'E'},
      {"plain key", SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, KMOD_NONE, MessageType::KeyDown, 'E'},
  };
  for (const Case& c : cases) {
    push(key(c.type, c.sym, c.scancode, c.mod));
    const auto got = deliver();
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].type, c.expected) << c.what;
    EXPECT_EQ(got[0].key, c.key) << c.what;
  }
}

// Alt+F4 yields a Close message only when the procedure returns false for the SysKeyDown, as the
// fixture's handled flag sets up; in neither case does the window get destroyed.
TEST_F(MessagePumpTest, AltF4AsksToCloseOnlyWhenTheProcedureLeavesIt) {
  handled = false;
  push(key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT));
  auto got = deliver();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, MessageType::SysKeyDown);
  EXPECT_EQ(got[1].type, MessageType::Close);
  EXPECT_TRUE(window.isCreated()) << "the system never destroys the window";

  handled = true;
  push(key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT));
  got = deliver();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, MessageType::SysKeyDown);

  handled = false;
  push(key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4));
  got = deliver();
  // Plain F4 gives only its KeyDown.
  ASSERT_EQ(got.size(), 1u) << "F4 without Alt closes nothing";
}

TEST_F(MessagePumpTest, RepeatedKeysAreMarked) {
  push(key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_NONE, 1));
  const auto got = deliver({MessageType::KeyDown});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].repeat);
}

TEST_F(MessagePumpTest, TextInputGivesOneCharPerCodePoint) {
  struct Case {
    const char* text;
    std::vector<unsigned int> expected;
  };
  // Each case is decoded from UTF-8: the second holds one, two, three and four byte forms and must
  // give exactly four characters, including one above 0xFFFF.
  const Case cases[] = {
      {"a", {'a'}},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
      {"\xFF" "b\xC3", {'b'}},                    // stray bytes are skipped
      {"\xC0\xAF" "c", {'c'}},                    // an overlong form is no character
      {"\xED\xA0\x80" "d", {'d'}},                // nor is a surrogate
  };
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window.id();
    // The event was zeroed and one byte is kept back, so the text always stays terminated.
    std::strncpy(event.text.text, c.text, sizeof(event.text.text) - 1);
    push(event);
    const auto got = deliver({MessageType::Char});
    std::vector<unsigned int> codes;
    for (const Message& message : got) codes.push_back(message.character);
    EXPECT_EQ(codes, c.expected) << c.text;
  }
}

TEST_F(MessagePumpTest, MouseButtonsAndMoves) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = window.id();
  move.motion.x = 12;
  move.motion.y = 34;
  push(move);
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2));
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2));
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2));
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6));
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6));
  // Six events go in but five messages come out, since the middle button press makes none.
  const auto got = deliver();
  const MessageType expected[] = {MessageType::MouseMove, MessageType::LeftButtonDown, MessageType::LeftButtonUp,
                                  MessageType::RightButtonDown, MessageType::RightButtonUp};
  ASSERT_EQ(got.size(), 5u) << "the middle button is not reported";
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].type, expected[i]) << i;
  // The first message is the move at (12, 34); the fourth, the right press, keeps its own (5, 6),
  // so positions are not carried over from the move.
  EXPECT_EQ(got[0].x, 12);
  EXPECT_EQ(got[0].y, 34);
  EXPECT_EQ(got[3].x, 5);
  EXPECT_EQ(got[3].y, 6);
}

// SDL turns a touch into mouse events as well; the touch mouse id marks these copies, and dropping
// them keeps one touch from arriving twice, here as just the TouchDown.
TEST_F(MessagePumpTest, MouseEventsMadeUpFromTouchAreDropped) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = window.id();
  move.motion.which = SDL_TOUCH_MOUSEID;
  push(move);
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2, SDL_TOUCH_MOUSEID));
  SDL_Event scroll = wheel(0, 1);
  scroll.wheel.which = SDL_TOUCH_MOUSEID;
  push(scroll);
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  // The filter lists every type the copies could become, so a copy that slipped through would show
  // up.
  const auto got = deliver({MessageType::MouseMove, MessageType::LeftButtonDown, MessageType::MouseWheel,
                            MessageType::TouchDown});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, MessageType::TouchDown);
}

// One notch is 120 in wheelDelta, scaled linearly: 0.5 gives 60 and 2 gives 240. A flipped wheel
// negates the amount, and with both axes set the vertical message comes before the horizontal one.
TEST_F(MessagePumpTest, WheelInUnitsOf120) {
  struct Case {
    const char* what;
    float x, y;
    Uint32 direction;
    Uint16 mod;
    std::vector<std::pair<MessageType, int>> expected;
  };
  const Case cases[] = {
      {"away from the user", 0, 1, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE, {{MessageType::MouseWheel, 120}}},
      {"towards the user", 0, -1, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE, {{MessageType::MouseWheel, -120}}},
      {"flipped", 0, 1, SDL_MOUSEWHEEL_FLIPPED, KMOD_NONE, {{MessageType::MouseWheel, -120}}},
      {"half a notch", 0, 0.5f, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE, {{MessageType::MouseWheel, 60}}},
      {"tilt right", 2, 0, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE, {{MessageType::MouseHWheel, 240}}},
      {"both", -1, 1, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE,
       {{MessageType::MouseWheel, 120}, {MessageType::MouseHWheel, -120}}},
      {"nothing", 0, 0, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE, {}},
  };
  for (const Case& c : cases) {
    push(wheel(c.x, c.y, c.direction));
    const auto got = deliver();
    std::vector<std::pair<MessageType, int>> seen;
    for (const Message& message : got) seen.emplace_back(message.type, message.wheelDelta);
    EXPECT_EQ(seen, c.expected) << c.what;
  }
}

TEST_F(MessagePumpTest, WheelCarriesTheControlKey) {
  // The wheel takes the Control state from SDL's modifier state, not from the event, so setting
  // that state is enough.
  SDL_SetModState(KMOD_LCTRL);
  push(wheel(0, -1));
  auto got = deliver();
  // Reset before the assertions, so a failing case does not leave Ctrl held for the next message
  // or test.
  SDL_SetModState(KMOD_NONE);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].control);
  push(wheel(0, -1));
  got = deliver();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].control);
}

// Injected keys must change the state that pointer messages read, so the wheel pushed after them
// reports Ctrl too.
TEST_F(MessagePumpTest, AnInjectedModifierIsHeldUntilItIsReleased) {
  // As a keyboard holds it: the keys between its press and its release carry it, and the
  // pointer's messages, which ask the system, see it too.
  auto seen = [this]() {
    std::vector<std::string> texts;
    for (const Message& message : deliver()) {
      // Each message becomes its key code with ctrl and shift flags, so order and modifiers are
      // checked in one comparison; wheel messages carry key 0.
      texts.push_back(std::to_string(message.key) + (message.control ? " ctrl" : "") + (message.shift ? " shift" : ""));
    }
    return texts;
  };
  ASSERT_TRUE(injectKey("Left Ctrl", true));
  ASSERT_TRUE(injectKey("C", true));
  ASSERT_TRUE(injectKey("C", false));
  push(wheel(0, -1));
  // Press of Left Ctrl arrives as 17 with ctrl set, then C (67) down and up, then the wheel, all
  // with Ctrl held.
  EXPECT_EQ(seen(), (std::vector<std::string>{"17 ctrl", "67 ctrl", "67 ctrl", "0 ctrl"}));
  ASSERT_TRUE(injectKey("Left Ctrl", false));
  ASSERT_TRUE(injectKey("Right Shift", true));
  ASSERT_TRUE(injectKey("C", true));
  ASSERT_TRUE(injectKey("Right Shift", false));
  ASSERT_TRUE(injectKey("C", false));
  push(wheel(0, -1));
  // After Ctrl is released its own release no longer carries ctrl; C pressed under Right Shift
  // (16) carries shift, but C released after Shift went up does not.
  EXPECT_EQ(seen(), (std::vector<std::string>{"17", "16 shift", "67 shift", "16", "67", "0"}));
}

// A close request for the window and an SDL_QUIT for the whole program each give exactly one
// Close, addressed to this window, and neither destroys it.
TEST_F(MessagePumpTest, CloseRequestsReachTheProcedureOnce) {
  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  auto got = deliver({MessageType::Close});
  EXPECT_EQ(got.size(), 1u);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  got = deliver({MessageType::Close});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].window, &window);
  EXPECT_TRUE(window.isCreated());
}

// Repeated focus events of the same kind are collapsed, so two losses and two gains give one
// Inactive and one Active.
TEST_F(MessagePumpTest, FocusChangesAreReportedOnce) {
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  // Minimizing gives a Size message marked Minimized and then another Inactive with minimized set,
  // even after focus was regained.
  const auto got = deliver({MessageType::Activate, MessageType::Size});
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].type, MessageType::Activate);
  EXPECT_EQ(got[0].activation, kelmwin::Activation::Inactive);
  EXPECT_EQ(got[1].activation, kelmwin::Activation::Active);
  EXPECT_EQ(got[2].type, MessageType::Size);
  EXPECT_EQ(got[2].sizeKind, kelmwin::SizeKind::Minimized);
  EXPECT_EQ(got[3].type, MessageType::Activate);
  EXPECT_EQ(got[3].activation, kelmwin::Activation::Inactive);
  EXPECT_TRUE(got[3].minimized);
  EXPECT_FALSE(window.isFocused());
}

// SDL reports the new 640x480 surface, yet the message keeps the 320x200 client size; only the
// scale of the picture changes.
TEST_F(MessagePumpTest, SizeChangesKeepTheClientSize) {
  push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
  const auto got = deliver({MessageType::Size});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].width, 320) << "the picture keeps its size; only its scale changes";
  EXPECT_EQ(got[0].height, 200);
}

// The 320x200 picture shown scaled on a surface of another size: positions come back in its pixels.
TEST_F(MessagePumpTest, PointerPositionsComeInThePicturesPixels) {
  // surfaceWidth and surfaceHeight are the window's pixels, x and y the event position on it, and
  // clientX and clientY the expected position in the picture.
  struct Case {
    int surfaceWidth, surfaceHeight;
    int x, y;
    float clientX, clientY;
  };
  // The scale is the smaller of the two ratios and the picture is centred: on 640x200 the scale is
  // min(2, 1) = 1, so the picture is 320 wide and starts at (640 - 320) / 2 = 160, giving 170 -
  // 160 = 10. On 640x400 the scale is 2, so (100, 50) becomes (50, 25).
  const Case cases[] = {
      {320, 200, 10, 20, 10, 20},    // unscaled
      {640, 400, 100, 50, 50, 25},   // twice the size
      {640, 200, 170, 20, 10, 20},   // bars left and right: the picture starts at 160
      {320, 400, 10, 110, 10, 10},   // bars above and below: it starts at 100
      {640, 200, 100, 10, -60, 10},  // over a bar: outside the client area
  };
  for (const Case& c : cases) {
    SDL_SetWindowSize(window.nativeHandle(), c.surfaceWidth, c.surfaceHeight);
    // Waits until the pump has seen the new size, since resizing does not take effect at once and
    // an old size would map positions wrongly.
    ASSERT_TRUE(kelmtest::pumpUntilSurface(window, c.surfaceWidth, c.surfaceHeight))
        << window.surfaceWidth() << "x" << window.surfaceHeight();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window.id();
    motion.motion.x = c.x;
    motion.motion.y = c.y;
    push(motion);
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y));
    // The move and the press must be mapped alike, since both messages go through the same check.
    const auto got = deliver({MessageType::MouseMove, MessageType::LeftButtonDown});
    ASSERT_EQ(got.size(), 2u) << c.surfaceWidth << "x" << c.surfaceHeight;
    for (const Message& message : got) {
      EXPECT_FLOAT_EQ(message.x, c.clientX) << c.surfaceWidth << "x" << c.surfaceHeight << " at " << c.x;
      EXPECT_FLOAT_EQ(message.y, c.clientY) << c.surfaceWidth << "x" << c.surfaceHeight << " at " << c.y;
    }
  }
}

// Positions scale to the 320x200 picture: 0.5, 0.25 becomes 160, 50 and 0.25, 0.5 becomes 80, 100.
// Finger 100 takes index 0 and 200 index 1; once 100 lifts, 200 moves down to index 0. A second
// press of a finger already down and a lift of one never pressed give nothing.
TEST_F(MessagePumpTest, FingersAreNumberedInOrderOfArrival) {
  push(finger(SDL_FINGERDOWN, 100, 0.5f, 0.25f));
  push(finger(SDL_FINGERDOWN, 200, 0.0f, 1.0f));
  push(finger(SDL_FINGERDOWN, 100, 0.5f, 0.25f));  // repeated: ignored
  push(finger(SDL_FINGERMOTION, 200, 0.25f, 0.5f));
  push(finger(SDL_FINGERUP, 100, 0.5f, 0.25f));
  push(finger(SDL_FINGERMOTION, 200, 0.25f, 0.5f));  // now the first finger
  push(finger(SDL_FINGERUP, 300, 0, 0));             // never went down: ignored
  push(finger(SDL_FINGERUP, 200, 0.25f, 0.5f));
  const auto got = deliver({MessageType::TouchDown, MessageType::TouchMove, MessageType::TouchUp});
  struct Expected {
    MessageType type;
    int index;
    float x, y;
  };
  const Expected expected[] = {
      {MessageType::TouchDown, 0, 160, 50}, {MessageType::TouchDown, 1, 0, 200}, {MessageType::TouchMove, 1, 80, 100},
      {MessageType::TouchUp, 0, 160, 50},   {MessageType::TouchMove, 0, 80, 100}, {MessageType::TouchUp, 0, 80, 100},
  };
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, expected[i].type) << i;
    EXPECT_EQ(got[i].touchIndex, expected[i].index) << i;
    EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << i;
  }
}

// The first finger down gives GestureNotify and a Begin gesture, and the last finger up gives End.
// Two fingers that land and lift close together give a tap, sent between the two lifts.
TEST_F(MessagePumpTest, TouchesFormGesturesAndATwoFingerTapIsRecognised) {
  auto kinds = [](const std::vector<Message>& got) {
    std::vector<std::string> names;
    for (const Message& message : got) {
      if (message.type == MessageType::GestureNotify) names.push_back("notify");
      else if (message.type == MessageType::TouchDown) names.push_back("down");
      else if (message.type == MessageType::TouchMove) names.push_back("move");
      else if (message.type == MessageType::TouchUp) names.push_back("up");
      else if (message.type == MessageType::Gesture)
        names.push_back(message.gesture == kelmwin::GestureKind::Begin ? "begin"
                        : message.gesture == kelmwin::GestureKind::End ? "end" : "tap");
    }
    return names;
  };
  using Names = std::vector<std::string>;

  // One finger is no tap; neither are three, nor two that wander off.
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    Names expected;
  };
  // Three fingers, or two where one moves far before lifting, give the same begin and end but no
  // tap.
  const Case cases[] = {
      {"two fingers",
       {finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f), finger(SDL_FINGERDOWN, 2, 0.4f, 0.2f),
        finger(SDL_FINGERUP, 1, 0.2f, 0.2f), finger(SDL_FINGERUP, 2, 0.4f, 0.2f)},
       {"notify", "begin", "down", "down", "up", "tap", "up", "end"}},
      {"one finger",
       {finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f), finger(SDL_FINGERUP, 1, 0.2f, 0.2f)},
       {"notify", "begin", "down", "up", "end"}},
      {"three fingers",
       {finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f), finger(SDL_FINGERDOWN, 2, 0.4f, 0.2f),
        finger(SDL_FINGERDOWN, 3, 0.6f, 0.2f), finger(SDL_FINGERUP, 3, 0.6f, 0.2f),
        finger(SDL_FINGERUP, 1, 0.2f, 0.2f), finger(SDL_FINGERUP, 2, 0.4f, 0.2f)},
       {"notify", "begin", "down", "down", "down", "up", "up", "up", "end"}},
      {"two fingers, one wandering off",
       {finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f), finger(SDL_FINGERDOWN, 2, 0.4f, 0.2f),
        finger(SDL_FINGERMOTION, 2, 0.9f, 0.2f), finger(SDL_FINGERUP, 1, 0.2f, 0.2f),
        finger(SDL_FINGERUP, 2, 0.9f, 0.2f)},
       {"notify", "begin", "down", "down", "move", "up", "up", "end"}},
  };
  for (const Case& c : cases) {
    for (const SDL_Event& event : c.events) push(event);
    EXPECT_EQ(kinds(deliver()), c.expected) << c.what;
  }

  // Two fingers that rest too long before lifting are no tap.
  push(finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f));
  push(finger(SDL_FINGERDOWN, 2, 0.4f, 0.2f));
  // The notify, begin and downs of this pair are consumed here, so the next check sees only what
  // the lifts produce.
  deliver();
  // The wait between landing and lifting is what fails the tap here; the two cases differ only in
  // timing.
  kelmwin::sleepMilliseconds(350);
  push(finger(SDL_FINGERUP, 1, 0.2f, 0.2f));
  push(finger(SDL_FINGERUP, 2, 0.4f, 0.2f));
  EXPECT_EQ(kinds(deliver()), (Names{"up", "up", "end"}));
}

// pump(n) handles at most n events and returns how many it took; pump() with no limit takes the
// three left, each reaching the procedure as one message.
TEST_F(MessagePumpTest, PumpTakesAtMostTheGivenNumberOfEvents) {
  for (int i = 0; i < 5; ++i) push(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
  messages.clear();
  EXPECT_EQ(kelmwin::pump(2), 2);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(kelmwin::pump(), 3);
  EXPECT_EQ(messages.size(), 5u);
}

// After the procedure destroys the window on the first key, the second key, still queued for it,
// is dropped, and pump carries on without reaching a destroyed window.
TEST_F(MessagePumpTest, AProcedureMayDestroyItsWindowMidway) {
  window.setProcedure([this](const Message& message) {
    messages.push_back(message);
    window.destroy();
    return true;
  });
  push(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
  push(key(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B));
  kelmwin::pump();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(window.isCreated());
}

// An id 1000 past the fixture's window belongs to no window here, so the key must reach no
// procedure.
TEST_F(MessagePumpTest, EventsOfUnknownWindowsAreDropped) {
  SDL_Event event = key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  event.key.windowID = window.id() + 1000;
  push(event);
  EXPECT_TRUE(deliver({MessageType::KeyDown}).empty());
}

}  // namespace
