#pragma once
// The issuing form of a printable issued document, "u18vystfa", its
// edition "u21vystfa" with the EDI export button and the earlier edition
// "u2vystfa" that the outputs open, with the line dialog "u2vyfa2pr" of its
// items page.
//
// The caller prepares what the form edits and opens it by name through the
// program's screen links: `Qsave` (true for a new document), `Qblok`, the
// book row `odfa` and its header `faktury` current, the work table of lines
// `fsoub` (codelists::makeLineTable) with the recapitulation values of its
// lines, `bloky` on the block, `faparam` on the row of the print language,
// `bucty` on an own account with `Qbucty` its number, and `QBEZD`.
//
//   invoices::ui::open_u18vystfa(session, host);
//
// Page 1 edits the header (number, customer, dates, own account, currency
// and rate, print language, title kind, "vyčíslit DPH", "Deník"); page 2 the
// lines through the line dialog, a stored text, the price list and
// "Zaokrouhlit", with the recapitulation; page 3 the print defaults of the
// print language with the document's head and foot texts, and the snippets
// ("Tvorba textů"). The print buttons of page 1 print through `tiskset`
// (issuing_print.cpp, the choices in invoices/issuing/printing.h).
// Everything computed is the logic of invoices/issuing; the form shows it
// and moves the focus. The EDI edition's "XML Drulo" (page 1) brings the
// recapitulation up to date, stores the attachment count 1 and opens the
// dialog "xmldrulo" (edi_dialog.h), which writes the file into the EDI
// folder (invoices/issuing/edi_export.h ediFolder of the firm folder).
//
// "Konec" asks whether to store the document (invoices/issuing/closing.h)
// and hands a stored one over to its recording form, opened by name through
// the links the form is given: "a17fav" (a new document without quick
// posting), "a17favz" (a new document of a foreign block), "au2favo" (a
// correction). A document that cannot be stored keeps the form open. The
// cancel key leaves without storing or discarding anything (`Qnavrat` true).
//
// The earlier edition differs only on page 3: "Záhlaví" and "Patička" edit
// the defaults of the print language directly (the document's own texts are
// neither shown nor written), entering the page or choosing a language only
// positions the row, and "Zapsat" stores the whole row. Like the others it
// drops the page-3 changes not stored when it closes, so they never reach
// the defaults with a later, unrelated store of that row. Its opener
// (`open_u2vystfa`) takes the document's block, block row, reverse charge
// and link key first (invoices/issued/printable.h prepareEarlierIssuing) and
// does not open a document the book does not hold; one without a header
// opens on no header row.

#include <QGroupBox>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

#include "invoices/issuing/line_rules.h"
#include "journal/screens/entry_forms.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/one_step.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/zalozky.h"

namespace obr::invoices::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");

// The recording forms "Konec" hands a stored document over to.
namespace screen {
inline const QString kRecordingForm = QStringLiteral("a17fav");
inline const QString kForeignForm = QStringLiteral("a17favz");
inline const QString kCorrectionForm = QStringLiteral("au2favo");
inline const QString kEarlierIssuing = QStringLiteral("u2vystfa");
}  // namespace screen

enum class Edition { Current, Edi, Earlier };

// An entry field that also tells when the user comes into it from another
// control of the form (not back from a dialog or a popup).
class LineField : public obr::journal::ui::EntryField {
  Q_OBJECT
 public:
  using EntryField::EntryField;

 signals:
  void entered();

 protected:
  void focusInEvent(QFocusEvent* e) override;
};

// The recapitulation boxes: a row a band (the second reduced one only while
// it is in use) and "Celkem", under "Základ bez DPH", "DPH" and "Celkem".
class RecapBox : public QGroupBox {
  Q_OBJECT
 public:
  RecapBox(Session& session, QWidget* parent, const QString& name, const QString& title, const QString& basicCaption);
  // The box of a value (`qzabdph22` ...), or null.
  obr::ui::saybily* box(const char* value) const;
  // Whether the second reduced band's row is shown.
  bool secondReducedShown() const;

 private:
  std::vector<std::pair<std::string, obr::ui::saybily*>> boxes_;
  std::vector<QWidget*> secondReduced_;
};

// ---- the line dialog ------------------------------------------------------------

