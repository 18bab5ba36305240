/*
 * Lays out the widgets that two firm choice screens have in common and keeps the session's shared
 * values in step with the firm open in the menu. A screen calls buildFirmChoice once on a form
 * without a layout, with OLDUSER and USER1 already open, and connects the add and transfer buttons
 * itself. When such a button has done its work, showOpenFirmAgain finds the open firm's row by the
 * shared value qdirfir and publishes it, so the bound fields show that firm again.
 */
#include "transfer/screens/firm_choice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "runtime/screens/binding.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::transfer::ui {

using namespace obr::ui;
namespace text = obr::text;

void tell(Session& s, const std::string& text, Icon icon, const std::string& title) {
  s.dialogs().ask(Question{text, title, icon, {kOk}, 0, 0});
}

bool plainFolder(std::string_view stored) {
  const std::string f(text::trim(stored));
  // The test is for the characters anywhere in the name: "C:\DATA" and "C:DATA" fail on the colon,
  // and "a..b" fails as well as "..\x".
  if (f.empty() || f.find("..") != std::string::npos || f.find(':') != std::string::npos) return false;
  return f.front() != '/' && f.front() != '\\';
}

void publishRow(Session& s, const db::Table& row) {
  for (const db::FieldDef& d : row.structure().defs()) {
    // qdirfir is the key findOpenFirm searches by; overwriting it with another row's folder would
    // change which firm counts as open.
    if (text::equalNoCase(d.name, "qdirfir")) continue;
    s.values().set(text::lower(d.name), row.get(d.name));
  }
}

bool findOpenFirm(Session& s, db::Table& list) {
  const std::string folder(text::trim(s.values().text("qdirfir")));
  // A match leaves the list standing on its row, which publishRow then reads; without one the scan
  // has moved the list through to its end.
  for (bool ok = list.goTop(); ok; ok = list.skip(1))
    if (text::equalNoCase(text::trim(list.text("qdirfir")), folder)) return true;
  return false;
}

void tellFolderMissing(Session& s, std::string_view stored) {
  tell(s, "Složka firmy " + std::string(text::trim(stored)) + " v " + s.values().text("ODKUD") + " nenalezena",
       Icon::Critical, "Převod dat");
}

void showOpenFirmAgain(formular& form, obgrid* sourceList) {
  Session& s = form.session();
  db::Table& list = s.data().get("USER1");
  list.refresh();
  // Without a matching row the shared values stay as they were.
  if (findOpenFirm(s, list)) publishRow(s, list);
  form.refreshForm();
  sourceList->setFocus();
}

FirmChoice buildFirmChoice(formular& form, const QString& heading, const std::vector<FirmColumn>& sourceColumns,
                           const QString& currentCaption, const QString& note,
                           const std::vector<std::pair<const char*, const char*>>& shown) {
  Session& session = form.session();
  FirmChoice c;
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(new textbold(&form, "lblNadpis", heading), 0, Qt::AlignHCenter);
  layout->addWidget(new obr::ui::text(&form, "lblStare", QStringLiteral("Nastavení firem předchozí verze")));
  c.old = new obgrid(session.data().get("OLDUSER"), &form, "grdStare");
  for (const FirmColumn& col : sourceColumns) c.old->addColumn(col.caption, col.field, col.width);
  layout->addWidget(c.old);
  layout->addWidget(new obr::ui::text(&form, "lblNove", currentCaption));
  auto* now = new obgrid(session.data().get("USER1"), &form, "grdNove");
  now->addColumn(QStringLiteral("Firma"), "qfirma1", 200);
  now->addColumn(QStringLiteral("Firma 2"), "qfirma2", 150);
  now->addColumn(QStringLiteral("Ičo"), "qico", 90);
  now->addColumn(QStringLiteral("Cesta data"), "qdirfir", 90);
  layout->addWidget(now);
  auto* box = new QGroupBox(QStringLiteral("Kam se bude převádět"), &form);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new obr::ui::text(box, "lblPlati", note), 0, 0, 1, 2);
  // Row 0 holds the note across both columns, so the values start at row 1.
  int r = 1;
  for (const auto& [caption, value] : shown) {
    // The shared value's name also ends the widget names: "qico" gives lblqico and txtqico.
    grid->addWidget(new obr::ui::text(box, QString("lbl") + value, QString::fromUtf8(caption)), r, 0);
    auto* f = new saybily(box, QString("txt") + value);
    f->bind(bindValue(session.values(), value));
    grid->addWidget(f, r++, 1);
  }
  layout->addWidget(box);
  auto* row = new QHBoxLayout;
  c.add = new tlacitko(&form, "cmdPridat", QStringLiteral("&Přidat firmu a převést data z předchozí verze"));
  c.only = new tlacitko(&form, "cmdPrevod", QStringLiteral("&Pouze převod dat "));
  c.back = new tlacitko(&form, "cmdNavrat", QStringLiteral("&Návrat"));
  c.back->setProperty(kCancelProperty, true);
  row->addWidget(c.add);
  row->addWidget(c.only);
  row->addWidget(c.back);
  layout->addLayout(row);
  QObject::connect(c.back, &QPushButton::clicked, &form, [&form] { form.release(QDialog::Rejected); });
  return c;
}

}  // namespace obr::transfer::ui
