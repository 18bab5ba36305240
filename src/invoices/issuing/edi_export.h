#pragma once
// The EDI invoice file of the customer firm DRULO: the invoice being issued
// (the header `faktury`, its lines `fsoub`, the recapitulation of the
// shared values and the own bank account `bucty`) written as XML with the
// root `EDIfile`, for the button "XML Drulo" of the issuing form's EDI
// edition and its dialog "xmldrulo".
//
//   invoices::prepareEdiValues(session, faktury);        // the dialog's defaults, XS...
//   std::string bytes = invoices::ediDocument(session, faktury, bucty, fsoub);
//   EdiWritten w = invoices::writeEdiFile(session, ediFolder(firmFolder), faktury, bucty, fsoub);
//
// The file is ISO-8859-2 (as it declares): the texts are converted to it,
// and a character it lacks is written as a character reference. The layout
// is fixed: the declaration, one element a line, a tab a level below
// `EDIfile`, lines ending in CR LF.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices {

// The dialog's values, as it keeps them in the shared values.
struct EdiValues {
  std::string interchangeRef;      // XSInterchangeRef
  std::string ediIdFrom;           // XSEdiIDFrom
  std::string ediIdTo;             // XSEdiIDTo
  std::string typeIdentifier;      // XSTypeIdentifier: "380", "381", "386"
  std::string uniqDocNo;           // XSUniqDocNo
  std::string materialIndication;  // XSMaterialIndication: "PM", "OM", "S"
  std::string partCode;            // XSPartCode

  static EdiValues of(const SharedValues& v);
  void publish(SharedValues& v) const;
  // Every value without its leading and trailing blanks.
  EdiValues trimmed() const;
};

// The choices of the dialog's two lists: code and name.
struct EdiChoice {
  const char* code;
  const char* name;
};
inline constexpr EdiChoice kEdiDocumentTypes[] = {{"380", "Faktura"}, {"381", "Dobropis"}, {"386", "Zálohová faktura"}};
inline constexpr EdiChoice kEdiMaterialIndications[] = {
    {"PM", "výrobní materiál"}, {"OM", "ostatní materiál"}, {"S", "služby"}};

// Opening the dialog: the seven values set afresh from the header and the
// setting `QEDIIDODB`, published.
EdiValues prepareEdiValues(Session& s, const db::Table& faktury);

// The folder the files go to: `OBWIN` at the root of the file system that
// holds the firm folder (its mount point).
std::filesystem::path ediFolder(const std::filesystem::path& firmFolder);

// "DRULO", the trimmed invoice number and ".XML"; a character a file name
// cannot hold ("/", "\", a control character, ":", and a "..") becomes "-",
// so the name never leaves the folder: "    42/24" -> "DRULO42-24.XML".
std::string ediFileName(std::string_view cisfak);

// The file's bytes from the shared values XS..., the buyer settings, the
// firm's identification lines and the recapitulation. It renumbers the
// lines (each `porcislo` its record position) and puts "0" into an empty
// delivery-note number of the header, both pending with the invoice.
// `bucty` may be null or at its end (an empty IBAN).
std::string ediDocument(Session& s, db::Table& faktury, const db::Table* bucty, db::Table& fsoub);

inline const std::string kEdiCreated = " Vytvořen soubor ";

struct EdiWritten {
  bool ok = false;
  std::filesystem::path file;
  std::string message;  // " Vytvořen soubor " and the file, or why nothing was written
};

// "vytvořit XML": the dialog's values trimmed, the file written into
// `folder` (which must exist: it is never created), replacing the one of
// the same name. On a failure nothing is written and the message says why.
EdiWritten writeEdiFile(Session& s, const std::filesystem::path& folder, db::Table& faktury, const db::Table* bucty,
                        db::Table& fsoub);

}  // namespace obr::invoices