class u2vyfa2pr : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vyfa2pr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // ---- the dialog's steps, as its fields and buttons run them ----------------
  void numberLeft();
  void unitPriceLeft();
  void discountLeft();
  void quantityLeft();
  void baseLeft();
  void rateLeft();
  void grossEntered();
  void grossLeft();
  void priceList();  // "Ceník"
  void write();      // "Zapsat"
  void finish();     // "Konec"

  const LineEdit& edit() const { return *edit_; }

  LineField* numberField() const { return cislo_; }
  LineField* textField() const { return text_; }
  LineField* unitField() const { return mj_; }
  LineField* unitPriceField() const { return cenamj_; }
  LineField* discountField() const { return sleva_; }
  LineField* afterDiscountField() const { return cenaposl_; }
  LineField* quantityField() const { return mnozstvi_; }
  LineField* baseField() const { return cena_; }
  LineField* rateField() const { return sazba_; }
  LineField* grossField() const { return celkem_; }
  obr::ui::button* priceListButton() const { return cenik_; }
  obr::ui::button* writeButton() const { return zapsat_; }
  obr::ui::buttonnavrat* endButton() const { return konec_; }
  RecapBox* recap() const { return recap_; }

 protected:
  void init() override;

 private:
  db::Table& lines() const;
  LineField* lineField(const char* name, Decimal Line::*member, int places);
  LineField* lineText(const char* name, std::string Line::*member);
  // The line as the dialog holds it into its row of `fsoub`; false after the message when it cannot be written.
  bool storeIntoRow();
  void showLine();
  void takeFocusedField();

  // One step at a time: one that moves the focus runs none of the fields it passes.
  obr::ui::OneStep step;
  std::unique_ptr<LineEdit> edit_;
  bool add_ = false;
  std::int64_t row_ = 0;
  LineField* cislo_ = nullptr;
  LineField* text_ = nullptr;
  LineField* mj_ = nullptr;
  LineField* cenamj_ = nullptr;
  LineField* sleva_ = nullptr;
  LineField* cenaposl_ = nullptr;
  LineField* mnozstvi_ = nullptr;
  LineField* cena_ = nullptr;
  LineField* sazba_ = nullptr;
  LineField* celkem_ = nullptr;
  obr::ui::text* slevaLabel_ = nullptr;
  obr::ui::text* cenaposlLabel_ = nullptr;
  obr::ui::button* cenik_ = nullptr;
  obr::ui::button* zapsat_ = nullptr;
  obr::ui::buttonnavrat* konec_ = nullptr;
  RecapBox* recap_ = nullptr;
};

// ---- the issuing form -------------------------------------------------------------

class u18vystfa : public obr::ui::formular {
  Q_OBJECT
 public:
  u18vystfa(Session& session, obr::ui::ScreenHost& host, Edition edition = Edition::Current,
            QWidget* parent = nullptr);

  bool newDocument() const { return new_; }
  Edition edition() const { return edition_; }

  // ---- page 1 -------------------------------------------------------------------
  void numberLeft();
  void chooseCustomer();  // "Výběr odběratele"
  void accountLeft();     // "Číslo účtu"
  void vatDateLeft();
  void currencyLeft();    // "Měna a kurz"
  void languageChosen(int option);
  void titleChosen(int option);
  void vatBoxToggled(bool ticked);  // "vyčíslit DPH"
  void journal();         // "Deník"
  void orderLeft();       // "Objednávka"
  // The cancel key: closes at once (the base form asks about unsaved changes).
  void cancelKey();
  // "Konec": the question, then storing and recording, or discarding.
  void finish();
  // The screens "Konec" opens by name.
  void setLinks(obr::ui::ScreenLinks links) { links_ = std::move(links); }
  void printInvoice();     // "Tisk faktury"
  void printAttachment();  // "Tisk přílohy"
  void printAdvance();     // "Tisk zál.fakt."
  void ediExport();        // "XML Drulo"
  // The folder the EDI files go to instead of the one at the root of the
  // firm folder's file system (a test's temporary folder).
  void setEdiFolder(std::filesystem::path folder) { ediFolder_ = std::move(folder); }

  // ---- page 2 -------------------------------------------------------------------
  void addLines();     // "Přidat"
  void correctLine();  // "Oprava"
  void deleteLine();   // "Zrušit"
  void insertText();   // "Vložit text"
  void priceList();    // "Ceník"
  void roundTotal();   // "Zaokrouhlit"

  // ---- page 3 -------------------------------------------------------------------
  void textsLanguageChosen(int option);
  void headTextLeft();   // "Záhlaví"
  void footTextLeft();   // "Patička"
  void storePresets();   // "Zapsat pro opakované použití"
  void snippets();       // "Tvorba textů"

