// The window backend's own logic, without a window: keys in and out of virtual-key codes, where the
// picture goes, which sound copy a mixer channel plays, menu captions and the name field's limit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DXInput.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/ChannelCopies.h"
#include "platform/sdl/ComposeCache.h"
#include "platform/sdl/HeldKeys.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/MenuText.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

namespace velkaron::sdl {
namespace {

TEST(SdlKeys, KeyPressesBecomeTheVirtualKeysTheFormHandles) {
    struct Case {
        SDL_Scancode Scancode;
        SDL_Keycode Keycode;
        int VirtualKey;
    };
    // Zero is the answer for a key with no virtual code. The two Enter keys fold into one code,
    // while a numpad digit keeps a code of its own, apart from the arrows and the top row. The
    // scancode is the place on the board and the keycode is what the layout types there, so the
    // last Q row, whose keycode is a Cyrillic letter, can only get its 'Q' from the scancode.
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, vk::Enter},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, vk::Enter},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, vk::Escape},
        {SDL_SCANCODE_F2, SDLK_F2, vk::F2},
        {SDL_SCANCODE_F3, SDLK_F3, vk::F3},
        {SDL_SCANCODE_F10, SDLK_F10, vk::F10},
        {SDL_SCANCODE_UP, SDLK_UP, vk::Up},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, vk::Numpad8},
        {SDL_SCANCODE_KP_6, SDLK_KP_6, vk::Numpad6},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, vk::Space},
        {SDL_SCANCODE_LALT, SDLK_LALT, 18},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
        {SDL_SCANCODE_Z, SDLK_z, 'Z'},
        {SDL_SCANCODE_1, SDLK_1, '1'},
        // Letters follow the layout: the key where a US keyboard has W types 'z' on a German one.
        {SDL_SCANCODE_Y, SDLK_z, 'Z'},
        {SDL_SCANCODE_Q, SDLK_a, 'A'},
        // A layout that types no Latin letter falls back to the key's place.
        {SDL_SCANCODE_Q, 0x0439, 'Q'},
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.Scancode, c.Keycode), c.VirtualKey) << "scancode " << c.Scancode;
}

TEST(SdlKeys, EveryVirtualKeyHeldIsFoundOnTheKeysThatPressIt) {
    // The held-key test and the key-press mapping must agree, or a key would steer but not start a
    // game (or the other way round).
    for (int key = 1; key < 256; ++key) {
        // A virtual key has at most two scancodes, and an unused slot holds SDL_SCANCODE_UNKNOWN.
        // The check below passes SDLK_UNKNOWN as the keycode, so the answer has to come from the
        // key's place alone and no layout can affect it.
        const TScancodes scancodes = ScancodesOf(key);
        for (const SDL_Scancode scancode : {scancodes.First, scancodes.Second}) {
            if (scancode != SDL_SCANCODE_UNKNOWN) {
                EXPECT_EQ(VirtualKeyOf(scancode, SDLK_UNKNOWN), key) << "virtual key " << key;
            }
        }
    }
    // Every key the game assigns to an input state has a key to hold.
    THeadlessInput backend;
    TDXInput input(backend);
    // These are the assignments as the constructor leaves them. A 0 is an empty slot; any other
    // code without a scancode could never be seen as held, and its input state would be dead on
    // the keyboard.
    for (const auto& keys : input.KeyboardAssigns) {
        for (const int key : keys) {
            if (key != 0) {
                EXPECT_NE(ScancodesOf(key).First, SDL_SCANCODE_UNKNOWN) << "virtual key " << key;
            }
        }
    }
    const TScancodes enter = ScancodesOf(vk::Enter);
    EXPECT_EQ(enter.First, SDL_SCANCODE_RETURN);
    EXPECT_EQ(enter.Second, SDL_SCANCODE_KP_ENTER);
}

