// First-time hints and the typed story boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/Story.h"
#include "game/state/GameManager.h"
#include "support/Harness.h"

namespace {

// The two story boxes: the opening one over the launch site and the ending one over Mars.
struct StoryBox {
    // Pointers to members let one test body run on either box: the routine, the box object and its
    // text are picked from a Launch with l.*.
    const char* name;
    eng::Routine (Launch::*type)(std::vector<std::string>);
    eng::SceneObject* Launch::*box;
    eng::Text* Launch::*text;
};
const StoryBox kBoxes[] = {
    {"opening", &Launch::TypeText, &Launch::ChatBox, &Launch::textComp},
    {"ending", &Launch::TypeTextEndGame, &Launch::ChatBoxEndGame, &Launch::textCompEndGame},
};

// The first character appears inside StartRoutine, before any frame, so character n shows after 13
// x (n - 1) frames. The 64th comes at frame 819, its pause ends at 832, and the box closes at
// 1012. Each boundary is checked one frame before and on the frame itself.
TEST(Dialogue, TypesOneCharacterPerFramePlusLetterPause) {
    for (const StoryBox& b : kBoxes) {
        SCOPED_TRACE(b.name);
        GameHarness h;
        h.Build();
        h.Frames(1);
        Launch& l = h.launch();
        eng::SceneObject* box = l.*b.box;
        eng::Text* text = l.*b.text;
        const std::string& message = kOpeningStory[1];
        // The frame counts below are worked out from this length, so a reworded line fails here
        // first.
        ASSERT_EQ(message.size(), 64u);
        l.StartRoutine((l.*b.type)({message}));
        EXPECT_TRUE(box->ActiveSelf());
        EXPECT_EQ(text->text, "T");
        // At 60 frames per second each character takes one frame and then 0.2 s: 13 frames.
        h.Frames(13 * 63 - 1);
        EXPECT_EQ(text->text, message.substr(0, 63));
        h.Frames(1);
        EXPECT_EQ(text->text, message);
        // 64 x 13 frames after the start the last pause is over; the line then stays 3 s.
        h.Frames(13 + 180 - 1);
        EXPECT_EQ(text->text, message);
        EXPECT_TRUE(box->ActiveSelf());
        h.Frames(1);
        EXPECT_EQ(text->text, "");
        EXPECT_FALSE(box->ActiveSelf());
    }
}

TEST(Dialogue, ReleaseHidesTheOpeningBoxWhileTheStoryTypesOn) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    // With no letter pause a character still costs two frames, which keeps the whole story short
    // enough to run to its end.
    l.letterPause = 0;
    l.StartRoutine(l.TypeText(kOpeningStory));
    h.Frames(20);
    EXPECT_TRUE(l.ChatBox->ActiveSelf());
    h.DragAndRelease(l.hook->Position() + eng::Vec2{0, -20});
    EXPECT_FALSE(l.ChatBox->ActiveSelf());
    // The text is kept here to compare lengths: five more frames at two per character must add at
    // least two.
    std::string typed = l.textComp->text;
    h.Frames(5);
    EXPECT_GT(l.textComp->text.size(), typed.size()) << "typing goes on into the hidden box";
    EXPECT_FALSE(l.ChatBox->ActiveSelf());
    // Four lines of 63-92 characters at two frames each, and 3 s after each.
    h.Frames(4 * (2 * 92 + 180));
    EXPECT_EQ(l.textComp->text, "");
    EXPECT_FALSE(l.ChatBox->ActiveSelf());
}

// A press of the pointer on the story box, where the player sees it.
void PressBox(GameHarness& h, eng::SceneObject* box) {
    // The press goes to the centre of the box's screen rectangle. Down and up fall on separate
    // frames, so each press moves the typing clock on by two frames, which the callers' counts
    // have to allow for.
    eng::Rect r = box->Get<eng::RectTransform>()->ScreenRect();
    const eng::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    h.input().PointerDown(at);
    h.Frames(1);
    h.input().PointerUp(at);
    h.Frames(1);
}

TEST(Dialogue, APressShowsTheLineWholeAndASecondMovesOn) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    const std::vector<std::string> story = {kOpeningStory[0], kOpeningStory[1]};
    l.StartRoutine(l.TypeText(story));
    // Characters appear at frames 0, 13, 26 and 39, which makes four by frame 40.
    h.Frames(40);
    ASSERT_EQ(l.textComp->text, story[0].substr(0, 4));
    PressBox(h, l.ChatBox);
    EXPECT_EQ(l.textComp->text, story[0]) << "the line being typed shows whole";
    EXPECT_FALSE(l.isPressed) << "the press was the box's, not the mouse's";
    // Together with the frames of the press this stays under the 180 for which a finished line is
    // held.
    h.Frames(170);
    EXPECT_EQ(l.textComp->text, story[0]) << "and stays its 3 seconds";
    PressBox(h, l.ChatBox);
    // The two frames of the press are fewer than the 13 a second character needs, so exactly one
    // letter is up.
    EXPECT_EQ(l.textComp->text, story[1].substr(0, 1)) << "the next line starts at once";
    PressBox(h, l.ChatBox);
    EXPECT_EQ(l.textComp->text, story[1]);
    // A press on a whole line ends its pause; with no line left, the routine clears the text and
    // hides the box.
    PressBox(h, l.ChatBox);
    EXPECT_FALSE(l.ChatBox->ActiveSelf()) << "past the last line the box closes";
    EXPECT_EQ(l.textComp->text, "");
}

