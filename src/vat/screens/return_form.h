#pragma once
// dph16pri: the VAT return on the current record of `dph` (DPH11,
// buffered), on six pages: the filer (section A), the representative and
// signatory (section B), the lines of section C in three parts and a page
// of reference lists. Leaving any amount of section C recomputes the lines
// that follow from others (return_form.h of the logic). "Návrat" saves the
// return, or a copy under a new name; "Zápis do šablony" writes the header
// into the template; "strana 1" and "strana 2" print the return's pages;
// "Odeslání přiznání DPH" writes the DPHDP3 filing from the record as it
// stands. Below the data-entry right nothing is stored.

#include <QPlainTextEdit>
#include <functional>
#include <map>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/zalozky.h"

namespace obr::vat::ui {

class dph16pri : public obr::ui::formular {
  Q_OBJECT
 public:
  dph16pri(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  // The entry field of a field of the record ("i43a", "finurad").
  obr::ui::get* field(const std::string& name) const;
  obr::ui::get* saveName() const { return saveName_; }
  obr::ui::obcheck* noSectionC() const { return noSectionC_; }
  obr::ui::get* portalAddress(int page) const { return page == 5 ? portal5_ : portal6_; }
  QPushButton* buttonNamed(const QString& name) const;

  // Opens the portal's address; the desktop's browser unless a test sets another.
  using Browser = std::function<void(const std::string& url)>;
  void setBrowser(Browser b) { browser_ = std::move(b); }
  // What Ctrl+Click on the address does.
  void openPortal();

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildHeader(QWidget* page, bool sectionB);
  QWidget* buildLines(int part);
  void buildInformation(QWidget* page);
  obr::ui::get* portalField(QWidget* page, const QString& name);
  void left(obr::ui::get* amount);
  void back();
  void toTemplate();
  void printPage(int page);
  void file();

  obr::ui::zalozky* pages_;
  std::map<std::string, obr::ui::get*> fields_;
  std::vector<obr::ui::get*> amounts_;
  obr::ui::get* saveName_ = nullptr;
  obr::ui::obcheck* noSectionC_ = nullptr;
  obr::ui::get* portal5_ = nullptr;
  obr::ui::get* portal6_ = nullptr;
  std::string name_;
  Browser browser_;
  bool closing_ = false;  // leaving: a field losing the focus now recomputes nothing
};

inline const std::string kNotHttps = "Adresa pro odeslání podání není zabezpečená adresa https, neotevře se.";

}  // namespace obr::vat::ui
