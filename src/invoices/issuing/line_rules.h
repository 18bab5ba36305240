#pragma once
// One item line of an issued document as the line dialog computes it from
// what the user types, field by field. The dialog (screens/line_dialog.h)
// only tells the rules which field was left or entered and shows the line
// again:
//
//   LineEdit e(readLine(fsoub), LineSettings::of(session.values()));
//   e.open(addMode, foreignBlock);
//   e.quantityLeft();            // base from quantity and price
//   e.grossEntered();            // gross from base and rate
//   e.write();                   // "Zapsat": kind, unit price; gross brought up to date
//   storeLine(fsoub, e.line());
//
// A gross that was computed or typed for another base or rate than the line
// now has is stale: "Zapsat" and "Konec" bring it up to date as entering the
// gross field does, so a priced line is never kept as a text line with
// total 0; a gross the user typed (and the base that followed from it) stays.

#include <optional>
#include <string>
#include <string_view>

#include "codelists/price_list.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::invoices {

// The fields of a line of the `faktury2` layout the dialog edits.
struct Line {
  std::string cislo, text, mj, typ;
  Decimal mnozstvi, cenamj, sleva, cenaposl, cena, sazba, celkem;
};

Line readLine(const db::Table& lines);
// Into the current row of the line table (throws db::DbError when a value does not fit).
void storeLine(db::Table& lines, const Line& line);

struct LineSettings {
  codelists::BandRates rates;
  bool discounts = false;  // `QRABATNAPO`
  bool withoutVat = false; // `QBEZD`
  bool kruv = false;       // `qmain` 368: a base within 1 crown of the gross's stays
  Decimal qzaokc = 2;

  static LineSettings of(const SharedValues& v);
};

// "Sazba DPH 15.00 není platná ": the rate with two places, as leaving the rate field says it.
std::string invalidRateText(Decimal rate);

class LineEdit {
 public:
  LineEdit(Line line, LineSettings settings);

  const Line& line() const { return line_; }
  Line& line() { return line_; }
  const LineSettings& settings() const { return settings_; }

  // Opening the dialog: in add mode outside the foreign-currency block the
  // rate becomes the basic rate; otherwise the line keeps its own.
  void open(bool addMode, bool foreignBlock);

  void numberLeft();
  void unitPriceLeft();
  // The rate is checked first: the message (the rate as a whole number) and
  // nothing computed when it is no band's.
  std::optional<std::string> discountLeft();
  void quantityLeft();
  void baseLeft();
  // The message when the rate is no band's; the focus stays then.
  std::optional<std::string> rateLeft();
  void grossEntered();
  // Base (and unit price) from the gross; true when the focus goes back to
  // the base field (the base not left since the item number).
  bool grossLeft();
  // After the price list in the dialog: the item's rate, a quantity of at
  // least 1, and the price after discount brought up to the picked price.
  void priceTaken(Decimal rate);
  // "Zapsat".
  void write();
  // "Konec": true when the line is to be deleted (no text and no gross).
  bool finish();

  bool grossStale() const;
  int baseLeftCount() const { return napln_; }

 private:
  void quantityAtLeastOne();
  void unitPriceFromBase();
  void grossFresh();

  Line line_;
  LineSettings settings_;
  int napln_ = 0;
  // The base and rate the gross was last computed or typed for.
  std::optional<std::pair<Decimal, Decimal>> grossFor_;
};

}  // namespace obr::invoices
