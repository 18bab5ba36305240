#pragma once
// The print dialog "Nastavení tisku". A screen sets `qnazreport` to a
// report template's name, makes the table to print the selected one (in
// the order, filter and key range it wants) and opens the dialog:
//
//   session.values().set("qnazreport", std::string("eidenikt"));
//   session.data().select("denik");
//   tiskset dialog(session, host);
//   host.open(dialog);
//
// It prints the template over that table to a printer of the user's choice
// (pages qstrstart..qstrend, Qpocetkop copies), shows it in the preview
// "Náhled tisku" (the dialog stays open), or writes it as a PDF file
// QPDFNAME into the folder QPDFPATH, optionally opens the file and mails
// it through the mail form. A print that succeeded closes the dialog; a
// refused or failed one leaves it open with the reason shown. "Návrat"
// closes it with `qnavrat` true, so a caller printing in several runs
// knows the user wanted no more.
//
// The rules are print_rules.h's. Besides them: a template without a
// definition is refused with the registry's message, never an empty page;
// a clause in qparreport narrows the rows (print::parseClause), and so
// does a condition the caller gives (setCondition); when the dialog closes
// the page range, copies, clause and PDF name are reset, and the table it
// was opened over is selected again with its current row where it was.
// Being a plain dialog it changes no data and never asks about the
// caller's unsaved changes.

#include <filesystem>

#include "runtime/db/index.h"
#include "runtime/report.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/print_devices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace obr::ui {

class tiskset : public formular {
  Q_OBJECT
 public:
  explicit tiskset(Session& session, ScreenHost& host, const report::ReportRegistry& registry = report::programReports(),
                   PrintDevices devices = PrintDevices::system(), QWidget* parent = nullptr);

  // The caller's own narrowing of the rows, on top of qparreport.
  void setCondition(db::Predicate condition) { condition_ = std::move(condition); }

  // The buttons' actions. print() is "Tisk": to the printer or into the PDF
  // file; true when something was printed (the dialog then closes).
  bool print();
  void preview();
  void back();

  // The folder the PDF goes to, and the file written last (empty before).
  const std::filesystem::path& pdfFolder() const { return pdfFolder_; }
  const std::filesystem::path& writtenFile() const { return written_; }

  QComboBox* printerChoice() const { return printer_; }
  QSpinBox* firstPage() const { return first_; }
  QSpinBox* lastPage() const { return last_; }
  QSpinBox* copies() const { return copies_; }
  QCheckBox* toPdf() const { return toPdf_; }
  QCheckBox* byMail() const { return byMail_; }
  QLineEdit* pdfName() const { return pdfName_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* previewButton() const { return preview_; }
  QPushButton* backButton() const { return back_; }

 protected:
  void init() override;
  void done(int result) override;

 private:
  bool printToPrinter(const report::Layout& layout);
  bool printToPdf(const report::Layout& layout);
  void mail(const std::filesystem::path& file);
  void choosePdfFolder();
  void showPdfFolder();
  std::optional<report::Layout> layout();
  void tell(const std::string& text);

  const report::ReportRegistry& registry_;
  PrintDevices devices_;
  db::Predicate condition_;
  // The table the dialog was opened over and its row then.
  std::string alias_;
  std::int64_t recno_ = 0;
  bool atEnd_ = false;
  std::filesystem::path pdfFolder_;
  std::filesystem::path written_;
  bool closed_ = false;

  QComboBox* printer_;
  QSpinBox* first_;
  QSpinBox* last_;
  QSpinBox* copies_;
  QCheckBox* toPdf_;
  QCheckBox* byMail_;
  QLineEdit* pdfName_;
  QLabel* folderLabel_;
  QPushButton* print_;
  QPushButton* preview_;
  QPushButton* back_;
};

}  // namespace obr::ui
