// MessageBoxW on a running device: every box is recorded; answers come from the host's queue in
// order, and a box the queue cannot answer takes its default button and says so in the log.
#include "gwes_device.h"

#include <ce/message_box.h>
#include <cehost/answers.h>

#include <string>

namespace gwestest {
namespace {

// Shows message boxes with nobody to press a button. A test may queue button ids with
// push_message_box_answer, then calls MessageBoxW and compares its result with the host's record
// and with the log lines that box_log() picks out. A queued id wins if the box has that button;
// otherwise the default button answers and one line is logged. The queue and the record are the
// host's own, so they are emptied before the device starts and again before it is torn down.
class GwesMessageBox : public FakeScreen {
  protected:
    void SetUp() override {
        cehost::clear_message_box_answers();
        cehost::clear_message_boxes();
        start();
    }
    void TearDown() override {
        cehost::clear_message_box_answers();
        cehost::clear_message_boxes();
        FakeScreen::TearDown();
    }
    // Keeps only lines that begin with the prefix, in log order, so other output of the device
    // does not upset the counts.
    Lines box_log() const {
        Lines out;
        for (const std::string& line : gwes_log())
            if (line.rfind("gwes: message box", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(GwesMessageBox, QueuedAnswersAreTakenInOrderAndEachBoxIsRecorded) {
    cehost::push_message_box_answer(IDCANCEL);
    cehost::push_message_box_answer(IDYES);
    // No window is created for this value; the test needs it only to come back unchanged in the
    // record.
    HWND owner = reinterpret_cast<HWND>(uintptr_t(0x1234));
    EXPECT_EQ(MessageBoxW(owner, u"Apply now?", u"Lumaxis", 0x40031), IDCANCEL);
    // MB_DEFBUTTON2 makes No the default, so getting IDYES proves that the queue comes before the
    // default button.
    EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", u"Question", MB_YESNO | MB_DEFBUTTON2), IDYES);
    EXPECT_EQ(cehost::pending_message_box_answers(), 0u);

    auto boxes = cehost::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].caption, u"Lumaxis");
    EXPECT_EQ(boxes[0].text, u"Apply now?");
    EXPECT_EQ(boxes[0].style, 0x40031u);
    EXPECT_EQ(boxes[0].answer, IDCANCEL);
    EXPECT_TRUE(boxes[0].queued);
    EXPECT_EQ(boxes[1].owner, nullptr);
    EXPECT_EQ(boxes[1].caption, u"Question");
    EXPECT_EQ(boxes[1].answer, IDYES);
    EXPECT_TRUE(boxes[1].queued);
    EXPECT_TRUE(box_log().empty()) << "answered from the queue: nothing to report";
}

// name is the button's name as the log line spells it, checked beside the id that is returned.
struct DefaultCase {
    UINT style;
    int answer;
    const char* name;
};

TEST_F(GwesMessageBox, AnEmptyQueueAnswersTheDefaultButtonAndLogsIt) {
    // The default flag counts along the button row: for Abort, Retry, Ignore, MB_DEFBUTTON2 gives
    // IDRETRY and MB_DEFBUTTON3 gives IDIGNORE.
    const DefaultCase cases[] = {
        {MB_OK, IDOK, "IDOK"},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, "IDCANCEL"},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST, IDYES, "IDYES"},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, "IDCANCEL"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, "IDRETRY"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE, "IDIGNORE"},
        // A default past the last button is the first.
        {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY, "IDRETRY"},
        {MB_YESNO | MB_DEFBUTTON4, IDYES, "IDYES"},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.style);
        // The log grows from row to row, so the count is taken before the box and must rise by
        // exactly one.
        size_t logged = box_log().size();
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", c.style), c.answer);
        Lines log = box_log();
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_NE(log.back().find("\"Caption\""), std::string::npos) << log.back();
        EXPECT_NE(log.back().find("no queued answer"), std::string::npos) << log.back();
        EXPECT_NE(log.back().find(std::string("default button ") + c.name), std::string::npos) << log.back();
        EXPECT_FALSE(cehost::message_boxes().back().queued);
    }
}

// The answer that does not fit is not kept for a later box: the queue is empty afterwards, and the
// log names the refused button.
TEST_F(GwesMessageBox, AQueuedAnswerThatIsNoButtonOfTheBoxIsUsedUpAndTheDefaultAnswers) {
    cehost::push_message_box_answer(IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, u"Done.", u"Setup", MB_OK), IDOK);
    EXPECT_EQ(cehost::pending_message_box_answers(), 0u);
    Lines log = box_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("IDYES is not one of its buttons"), std::string::npos) << log[0];
}

TEST_F(GwesMessageBox, NullTextsAndAnUnknownButtonRow) {
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].caption, u"Error");
    EXPECT_EQ(cehost::message_boxes()[0].text, u"");

    cehost::push_message_box_answer(IDOK);
    SetLastError(0);
    // An unknown button row returns 0, which is no button's id, and is refused before anything is
    // recorded or taken from the queue.
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", 6), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(cehost::message_boxes().size(), 1u) << "no box was shown";
    EXPECT_EQ(cehost::pending_message_box_answers(), 1u) << "the answer waits for the next box";
}

} // namespace
} // namespace gwestest
