#pragma once
// What the statement's line forms (the line in CZK, in another currency,
// of an advance invoice) share: the line's fields (date, kind, number,
// text, amount, debit, credit, centre, variable symbol) over the pending
// journal row, its proposal shown read-only, " Uložit text a znovu
// načíst", "Uložit" and "Storno", and what leaving the number, an account
// or the centre does. Each form lays them out and adds its own.

#include <cstdint>

#include <QList>
#include <QMap>

#include "bank/statement_line.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

class QGridLayout;
class QVBoxLayout;

namespace obr::bank::ui {

class LineForm : public obr::ui::formular {
  Q_OBJECT
 public:
  // ---- the form's actions, as its controls run them --------------------------
  void numberLeft();
  void centreLeft();
  virtual void save() = 0;
  virtual void cancel() = 0;

  // ---- controls ---------------------------------------------------------------
  obr::ui::get* proposalField(const char* name) const;  // "datum", "doklad", "cislo", "popis", "castka", ...
  obr::ui::cntdatumovka* dateField() const { return date_; }
  obr::ui::obcombo* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* debitField() const { return debit_; }
  obr::ui::get* creditField() const { return credit_; }
  obr::ui::obcombo* centreField() const { return centre_; }
  obr::ui::get* varsField() const { return vars_; }
  obr::ui::obcheck* keepTextBox() const { return keepText_; }
  obr::ui::StandardButton* saveButton() const { return buttons_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return buttons_->storno(); }

 protected:
  LineForm(Session& session, obr::ui::ScreenHost& host, const char* name, QWidget* parent);

  // The pending journal row the line is written into.
  virtual std::int64_t lineRow() const = 0;
  // The title, the line read again and the focus on the date.
  void init() override;
  // The line's fields onto the pending row (a failed save binds them again).
  virtual void bindLine();

  // How the forms' line fields differ.
  struct FieldsShape {
    int textLength = 30;
    bool numberHint = false;     // the number tells it is the kind's highest
    bool checkedAmount = false;  // the amount takes only a number of two places
  };
  // The first `columns` column captions (the tenth is the block) in `row` 0 from `column`.
  void addCaptions(QGridLayout* grid, int columns, int column);
  // The nine line fields in `row` from `column`.
  void addLineFields(QGridLayout* grid, int row, int column, FieldsShape shape);
  // The proposal, read-only, in `row` from `column`; its block too when asked.
  void addProposal(QGridLayout* grid, const Line& p, int row, int column, bool withBlock);
  // Each column as wide as what it holds (the text its thirty characters),
  // not a line edit's default: so the form fits a notebook's screen.
  void fitColumns(QWidget* block);
  void addKeepText(QVBoxLayout* layout);
  // The bottom row: the form's own buttons, then "Uložit" and "Storno".
  void addButtons(QVBoxLayout* layout, const QList<QWidget*>& leading = {});
  // Leaving the number, the accounts and the centre; "Uložit" and "Storno".
  void connectLine();

  // An account typed into the field, checked (the account dialog may
  // choose another) and kept in `value`.
  void accountLeft(obr::ui::get* field, const char* value);
  // After an account was accepted into `value` ("qmd", "qdal").
  virtual void accountAccepted(const char* value, const std::string& account) {}
  // What the user typed into the focused field but has not left yet.
  void flushFocusedField();
  // The journal back on the pending row.
  void backToLine();
  // True when the save stored the line; else (the save has shown why) the
  // form shows the line again as entered.
  bool stored(SaveEnd end);

  db::Table& denik_;
  obr::ui::cntdatumovka* date_ = nullptr;
  obr::ui::obcombo* kind_ = nullptr;
  obr::ui::get* number_ = nullptr;
  obr::ui::get* text_ = nullptr;
  obr::ui::get* amount_ = nullptr;
  obr::ui::get* debit_ = nullptr;
  obr::ui::get* credit_ = nullptr;
  obr::ui::obcombo* centre_ = nullptr;
  obr::ui::get* vars_ = nullptr;
  obr::ui::obcheck* keepText_ = nullptr;
  obr::ui::dotazsave* buttons_ = nullptr;

 private:
  bool checking_ = false;
  QMap<QString, obr::ui::get*> proposal_;
};

}  // namespace obr::bank::ui
