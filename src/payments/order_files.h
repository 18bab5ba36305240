#pragma once
// The order files besides ABO/KPC, composed line by line from the order
// rows: MULTICASH in crowns (payer banks 0300, 5500, 8040, 2700) and in
// euros (8370), the SWIFT message file (8370, Slovak incoming), BEST of a
// foreign-currency account at 0600, the comma-separated file of bank 0400,
// and the semicolon file of a euro account in internet banking at 0800.
//
// Each composer only builds the lines (or tells why the file cannot be
// made); sendGroup of bank_files.h writes them, archives and deletes.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::payments {

// One order row as the layouts read it (texts as stored).
struct OrderRow {
  std::string pivlbank, ppredu, pciuc;   // payer bank code and account
  std::string ppredpu, puc, pindbank;    // payee account
  std::string pcst;                      // hundredths, right-aligned
  std::string pvar, pcon, ppspec, vars;  // symbols
  std::string nazev, doduc, piban, pbic;
  std::string pdats;                     // due date of the row, YYMMDD
  Decimal castka;
};
OrderRow orderRow(const db::Table& vprikaz);

// The lines and, when the file cannot be made, why (in Czech; no lines then).
struct OrderLines {
  std::vector<std::string> lines;
  std::string error;
};

// The constant symbol of the MULTICASH and SWIFT records: 0308 for one
// beginning with 308 or 0308 and for none, 0008 for one beginning with 8,
// any other as it is.
std::string multicashConstant(std::string_view pcon);

// The ordering party of the firm as the MULTICASH records name it.
struct OrderingParty {
  std::string qfirma;  // the firm's name
  // The installation whose ordering party carries the full name and the
  // address: `qfirma1` and `qfirma2` run together, the street, the postcode
  // and the town.
  bool fullAddress = false;
  std::string qfirma1, qfirma2, qulice, qpsc, qobec;
};

// MULTICASH in crowns: the items of every row, then the trailer. A total of
// ten thousand million hundredths or more does not fit the trailer.
OrderLines multicashCrownFile(const std::vector<OrderRow>& rows, const OrderingParty& party, Date due);
// MULTICASH in euros: the items numbered 1, 2, 3 ..., then the trailer.
OrderLines multicashEuroFile(const std::vector<OrderRow>& rows, std::string_view firm, Date due);

// The SWIFT file: its header (the firm's BIC `uswift`, the file's name
// without its folder), one message a row, the closing "-}".
OrderLines swiftFile(const std::vector<OrderRow>& rows, std::string_view firm, std::string_view bic,
                     std::string_view fileName);

// BEST: records of exactly 882 characters, to be written untrimmed. The
// item number holds two digits, so a batch of more than 99 is refused.
inline constexpr std::size_t kBestRecord = 882;
inline constexpr std::size_t kBestMaxItems = 99;
OrderLines bestFile(const std::vector<OrderRow>& rows, std::string_view firm, std::string_view currency, Date due,
                    std::string_view kodpor);

// The comma-separated file of bank 0400: a record a row, the trailer.
OrderLines csvFile(const std::vector<OrderRow>& rows);
// Its file in `folder`: the first 24 characters of the entered name, the
// attempt number 1 to 10 and ".txt", the first that does not exist yet;
// empty when all ten do.
inline constexpr int kCsvAttempts = 10;
std::string csvFileName(std::string_view entered, int attempt);

// The line of one row of a euro account at bank 0800 (41 fields, each
// followed by ";"), due on `due`.
std::string euroLine(const OrderRow& row, Date due);
// Its file: the folder, "KBPRO", the day's file number and ".KPC".
std::string euroFileName(std::string_view folder, std::string_view kodpor);

}  // namespace obr::payments