  // ---- controls -------------------------------------------------------------------
  obr::ui::zalozky* pages() const { return pages_; }
  void showPage(int index);
  obr::journal::ui::EntryField* numberField() const { return cisfak_; }
  obr::ui::text* numberLabel() const { return cisfakLabel_; }
  obr::journal::ui::EntryField* field(const char* headerField) const;
  obr::journal::ui::EntryField* dueDateField() const { return datspl_; }
  obr::journal::ui::EntryField* vatDateField() const { return datum_; }
  obr::journal::ui::EntryField* rateField() const { return kurz_; }
  obr::ui::get* rateDate() const { return kurzDatum_; }
  obr::ui::obcombo* currencyList() const { return mena_; }
  obr::ui::obcombo* accountList() const { return ucet_; }
  obr::ui::oboptions* languageChoice() const { return jazyk_; }
  obr::ui::oboptions* titleChoice() const { return titul_; }
  obr::ui::obcheck* vatBox() const { return vycislit_; }
  QPushButton* buttonNamed(const QString& name) const;
  obr::ui::obgrid* lineGrid() const { return grid_; }
  obr::ui::obcombo* snippetList() const { return snippets_; }
  RecapBox* recap() const { return recap_; }
  obr::ui::oboptions* textsLanguageChoice() const { return textsJazyk_; }
  obr::ui::editace* headText() const { return zahl1_; }
  obr::ui::editace* footText() const { return pat1_; }
  obr::ui::editace* bottomText() const { return zapat1_; }
  obr::journal::ui::EntryField* presetField(const char* faparamField) const;

 protected:
  void init() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Table& book() const;
  db::Table& header() const;
  db::Table& lines() const;
  obr::journal::ui::EntryField* headerField(QWidget* page, const char* name, const char* field, const QString& caption);
  void pageChanged(int index);
  void showRateDate(bool shown);
  void afterLines();
  void buildTextsPage(QWidget* page);
  void enterTextsPage();
  // Positions `faparam` on the language's first row, appending one with only `jazyk` when it has none.
  void positionTextsRow(const std::string& language);
  void loadWorkingTexts();
  // Back on page 1 after a print: the language and the title as they now are.
  void showPrintChoices();
  // The end of "Konec" after yes or no: the work table closed, the rate cleared, the form released.
  void endWork();

  // One step at a time: one that moves the focus runs none of the fields it passes.
  obr::ui::OneStep step;
  bool earlier() const { return edition_ == Edition::Earlier; }

  obr::ui::ScreenLinks links_;
  std::filesystem::path ediFolder_;
  Edition edition_;
  bool new_ = true;
  int page_ = 0;
  obr::ui::zalozky* pages_ = nullptr;
  std::map<std::string, obr::journal::ui::EntryField*> fields_;
  obr::journal::ui::EntryField* cisfak_ = nullptr;
  obr::ui::text* cisfakLabel_ = nullptr;
  obr::journal::ui::EntryField* datspl_ = nullptr;
  obr::ui::text* datsplLabel_ = nullptr;
  obr::journal::ui::EntryField* datum_ = nullptr;
  obr::journal::ui::EntryField* kurz_ = nullptr;
  obr::ui::get* kurzDatum_ = nullptr;
  obr::ui::obcombo* mena_ = nullptr;
  obr::ui::obcombo* ucet_ = nullptr;
  obr::ui::oboptions* jazyk_ = nullptr;
  obr::ui::oboptions* titul_ = nullptr;
  obr::ui::obcheck* vycislit_ = nullptr;
  obr::ui::button* advancePrint_ = nullptr;
  obr::ui::oboptions* textsJazyk_ = nullptr;
  std::map<std::string, obr::journal::ui::EntryField*> presets_;
  obr::ui::editace* zahl1_ = nullptr;
  obr::ui::editace* pat1_ = nullptr;
  obr::ui::editace* zapat1_ = nullptr;
  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::obcombo* snippets_ = nullptr;
  RecapBox* recap_ = nullptr;
};

// Openers, as the program's screen links reach them.
int open_u18vystfa(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links = {});
int open_u21vystfa(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links = {});
// The earlier edition on the correction the outputs have prepared; a
// document without a header is not opened (Rejected).
int open_u2vystfa(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links = {});

}  // namespace obr::invoices::ui
