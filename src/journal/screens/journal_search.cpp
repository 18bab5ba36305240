/*
 * Lays out the conditions dialog as three group boxes, the period, the documents and the order,
 * and binds each input to a named shared value as it is created. The constructor obtains the four
 * list tables first, because the drop-downs and their bindings both refer to them. When the dialog
 * is opened, init sets what depends on the session: the caption, whether the job field shows, and
 * the journal as the selected table. No filter is built here; the outcome of the dialog is what
 * the shared values hold when it closes.
 */
#include "journal/screens/journal_search.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "journal/journal_rules.h"
#include "journal/screens/pick_lists.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;

u2pdmud::u2pdmud(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2pdmud", parent) {
  SharedValues& v = session.values();
  // The accounts list differs from the other three: its third argument here is `urzvhv`, while the
  // drop-downs fed from it show and pick the field `ucet`.
  db::Table& doklady = listTable(session, "doklady", "druh");
  db::Table& rozvrh = listTable(session, "rozvrh", "urzvhv");
  db::Table& stredi = listTable(session, "stredi", "stredisko");
  db::Table& bloky = listTable(session, "bloky", "blok");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral(" Výběr dat z účetního deníku ")));

  // The period.
  auto* period = new QGroupBox(QStringLiteral("OBDOBÍ"), this);
  period->setObjectName("grpObdobi");
  auto* pl = new QGridLayout(period);
  pl->addWidget(new textnavod(period, "lblNavodObdobi", QStringLiteral("Vlož období jako rozsah datumů od-do")), 0, 0, 1,
                4);
  pl->addWidget(new obr::ui::text(period, "lblOd", QStringLiteral("Období od:")), 1, 0);
  from_ = new cntdatumovka(session, period, "cntDatod");
  from_->setToolTip(QStringLiteral("Datum od kterého má začínat výpis"));
  // The date control wraps an inner entry field, so the tooltip is copied to that field as well; a
  // later change of the text has to be made on both.
  from_->field()->setToolTip(from_->toolTip());
  from_->bind(bindValue(v, "datod"));
  pl->addWidget(from_, 1, 1);
  pl->addWidget(new obr::ui::text(period, "lblDo", QStringLiteral("do:")), 1, 2);
  to_ = new cntdatumovka(session, period, "cntDatdo");
  to_->setToolTip(QStringLiteral("Datum do kterého má být výpis proveden"));
  to_->field()->setToolTip(to_->toolTip());
  to_->bind(bindValue(v, "datdo"));
  pl->addWidget(to_, 1, 3);
  layout->addWidget(period);

  // The documents.
  auto* docs = new QGroupBox(QStringLiteral("DOKLADY"), this);
  docs->setObjectName("grpDoklady");
  auto* dl = new QGridLayout(docs);
  // A running grid row: the last widget of each line advances it with `row++`. The hint takes row
  // 0, so kind and number share row 1 and the text with its two check boxes row 2. A control added
  // to a line must come before the widget that advances.
  int row = 0;
  dl->addWidget(new textnavod(docs, "lblNavodDoklady", QStringLiteral("Vlož pro vyhledání určitých dokladů")), row++, 0,
                1, 4);

  dl->addWidget(new obr::ui::text(docs, "lblDruh", QStringLiteral("Druh:")), row, 0);
  kind_ = listOf(docs, "cboDruh", doklady, "druh", "nazev");
  // Binding through the list table as well as the shared value is what ties the value to a stored
  // `druh`; the account, centre and block boxes below work the same way.
  kind_->bind(bindPicked(v, "Qndokl", doklady, "druh"));
  dl->addWidget(kind_, row, 1);
  dl->addWidget(new obr::ui::text(docs, "lblCislo", QStringLiteral("Číslo:")), row, 2);
  number_ = new get(docs, "txtCislo");
  number_->setToolTip(QStringLiteral("Pořadové číslo dokladu"));
  number_->setMaxLength(6);
  // Zero digits are accepted too, so the number can be emptied again to drop the condition. The
  // field is the validator's parent and deletes it.
  number_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,6}$")), number_));
  number_->bind(bindValue(v, "Qcdokl"));
  dl->addWidget(number_, row++, 3);

  dl->addWidget(new obr::ui::text(docs, "lblText", QStringLiteral("Text:")), row, 0);
  text_ = new get(docs, "txtText");
  text_->setToolTip(QStringLiteral("Text, který se má vyhledat v popisu dokladů"));
  text_->bind(bindValue(v, "Qtext"));
  dl->addWidget(text_, row, 1);
  plain_ = new obcheck(docs, "chkBezdiakr", QStringLiteral("Bez diakritiky"));
  plain_->bind(bindValue(v, "Qbezdiakr"));
  dl->addWidget(plain_, row, 2);
  atStart_ = new obcheck(docs, "chkPozicne", QStringLiteral("Pozičně"));
  atStart_->bind(bindValue(v, "Qpozicne"));
  dl->addWidget(atStart_, row++, 3);

  dl->addWidget(new obr::ui::text(docs, "lblMd", QStringLiteral("Má dáti:")), row, 0);
  // Debit and credit share one list table but write to separate values, `Qmd` and `Qdal`, so
  // either side can be set alone.
  debit_ = listOf(docs, "cboMd", rozvrh, "ucet", "nazev");
  debit_->setToolTip(QStringLiteral("Účet má dáti"));
  debit_->bind(bindPicked(v, "Qmd", rozvrh, "ucet"));
  dl->addWidget(debit_, row, 1);
  dl->addWidget(new obr::ui::text(docs, "lblDal", QStringLiteral("Dal:")), row, 2);
  credit_ = listOf(docs, "cboDal", rozvrh, "ucet", "nazev");
  credit_->setToolTip(QStringLiteral("Účet dal"));
  credit_->bind(bindPicked(v, "Qdal", rozvrh, "ucet"));
  dl->addWidget(credit_, row++, 3);

  dl->addWidget(new obr::ui::text(docs, "lblCastka", QStringLiteral("Částka:")), row, 0);
  amount_ = new get(docs, "txtCastka");
  // Accepts an optional minus, up to nine digits and up to two decimals after a comma or a point:
  // "-1234,5" passes, "12.345" is refused at the third decimal. Empty input is valid.
  amount_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), amount_));
  {
    // The binding is adjusted before it is handed over, so that its two decimals agree with the
    // two the validator lets through.
    Binding b = bindValue(v, "Qcastka");
    b.decimals = 2;
    amount_->bind(b);
  }
  dl->addWidget(amount_, row, 1);
  dl->addWidget(new obr::ui::text(docs, "lblStredisko", QStringLiteral("Středisko:")), row, 2);
  centre_ = listOf(docs, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->bind(bindPicked(v, "Qstre", stredi, "stredisko"));
  dl->addWidget(centre_, row++, 3);

  dl->addWidget(new obr::ui::text(docs, "lblBlok", QStringLiteral("Blok:")), row, 0);
  block_ = listOf(docs, "cboBlok", bloky, "blok", "nazblok");
  block_->setToolTip(QStringLiteral("výběr bloku, funguje pouze když je zvolen výber blok "));
  block_->bind(bindPicked(v, "Qblok", bloky, "blok"));
  dl->addWidget(block_, row, 1);
  // Kept as a member, unlike the other labels, because init shows or hides it together with the
  // job field.
  jobLabel_ = new obr::ui::text(docs, "lblZakazka", QStringLiteral("Zakázka:"));
  dl->addWidget(jobLabel_, row, 2);
  job_ = new get(docs, "txtZakazka");
  job_->bind(bindValue(v, "Qzakazka"));
  dl->addWidget(job_, row++, 3);
  layout->addWidget(docs);

  // The order.
  auto* sorting = new QGroupBox(QStringLiteral("SEŘAZENÍ"), this);
  sorting->setObjectName("grpSerazeni");
  auto* sl = new QVBoxLayout(sorting);
  sl->addWidget(new textnavod(sorting, "lblNavodSerazeni", QStringLiteral("Zvol způsob setřídění")));
  order_ = new oboptions(sorting, "optSerad",
                         {QStringLiteral("podle datumu"), QStringLiteral("podle částky"), QStringLiteral("podle dokladu")});
  order_->bind(bindValue(v, "Qserad"));
  sl->addWidget(order_);
  layout->addWidget(sorting);

  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat deník"));
  // The centre is read from the box at the moment of the click and settled before the button's
  // standard action runs. `this->session()` is needed because the constructor's parameter of the
  // same name hides the method and is not captured.
  ok_->setAction([this] {
    acceptSearchCentre(this->session().values(), centre_->value().toStdString());
    ok_->defaultAction();
  });
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  // "Návrat" leaves every value as its field wrote it, the centre as picked.
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

void u2pdmud::init() {
  setWindowTitle(QString::fromStdString(searchCaption(session().values())));
  // The label and its field follow one flag, so neither is left standing alone. Hiding changes the
  // display only: the field stays bound to `Qzakazka`, and a value already there is not cleared
  // here.
  const bool jobs = session().values().logical("Qzakazky");
  jobLabel_->setVisible(jobs);
  job_->setVisible(jobs);
  // Comes after the constructor's work with the list tables, so the journal is the selected table
  // while the dialog is in use.
  session().data().select("denik");
}

}  // namespace obr::journal::ui