TEST(SdlLetterbox, ThePictureKeepsItsShapeAndIsCentred) {
    struct Case {
        int OutW, OutH;
        SDL_Rect Expected;
    };
    // The smaller of the two scales wins and the spare room is halved. For 1366x768 the height
    // limits: 768/480 is 1.6, so the picture is 1024 wide with (1366-1024)/2 = 171 on the left.
    // For 632x496 the width limits: 632/640 of 480 is 474, leaving (496-474)/2 = 11 above. An
    // output without width gives an empty rectangle.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
        {1280, 1024, {0, 32, 1280, 960}},    // 5:4: bars above and below
        {1366, 768, {171, 0, 1024, 768}},
        {632, 496, {0, 11, 632, 474}},
        {0, 768, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = LetterboxRect(640, 480, c.OutW, c.OutH);
        EXPECT_EQ(r.x, c.Expected.x) << c.OutW << "x" << c.OutH;
        EXPECT_EQ(r.y, c.Expected.y) << c.OutW << "x" << c.OutH;
        EXPECT_EQ(r.w, c.Expected.w) << c.OutW << "x" << c.OutH;
        EXPECT_EQ(r.h, c.Expected.h) << c.OutW << "x" << c.OutH;
    }
}

TEST(SdlLetterbox, ThePlayfieldIsTheClientAreaBelowTheMenuBar) {
    // Only the height pays for the menu bar: 496-20 = 476, with the width untouched.
    const SDL_Point start = PlayfieldArea(632, 496, 20);
    EXPECT_EQ(start.x, 632);
    EXPECT_EQ(start.y, 476);
    const SDL_Point resized = PlayfieldArea(800, 620, 20);
    EXPECT_EQ(resized.x, 800);
    EXPECT_EQ(resized.y, 600);
    // A window squeezed to less than the bar still gets a surface to draw on.
    const SDL_Point squeezed = PlayfieldArea(0, 12, 20);
    // Both sides are clamped on their own: the width is 0 and the height would be 12-20 = -8, yet
    // each comes out as 1.
    EXPECT_EQ(squeezed.x, 1);
    EXPECT_EQ(squeezed.y, 1);
}

TEST(SdlLetterbox, AResizedWindowShowsTheSamePlayfieldScaled) {
    struct Case {
        int ClientW, ClientH;
        SDL_Rect Expected;
    };
    // The bar's 20 pixels are taken off first and are not scaled with the picture; the rest is
    // letterboxed and moved down again. At 632x800 there are 780 rows for a picture of 476, so
    // (780-476)/2 = 152 above it, plus 20 gives y = 172. At 316x258 the remaining 238 rows are
    // exactly half of 476.
    const Case cases[] = {
        {632, 496, {0, 20, 632, 476}},    // the window as it starts: one to one
        {1264, 972, {0, 20, 1264, 952}},  // twice the size
        {900, 496, {134, 20, 632, 476}},  // wider: bars left and right
        {632, 800, {0, 172, 632, 476}},   // taller: bars above and below
        {316, 258, {0, 20, 316, 238}},    // half the size
    };
    for (const Case& c : cases) {
        const SDL_Rect r = WindowPictureRect(632, 476, c.ClientW, c.ClientH, 20);
        EXPECT_EQ(r.x, c.Expected.x) << c.ClientW << "x" << c.ClientH;
        EXPECT_EQ(r.y, c.Expected.y) << c.ClientW << "x" << c.ClientH;
        EXPECT_EQ(r.w, c.Expected.w) << c.ClientW << "x" << c.ClientH;
        EXPECT_EQ(r.h, c.Expected.h) << c.ClientW << "x" << c.ClientH;
    }
}

using test::KeyEvent;
using test::TextEvent;

