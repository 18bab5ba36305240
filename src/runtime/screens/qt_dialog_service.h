#pragma once
// The program's dialog service: message boxes, the transient status window,
// the "please wait" window, the calendar and the file and folder choosers,
// shown over the screen on top.

#include <QString>
#include <chrono>
#include <memory>

#include "runtime/clock.h"
#include "runtime/dialog_service.h"

class QMessageBox;
class QWidget;

namespace obr::ui {

class NoticeWindow;

// The filter list of a file chooser: "Formát Excel (*.xls);;Formát DBF (*.dbf)".
QString fileFilterText(const std::vector<FileFilter>& filters);

// The message box of a question: its buttons by caption left to right,
// the default and the Esc button as the question says.
std::unique_ptr<QMessageBox> makeQuestionBox(const Question& q, QWidget* parent = nullptr);

class QtDialogService final : public DialogService {
 public:
  static constexpr std::chrono::milliseconds kStatusLifetime{3000};

  explicit QtDialogService(const Clock& clock = SystemClock::instance());
  ~QtDialogService() override;

  int ask(const Question& q) override;
  void status(const std::string& text) override;
  void notice(const std::string& text) override;
  void busy(const std::string& text) override;
  std::optional<Date> calendar(Date initial, int x, int y) override;
  std::optional<std::string> openFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& startDir) override;
  std::optional<std::string> saveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& startDir) override;
  std::optional<std::string> chooseFolder(const std::string& title, const std::string& startDir) override;
  std::optional<std::string> openOrCreateFile(const std::string& title, const std::string& prompt,
                                              const std::string& accept, const std::vector<FileFilter>& filters,
                                              const std::string& startDir, const std::string& proposal) override;

  // The windows, for a look at what they show.
  NoticeWindow* statusWindow() const { return status_.get(); }
  NoticeWindow* busyWindow() const { return busy_.get(); }

 private:
  const Clock& clock_;
  std::unique_ptr<NoticeWindow> status_;
  std::unique_ptr<NoticeWindow> busy_;
};

}  // namespace obr::ui
