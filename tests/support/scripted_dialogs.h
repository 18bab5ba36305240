#pragma once
// A dialog service for tests: each expected question (its exact text, icon
// and buttons) with the answer to give, in order. An unexpected question, or
// an expected one that never came, fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dialog_service.h"

namespace obr::test {

class ScriptedDialogs final : public DialogService {
 public:
  struct Step {
    std::string text;
    Icon icon = Icon::None;
    std::vector<std::string> buttons;
    int answer = 0;                    // index of the button chosen
    std::optional<std::string> title;  // checked when given
    std::function<void()> whileShown;  // what the test does while the question waits
    bool prefix = false;               // the text only begins with `text` (a server's reason follows)
  };

  ~ScriptedDialogs() override { EXPECT_TRUE(steps_.empty()) << "expected question never asked: " << pendingText(); }

  // Expects a question; answers with the button whose caption is `answer`.
  ScriptedDialogs& expect(std::string text, Icon icon, std::vector<std::string> buttons, const std::string& answer,
                          std::optional<std::string> title = std::nullopt) {
    int idx = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == answer) idx = static_cast<int>(i);
    EXPECT_GE(idx, 0) << "the answer is not one of the buttons: " << answer;
    steps_.push_back(Step{std::move(text), icon, std::move(buttons), idx, std::move(title)});
    return *this;
  }
  // Runs `f` while the question expected last is shown, before it is answered
  // (the screens behind it repaint meanwhile).
  ScriptedDialogs& whileShown(std::function<void()> f) {
    if (steps_.empty())
      ADD_FAILURE() << "whileShown before any expected question";
    else
      steps_.back().whileShown = std::move(f);
    return *this;
  }
  // Expects a question that is closed without a button (Esc).
  // Expects a question whose text begins with `start` (the rest is another
  // program's wording, such as a mail server's reason).
  ScriptedDialogs& expectStarting(std::string start, Icon icon, std::vector<std::string> buttons,
                                  const std::string& answer, std::optional<std::string> title = std::nullopt) {
    expect(std::move(start), icon, std::move(buttons), answer, std::move(title));
    steps_.back().prefix = true;
    return *this;
  }

  ScriptedDialogs& expectClosed(std::string text, Icon icon, std::vector<std::string> buttons) {
    steps_.push_back(Step{std::move(text), icon, std::move(buttons), -2, std::nullopt});
    return *this;
  }

  int ask(const Question& q) override {
    asked.push_back(q);
    if (steps_.empty()) {
      ADD_FAILURE() << "unexpected question: " << q.text;
      return q.escapeButton;
    }
    Step s = steps_.front();
    steps_.pop_front();
    if (s.prefix) {
      EXPECT_TRUE(q.text.starts_with(s.text) && q.text.size() > s.text.size()) << q.text;
    } else {
      EXPECT_EQ(q.text, s.text);
    }
    EXPECT_EQ(static_cast<int>(q.icon), static_cast<int>(s.icon)) << "icon of: " << q.text;
    EXPECT_EQ(q.buttons, s.buttons) << "buttons of: " << q.text;
    if (s.title) {
      EXPECT_EQ(q.title, *s.title) << "title of: " << q.text;
    }
    if (s.whileShown) s.whileShown();
    return s.answer == -2 ? q.escapeButton : s.answer;
  }

  void status(const std::string& text) override { statuses.push_back(text); }
  void notice(const std::string& text) override { notices.push_back(text); }
  void busy(const std::string& text) override { busyTexts.push_back(text); }

  std::optional<Date> calendar(Date initial, int x, int y) override {
    calendarAsks.push_back(initial);
    if (calendarAnswers.empty()) {
      ADD_FAILURE() << "unexpected calendar";
      return std::nullopt;
    }
    auto a = calendarAnswers.front();
    calendarAnswers.pop_front();
    return a;
  }
  std::optional<std::string> openFile(const std::string& title, const std::vector<FileFilter>&,
                                      const std::string& startDir) override {
    return nextFile(title, startDir);
  }
  std::optional<std::string> saveFile(const std::string& title, const std::vector<FileFilter>&,
                                      const std::string& startDir) override {
    return nextFile(title, startDir);
  }
  std::optional<std::string> chooseFolder(const std::string& title, const std::string& startDir) override {
    return nextFile(title, startDir);
  }

  // Answers of the file and folder choosers and the calendar, in order.
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<Date>> calendarAnswers;

  // What was shown, for assertions.
  std::vector<Question> asked;
  std::vector<std::string> statuses;
  std::vector<std::string> notices;
  std::vector<std::string> busyTexts;
  std::vector<std::string> fileTitles, fileStartDirs;
  std::vector<Date> calendarAsks;

  bool done() const { return steps_.empty(); }

 private:
  std::optional<std::string> nextFile(const std::string& title, const std::string& startDir) {
    fileTitles.push_back(title);
    fileStartDirs.push_back(startDir);
    if (fileAnswers.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << title;
      return std::nullopt;
    }
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  }
  std::string pendingText() const { return steps_.empty() ? std::string() : steps_.front().text; }

  std::deque<Step> steps_;
};

}  // namespace obr::test
