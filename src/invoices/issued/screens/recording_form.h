#pragma once
// The recording form "a17fav" ("Zápis vystaveného dokladu") of issued
// invoices ("FO  ") and issued cash documents ("HV  ") in the book `odfa`,
// and the correction form "au2favo" ("Oprava dokladu") of a recorded one.
//
// The caller positions `odfa` on the document (a new unsaved row, or the
// row the issuing form stored), `bloky` on its block and sets the journal
// part's shared values (`Qdruhdokl`, `Qmd`, `Qdal`, `Qucel1`, `Qcisdokl`,
// `qblok`, `Qstre`, ...), then opens the form by name through the program's
// screen links:
//
//   links.open("a17fav", session, host);
//
// "Uložit" of the recording form stores the book row with its journal rows
// as one unit (document_entry.h), asks "Chceš rozúčtovat ?" for a posted
// document and runs the allocation through the allocation line u2depr,
// then shows the next document of the block; "Storno" and "Konec" drop
// what was not stored and never delete a stored document. The correction
// stores the book row (and a paired advance); the document's journal rows
// are corrected in "Opravit zápis v deníku".
//
// Screens of other subsystems are reached by name through the links given:
// the reverse-charge details "pdp" on saving, the journal "u2denik", the
// code lists "u17cisel", the job-account dialog "u2zakucp" and the job
// recomputation "u2zakvyp"; a button whose screen is not linked waits
// disabled with "Připravuje se".
//
// Defined in recording_form.cpp (a17fav and its edition au2favvy),
// correction_form.cpp (au2favo) and issued_form.cpp (what both share).

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <map>

#include "invoices/issued/document_entry.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_links.h"

namespace obr::invoices::issued::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");
inline const std::string kAllocateQuestion = "Chceš rozúčtovat ?";

// The screens the forms open by name.
namespace screen {
inline const QString kRecording = QStringLiteral("a17fav");
inline const QString kCorrection = QStringLiteral("au2favo");
inline const QString kEarlierEntry = QStringLiteral("au2favvy");
inline const QString kReverseCharge = QStringLiteral("pdp");
inline const QString kJournal = QStringLiteral("u2denik");
inline const QString kCodeLists = QStringLiteral("u17cisel");
inline const QString kJobAccount = QStringLiteral("u2zakucp");
inline const QString kJobActuals = QStringLiteral("u2zakvyp");
}  // namespace screen

// What the two forms share: named fields, buttons, the VAT-kind list, the
// reverse-charge code list and the screens opened by name.
class IssuedForm : public obr::ui::formular {
  Q_OBJECT
 public:
  IssuedForm(Session& session, obr::ui::ScreenHost& host, const QString& name, obr::ui::ScreenLinks links,
             QWidget* parent);

  obr::ui::get* field(const QString& name) const;
  QPushButton* buttonNamed(const QString& name) const;
  QComboBox* vatKindList() const { return kinds_; }
  obr::ui::obcombo* reverseChargeList() const { return codes_; }
  QCheckBox* a4Box() const { return a4_; }
  const obr::ui::ScreenLinks& links() const { return links_; }

  // The actions both forms run, as their controls run them.
  void vatKindChosen(int index);
  void reverseChargeCodeLeft();
  void subjectLeft();
  void vatIdLeft();
  void openJournal();
  void addAccount();

 protected:
  obr::ui::get* addField(const QString& name, obr::ui::Binding b, int decimals = -1);
  QPushButton* addButton(const QString& name, const QString& caption, const QString& tooltip = {});
  // Disables the button while the screen is not linked.
  void needsScreen(QPushButton* b, const QString& screenName);
  void fillVatKinds(const std::vector<std::string>& kinds, std::optional<std::size_t> at);
  // Shows or hides a named field together with its caption.
  void showField(const char* name, bool shown);
  // The VAT kind on which the list stands, or none.
  std::optional<std::string> listedKind() const;
  void showReverseCharge(bool reverseCharge);
  // The reverse-charge details, when saving needs them.
  void reverseChargeDetails();
  // Opens a linked screen; the document's pending posting is as it was afterwards.
  void openLinked(const QString& name);
  virtual bool recording() const = 0;