TEST(Dialogue, ANewStoryInTheBoxReplacesTheOneTypingFromItsStart) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    l.letterPause = 0;
    l.StartRoutine(l.TypeText(kOpeningStory));
    // At two frames per character, letters appear at frames 0, 2 and so on up to 20, which makes
    // 11.
    h.Frames(21);
    ASSERT_EQ(l.textComp->text.size(), 11u);
    const std::string line = "Hello again";
    // The first story is still running when this one starts on the same box and text; if both went
    // on, their letters would mix.
    l.StartRoutine(l.TypeText({line}));
    EXPECT_EQ(l.textComp->text, "H");
    // The text is checked on every frame to be a beginning of the new line, so a single stray
    // letter from the old story fails at once.
    for (int f = 0; f < 2 * 11; ++f) {
        h.Frames(1);
        ASSERT_EQ(line.compare(0, l.textComp->text.size(), l.textComp->text), 0) << l.textComp->text;
    }
    EXPECT_EQ(l.textComp->text, line);
    // The new line's 3 s, then the box closes for good: the old story does not come back.
    h.Frames(180 + 4 * (2 * 92 + 180));
    EXPECT_FALSE(l.ChatBox->ActiveSelf());
    EXPECT_EQ(l.textComp->text, "");
}

TEST(Dialogue, AnEmptyStoryShowsAndHidesAtOnce) {
    for (const StoryBox& b : kBoxes) {
        SCOPED_TRACE(b.name);
        GameHarness h;
        h.Build();
        h.Frames(1);
        Launch& l = h.launch();
        // The count is taken before the start so that a routine left waiting for nothing would
        // show. With no lines to type, it has to finish inside StartRoutine, and no frame is run
        // here.
        std::size_t running = h.scene().Routines().Count();
        l.StartRoutine((l.*b.type)({}));
        EXPECT_FALSE((l.*b.box)->ActiveSelf());
        EXPECT_EQ((l.*b.text)->text, "");
        EXPECT_EQ(h.scene().Routines().Count(), running);
    }
}

TEST(Dialogue, EndingStoryStartsThreeSecondsIntoTheEndOfTheGame) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    l.StartRoutine(l.ResetSceneWait());
    // Three seconds are 180 frames, so the box is still hidden on the 179th and opens on the next,
    // with its first letter already typed.
    h.Frames(179);
    EXPECT_FALSE(l.ChatBoxEndGame->ActiveSelf());
    h.Frames(1);
    EXPECT_TRUE(l.ChatBoxEndGame->ActiveSelf());
    EXPECT_EQ(l.textCompEndGame->text, "W");
}

// Times are in frames at 60 per second: 102 is 1.7 s, 138 is 2.3 s and 180 is 3 s. The first
// object shows as soon as the routine starts and must go on exactly its last frame.
TEST(Hints, EachHintShowsItsHandsForItsTime) {
    struct Case {
        const char* name;
        eng::Routine (Launch::*routine)();
        eng::SceneObject* Launch::*first;
        int firstFrames;
        eng::SceneObject* Launch::*second;  // or null
        int secondFrames;
    } cases[] = {
        {"steering", &Launch::ShowLeftRightTutorial, &Launch::leftHand, 102, &Launch::rightHand, 102},
        {"e-boost", &Launch::ShowEboostHand, &Launch::swipeDownHand, 180, nullptr, 0},
        {"glider", &Launch::ShowGliderHand, &Launch::swipeUpHand, 138, nullptr, 0},
        {"both", &Launch::ShowBothEboostGlider, &Launch::swipeDownHand, 180, &Launch::swipeUpHand, 138},
        {"fuel", &Launch::LowFuelWarning, &Launch::LowFuelWarningGameObject, 180, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        h.Build();
        h.Frames(1);
        Launch& l = h.launch();
        eng::SceneObject* first = l.*c.first;
        // A null member pointer must not be applied to the object, so the hints with one part are
        // sorted out here.
        eng::SceneObject* second = c.second ? l.*c.second : nullptr;
        l.StartRoutine((l.*c.routine)());
        EXPECT_TRUE(first->ActiveInHierarchy());
        h.Frames(c.firstFrames - 1);
        EXPECT_TRUE(first->ActiveInHierarchy());
        h.Frames(1);
        EXPECT_FALSE(first->ActiveInHierarchy());
        if (!second) continue;
        // There is no gap between the parts: the second shows on the very frame that hides the
        // first.
        EXPECT_TRUE(second->ActiveInHierarchy());
        h.Frames(c.secondFrames);
        EXPECT_FALSE(second->ActiveInHierarchy());
    }
}

TEST(Hints, SteeringHandsSitWiderApartOnALandscapeScreen) {
    // Only a width greater than the height counts as landscape; the square 800 x 800 keeps the
    // narrow offset of 27.
    struct Case {
        int w, ht;
        float x;
    } cases[] = {{640, 1136, 27}, {1136, 640, 100}, {800, 800, 27}};
    for (const Case& c : cases) {
        GameHarness h;
        h.Build();
        h.Frames(1);
        // The size has to be set before the hint starts, because the hands are placed when the
        // routine begins and are read back without running a frame.
        h.scene().SetScreenSize(c.w, c.ht);
        Launch& l = h.launch();
        l.StartRoutine(l.ShowLeftRightTutorial());
        EXPECT_EQ(l.leftHand->transform().LocalPosition().x, -c.x) << c.w << "x" << c.ht;
        EXPECT_EQ(l.rightHand->transform().LocalPosition().x, c.x);
        EXPECT_EQ(l.rightHand->transform().LocalPosition().y, 26);
    }
}

}  // namespace
