#pragma once
// The six VAT records lists of a period: work tables in the firm folder
// under generated names (beginning with a digit), open under the aliases
// `soubor` ... `soubor5`, whose file names are the shared values of the
// same names; rows in the order of block and number.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/db/image_writer.h"
#include "runtime/session.h"
#include "vat/selection.h"

namespace obr::vat {

enum class RecordsList { DomesticInput, DomesticOutput, ThirdInput, ThirdOutput, EuInput, EuOutput };

struct RecordsListInfo {
  RecordsList list;
  const char* alias;    // and shared value
  const char* heading;  // empty where the records screen gives its own
  Book book;
};

inline constexpr RecordsListInfo kRecordsLists[] = {
    {RecordsList::DomesticInput, "soubor", "Záznamní povinnost DPH - VSTUP tuzemsko", Book::Received},
    {RecordsList::DomesticOutput, "soubor1", "Záznamní povinnost DPH - VÝSTUP tuzemsko", Book::Issued},
    {RecordsList::ThirdInput, "soubor2", "Záznamní povinnost DPH - VSTUP třetí země", Book::Received},
    {RecordsList::ThirdOutput, "soubor3", "Záznamní povinnost DPH - VÝSTUP třetí země", Book::Issued},
    {RecordsList::EuInput, "soubor4", "", Book::Received},
    {RecordsList::EuOutput, "soubor5", "", Book::Issued},
};

// Whether a document belongs to the list.
bool belongsTo(RecordsList list, const VatDocument& d);

// A list column: its field and what it holds of a document.
struct ListColumn {
  db::FieldDef def;
  std::function<db::Value(const VatDocument&)> value;
  std::string VatDocument::*text = nullptr;  // a text stored as the document has it
};

// The pieces lists are made of; sums of amounts are one digit wider than
// the amounts of the books.
namespace list_columns {
ListColumn money(const char* name, std::function<Decimal(const VatDocument&)> f);
ListColumn text(const char* name, int width, std::string VatDocument::*field);
ListColumn date(const char* name, Date VatDocument::*field);
ListColumn amount(const char* name, Decimal VatDocument::*field);
ListColumn blok();
ListColumn porci();
ListColumn predmet();
ListColumn stredisko();
ListColumn kind();
ListColumn kratit();
ListColumn zpupla();  // "Faktura" for an invoice, "Hotovost" for a cash document
}  // namespace list_columns

// The columns of a list of this generation, in their order.
std::vector<ListColumn> listColumns(RecordsList list);

// One list written as the documents of its book are read: its work table
// made in `folder` at the start (closing the alias first when a previous
// list is still open), each document of the list stored as it comes, and the
// rows put in the order of block and number at the end (through a scratch
// table beside it when they came in another order).
class RecordsListWriter {
 public:
  using Column = ListColumn;
  using Membership = std::function<bool(const VatDocument&)>;
  // The list with the columns and the documents of this generation.
  RecordsListWriter(Session& s, RecordsList list, const std::filesystem::path& folder);
  // The list under its alias with columns and documents of the caller's.
  RecordsListWriter(Session& s, RecordsList list, std::vector<Column> columns, Membership belongs,
                    const std::filesystem::path& folder);
  ~RecordsListWriter();
  RecordsListWriter(const RecordsListWriter&) = delete;
  RecordsListWriter& operator=(const RecordsListWriter&) = delete;
  RecordsList list() const { return list_; }
  // The document, when it belongs to the list.
  void add(const VatDocument& d);
  // Stores what is left, orders the rows and publishes the file name.
  db::Table& finish();

 private:
  struct Key {
    std::string blok;
    Decimal porci;
  };
  Session& s_;
  RecordsList list_;
  std::filesystem::path folder_;
  std::vector<Column> columns_;
  Membership belongs_;
  db::Table* table_ = nullptr;
  std::unique_ptr<db::ImageWriter> rows_;
  std::vector<Key> keys_;
  bool ordered_ = true;
};

// Makes the list's work table in `folder` (closing the alias first when a
// previous list is still open), fills it and publishes its file name.
db::Table& buildRecordsList(Session& s, RecordsList list, const std::vector<VatDocument>& book,
                            const std::filesystem::path& folder);

// The domestic input documents over the limit without an evidence number or
// a VAT id, counted in the list `soubor`.
std::size_t incompleteDomesticInput(db::Table& list);

inline const std::string kIncompleteInput =
    "V záznamní povinnosti DPH - VSTUP tuzemsko byly nalezeny nevyplněné záznamy DIČ nebo Evid.čísla";

}  // namespace obr::vat