TEST(SdlHeldKeys, AKeyHeldFromTheGameActsInThePromptOnlyAfterItsRelease) {
    THeldKeys held;
    held.Hold(SDL_SCANCODE_SPACE);   // firing as the ship blew up
    held.Hold(SDL_SCANCODE_RETURN);  // and Enter too: it must not answer the prompt
    struct Step {
        SDL_Event Event;
        bool Passes;
        const char* What;
    };
    // The order matters, as each step builds on the state the earlier ones left. A text event
    // carries no scancode, so the same blank is refused after a refused Space and accepted after
    // an accepted one. Pressing A in between must not free Space; only its own key-up does, and
    // key-ups themselves pass.
    const Step steps[] = {
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true), false, "a repeat of the held Space"},
        {TextEvent(" "), false, "the blank it types"},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true), false, "a repeat of the held Enter"},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), true, "a key pressed in the prompt"},
        {TextEvent("a"), true, "the letter it types"},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true), false, "Space, still held"},
        {TextEvent(" "), false, "its blank"},
        {KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE), true, "Space let go"},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), true, "Space pressed again"},
        {TextEvent(" "), true, "a blank typed on purpose"},
        {KeyEvent(SDL_KEYUP, SDL_SCANCODE_A), true, "a key that was never held, let go"},
        {KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN), true, "Enter let go"},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN), true, "Enter pressed to answer"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(held.Passes(step.Event), step.Passes) << step.What;
    // The key-ups among the steps cleared both entries, so neither key stays blocked for the rest
    // of the prompt.
    EXPECT_FALSE(held.Held(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(held.Held(SDL_SCANCODE_RETURN));

    // Nothing held: everything passes.
    THeldKeys none;
    // The repeat flag alone refuses nothing; only a key recorded by Hold is kept back.
    EXPECT_TRUE(none.Passes(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true)));
    EXPECT_TRUE(none.Passes(TextEvent(" ")));
    // SDL reports every key it cannot identify with this one scancode, so recording it would block
    // them all together.
    none.Hold(SDL_SCANCODE_UNKNOWN);
    EXPECT_FALSE(none.Held(SDL_SCANCODE_UNKNOWN));
}

TEST(SdlChannelCopies, AChannelReusedByALaterCopyDoesNotKeepTheOldOneWaiting) {
    TChannelCopies copies;
    // Started gives back a handle that names one copy, not just its channel. Whoever waits for the
    // explosion can therefore tell it from a later sound on channel 3.
    const int explosion = copies.Started(3);
    const int shot = copies.Started(5);
    EXPECT_TRUE(copies.IsCurrent(explosion));
    EXPECT_TRUE(copies.IsCurrent(shot));
    EXPECT_EQ(TChannelCopies::ChannelOf(explosion), 3);

    // The explosion ended and the mixer put the next sound on its channel.
    const int next = copies.Started(3);
    EXPECT_NE(next, explosion);
    EXPECT_FALSE(copies.IsCurrent(explosion));
    EXPECT_TRUE(copies.IsCurrent(next));
    EXPECT_TRUE(copies.IsCurrent(shot));

    // Started returns -1 for a channel out of range, as on the next line, so a caller may pass
    // that result straight on and be told that nothing plays. MaxChannels itself is already one
    // too high.
    EXPECT_FALSE(copies.IsCurrent(-1));
    EXPECT_EQ(copies.Started(TChannelCopies::MaxChannels), -1);
    copies.Reset();  // the device was closed: nothing plays any more
    EXPECT_FALSE(copies.IsCurrent(next));
}

TEST(SdlChannelCopies, HandlesStayDistinctAndNonNegativeForAnyNumberOfCopies) {
    TChannelCopies copies;
    // The highest channel gives the channel part of the handle its largest value.
    const int channel = TChannelCopies::MaxChannels - 1;
    int previous = -1;
    for (int i = 0; i < 600000; ++i) {  // past the point where the serials wrap
        const int copy = copies.Started(channel);
        ASSERT_GE(copy, 0);
        // Only neighbouring handles are compared, since a serial that wraps brings old values
        // back. The ASSERT forms stop at the first failure instead of reporting it thousands of
        // times.
        ASSERT_NE(copy, previous);
        ASSERT_EQ(TChannelCopies::ChannelOf(copy), channel);
        previous = copy;
    }
    EXPECT_TRUE(copies.IsCurrent(previous));
}