  db::Table& odfa_;
  obr::ui::ScreenLinks links_;
  std::map<QString, obr::ui::get*> fields_;
  std::vector<QPushButton*> buttons_;
  QComboBox* kinds_;
  obr::ui::obcombo* codes_;
  QLabel* codesCaption_;
  QCheckBox* a4_;
};

class a17fav : public IssuedForm {
  Q_OBJECT
 public:
  a17fav(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);
  // `earlier`: the edition "au2favvy" of the earlier cash-documents screen
  // (document_entry.h, the earlier entry form): its captions and fixed
  // reverse-charge codes, no note or tax-records credit, the variable
  // symbol from `Qvars`, the journal rows only with the posting, the
  // allocation on the form's credit, and closing after a reverse charge.
  a17fav(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent, bool earlier);

  bool earlier() const { return earlier_; }

  const IssuedEntry& entry() const { return entry_; }
  const IssuedOpening& opening() const { return opening_; }
  QWidget* journalPart() const { return journal_; }
  QWidget* vatRowPart() const { return vatRow_; }
  obr::ui::obcombo* kindList() const { return docKinds_; }

  // The form's actions, as its controls run them.
  void numberLeft();
  void advanceLeft();
  void pickPartner();
  void vatDateLeft();
  void issueDateLeft();
  void journalDateLeft();
  void grossLeft(IssuedBand b);
  void baseLeft(IssuedBand b);
  void vatLeft(IssuedBand b);
  void amountLeft();
  void currencyLeft();
  void rateTyped();
  void currencyAmountLeft();
  void documentKindLeft();
  void accountLeft(const QString& name);
  void addJobAccount();
  void save();
  void cancel();
  void end();
  void earlierCodeLeft();  // the fixed list of reverse-charge codes left

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool ischanged(const db::Table&) const override { return false; }
  bool recording() const override { return true; }

 private:
  void showEarlierVatRow();
  void saveEarlier();

  bool earlier_ = false;
  // The opening steps: at the start and for each next document.
  void prepare();
  void recount();

  IssuedEntry entry_;
  IssuedOpening opening_;
  QWidget* journal_;
  QWidget* vatRow_;
  obr::ui::obcombo* docKinds_;
  QLabel* rateDate_;
};

class au2favo : public IssuedForm {
  Q_OBJECT
 public:
  au2favo(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {}, QWidget* parent = nullptr);

  obr::ui::obcombo* blockList() const { return blocks_; }
  obr::ui::obcombo* centreList() const { return centres_; }
  QWidget* currencyPart() const { return currency_; }

  void blockLeft();
  void centreLeft();
  void numberLeft();
  void advanceLeft();
  void pickPartner();
  void vatDateLeft();
  void baseLeft(IssuedBand b);
  void amountLeft();
  void currencyLeft();
  void journalRows();
  void save();
  void cancel();

 protected:
  void init() override;
  bool ischanged(const db::Table&) const override { return false; }
  bool recording() const override { return false; }

 private:
  void recount();

  obr::ui::obcombo* blocks_;
  obr::ui::obcombo* centres_;
  QWidget* currency_;
  std::map<QString, obr::ui::get*> totals_;
};

// The earlier forms' list of reverse-charge codes (earlierReverseChargeCodes),
// over a cursor of its own; a second list replaces the first one's rows.
obr::ui::obcombo* earlierCodeList(Session& s, QWidget* parent);

// Openers, as the program's screen links reach them.
int open_a17fav(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});
// The earlier edition; its opener has prepared a new document (prepareEarlierCashDocument).
int open_au2favvy(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});
int open_au2favo(Session& s, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links = {});

}  // namespace obr::invoices::issued::ui
