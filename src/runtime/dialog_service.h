#pragma once
// The one way the program asks the user something or tells something.
// The program's own implementation shows Qt message boxes and windows; tests
// use a scripted one that checks each question's text, icon and buttons and
// gives the scripted answer.

#include <optional>
#include <string>
#include <vector>

#include "runtime/date.h"

namespace obr {

enum class Icon { None, Information, Question, Warning, Critical };

// A message box: the text, a title, an icon and the buttons by caption.
struct Question {
  std::string text;
  std::string title;
  Icon icon = Icon::None;
  std::vector<std::string> buttons;  // captions, left to right
  int defaultButton = 0;             // index into buttons
  int escapeButton = -1;             // the button Esc or closing the box means; -1: none
};

// Standard captions of the program's boxes.
inline const std::string kYes = "Ano";
inline const std::string kNo = "Ne";
inline const std::string kCancel = "Storno";
inline const std::string kOk = "OK";

struct FileFilter {
  std::string label;      // "Formát Excel"
  std::string extension;  // "XLS"
};

class DialogService {
 public:
  virtual ~DialogService() = default;

  // Shows the box and waits; returns the index of the chosen button, or the
  // escape button's index (-1 when it has none) when the box was closed.
  virtual int ask(const Question& q) = 0;
  // A transient window that does not wait (it goes away by itself).
  virtual void status(const std::string& text) = 0;
  // A small window with a line about one document of a computation: it
  // waits for a key press or a mouse click, then goes, and the computation
  // goes on. Where nothing can wait, the transient window.
  virtual void notice(const std::string& text) { status(text); }
  // A "please wait" window while work goes on; an empty text takes it away.
  virtual void busy(const std::string& text) = 0;
  // The calendar: the date chosen, or nothing when it was left without one.
  // x, y is the screen point it is centred on.
  virtual std::optional<Date> calendar(Date initial, int x, int y) = 0;
  // File and folder choosers; nothing when the user chose nothing.
  virtual std::optional<std::string> openFile(const std::string& title, const std::vector<FileFilter>& filters,
                                              const std::string& startDir) = 0;
  virtual std::optional<std::string> saveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                              const std::string& startDir) = 0;
  virtual std::optional<std::string> chooseFolder(const std::string& title, const std::string& startDir) = 0;
  // A chooser of a file to open or a new one to make: an existing file's
  // path or the path of a name typed for a new one (`proposal` is the name
  // it proposes), with `prompt` over the name and `accept` on its button.
  // Where no such chooser is made, the save chooser.
  virtual std::optional<std::string> openOrCreateFile(const std::string& title, const std::string& prompt,
                                                      const std::string& accept, const std::vector<FileFilter>& filters,
                                                      const std::string& startDir, const std::string& proposal) {
    return saveFile(title, filters, startDir);
  }
};

}  // namespace obr