TEST(SdlChannelCopies, ChannelsDoubleWhenAllAreBusyUpToTheLimit) {
    // Doubling 0 would stay at 0, so growth starts from 8. From 3000 it would reach 6000 and is
    // cut to the limit; at the limit, 0 says that no more channels can be had.
    EXPECT_EQ(TChannelCopies::Grown(0), 8);
    EXPECT_EQ(TChannelCopies::Grown(16), 32);
    EXPECT_EQ(TChannelCopies::Grown(3000), TChannelCopies::MaxChannels);
    EXPECT_EQ(TChannelCopies::Grown(TChannelCopies::MaxChannels), 0);
}

TEST(SdlMenuText, CaptionsShowTheirMnemonicUnderlined) {
    struct Case {
        const char* Caption;
        const char* Text;
        int At;
        char Mnemonic;
    };
    // At is the index in the cleaned text, not in the caption: in "Fish & Chips" the C is at 7,
    // after the doubled ampersand has become one. The mnemonic is upper case whatever the caption
    // has. Without one, At is -1 and the letter 0, and an ampersand with nothing after it stays as
    // text.
    const Case cases[] = {
        {"&Options", "Options", 0, 'O'},
        {"&About", "About", 0, 'A'},
        {"Sound On", "Sound On", -1, 0},
        {"Full&screen", "Fullscreen", 4, 'S'},
        {"Fish && &Chips", "Fish & Chips", 7, 'C'},
        {"Half&", "Half&", -1, 0},
    };
    for (const Case& c : cases) {
        const TCaption parsed = ParseCaption(c.Caption);
        EXPECT_EQ(parsed.Text, c.Text) << c.Caption;
        EXPECT_EQ(parsed.MnemonicAt, c.At) << c.Caption;
        EXPECT_EQ(parsed.Mnemonic, c.Mnemonic) << c.Caption;
    }
}

TEST(SdlMenuText, ShortcutsReadAsOnADesktopMenu) {
    EXPECT_EQ(ShortCutText(vk::F2), "F2");
    EXPECT_EQ(ShortCutText(vk::F3), "F3");
    EXPECT_EQ(ShortCutText(123), "F12");
    // The 0x4000 bit stands for Ctrl and is combined with the key's virtual code.
    EXPECT_EQ(ShortCutText(0x4000 | 'S'), "Ctrl+S");
    EXPECT_EQ(ShortCutText(0), "");
}

TEST(SdlMenuText, TheNameFieldRefusesWhatIsTypedBeyondItsLimit) {
    struct Case {
        const char* Text;
        int Cursor;
        int Max;
        int Start, Count;
    };
    // Start and Count are bytes, as is Cursor, while Max counts code points. "abXYcd" is two over,
    // so the two bytes before the cursor go, from 2 on, leaving "abcd". The third row has four
    // code points in six bytes; one too many means two bytes, from 4 to the cursor. A Max of 0
    // turns the limit off.
    const Case cases[] = {
        {"abcdef", 6, 4, 4, 2},              // typed at the end
        {"abXYcd", 4, 4, 2, 2},              // typed in the middle: the new letters go, not the end
        {"Zo\xC3\xAB\xC3\xA4", 6, 3, 4, 2},  // "Zoëä": code points, not bytes
        {"abcd", 4, 4, 0, 0},                // fits
        {"abcdef", 6, 0, 0, 0},              // no limit
    };
    for (const Case& c : cases) {
        const TByteRange excess = ExcessBeforeCursor(c.Text, c.Cursor, c.Max);
        EXPECT_EQ(excess.Start, c.Start) << c.Text;
        EXPECT_EQ(excess.Count, c.Count) << c.Text;
    }
    // Three code points are four bytes here; a cut after three bytes would split the last letter.
    EXPECT_EQ(LimitCodePoints("Zo\xC3\xABlle", 3), "Zo\xC3\xAB");
    EXPECT_EQ(LimitCodePoints("Bob", 10), "Bob");
    EXPECT_EQ(CodePoints("Zo\xC3\xAB"), 3);
}

TEST(SdlMenuText, MessagesWrapAtSpaces) {
    // One unit per byte, so the limits below read as numbers of characters.
    const auto width = [](const std::string& line) { return static_cast<float>(line.size()); };
    // A line of exactly the limit still fits: "aaa bbb" is 7 wide.
    EXPECT_EQ(WrapAtSpaces("aaa bbb ccc", 7.0f, width), "aaa bbb\nccc");
    EXPECT_EQ(WrapAtSpaces("short", 7.0f, width), "short");
    // A word wider than the limit is not split; it gets a line to itself and overruns.
    EXPECT_EQ(WrapAtSpaces("a verylongword b", 7.0f, width), "a\nverylongword\nb");
    // A line break already in the text is kept, even where both parts would fit on one line.
    EXPECT_EQ(WrapAtSpaces("one\ntwo three", 20.0f, width), "one\ntwo three");
    EXPECT_EQ(WrapAtSpaces("< x >< tarin.vesk@example >", 12.0f, width), "< x ><\ntarin.vesk@example\n>");
}

TEST(ComposeCache, XlibGetsTheGameFolderOnlyWhereItWouldCacheNothingElse) {
    struct Case {
        const char* ComposeCache;
        const char* Home;
        const char* CacheHome;
        bool Privileged;
        std::string Folder;
    };
    // An empty result means that nothing is to be set. An empty or relative cache home counts as
    // unset and falls back to .cache under the home folder. A cache the user already chose, a
    // privileged process, or a home that is missing or relative gives no folder, even when the
    // cache home is usable.
    const Case cases[] = {
        {nullptr, "/home/ann", nullptr, false, "/home/ann/.cache/velkaron/compose"},
        {nullptr, "/home/ann", "", false, "/home/ann/.cache/velkaron/compose"},
        {nullptr, "/home/ann", "/var/tmp/ann", false, "/var/tmp/ann/velkaron/compose"},
        {nullptr, "/home/ann", "cache", false, "/home/ann/.cache/velkaron/compose"},
        {"/home/ann/x", "/home/ann", nullptr, false, ""},
        {nullptr, "/home/ann", nullptr, true, ""},
        {nullptr, nullptr, "/var/tmp/ann", false, ""},
        {nullptr, "relative", nullptr, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeCacheFolder(c.ComposeCache, c.Home, c.CacheHome, c.Privileged), c.Folder)
            << (c.Home ? c.Home : "no home") << " " << (c.CacheHome ? c.CacheHome : "no cache home");
}

TEST(ComposeCache, FolderIsMadePrivateAndNamedOnceOrNotAtAll) {
    test::TTempDir dir;
    // Root ignores permission bits, so with its rights the 0500 folder further down would not stop
    // anything from being made inside it.
    test::AsUnprivilegedUser(dir.Path(), [&] {
        const std::filesystem::path home = dir.Path();
        // Home points into the temporary folder and the other two are cleared, so the settings of
        // the machine running the test cannot decide the outcome.
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        unsetenv("XCOMPOSECACHE");
        UseComposeCache();
        const std::string folder = (home / ".cache/velkaron/compose").string();
        // This has to stop the test, because comparing a null pointer with a std::string is
        // undefined.
        ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
        EXPECT_EQ(std::getenv("XCOMPOSECACHE"), folder);
        struct stat made{};
        ASSERT_EQ(stat(folder.c_str(), &made), 0);
        // The mask drops the file type bits, leaving the permissions: everything for the owner,
        // nothing for others.
        EXPECT_EQ(made.st_mode & 0777, 0700u);

        // Where the folder cannot be made, nothing is named.
        unsetenv("XCOMPOSECACHE");
        setenv("XDG_CACHE_HOME", (home / "locked").c_str(), 1);
        // Mode 0500 allows reading and entering but not writing, so no subfolder can be created
        // here.
        ASSERT_EQ(mkdir((home / "locked").c_str(), 0500), 0);
        UseComposeCache();
        EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
    });
}

}  // namespace
}  // namespace velkaron::sdl
