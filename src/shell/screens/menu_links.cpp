#include "shell/screens/menu_links.h"

#include <QDialog>

#include "assets/screens/asset_register.h"
#include "assets/screens/small_asset_book.h"
#include "bank/screens/advance_line_form.h"
#include "bank/screens/currency_line_form.h"
#include "bank/screens/find_payment_dialog.h"
#include "bank/screens/other_currency_form.h"
#include "bank/screens/statement_file_screens.h"
#include "bank/screens/statement_screen.h"
#include "cash/documents/screens/cash_documents_screen.h"
#include "cash/screens/cash_flow_screens.h"
#include "cash/screens/cash_links.h"
#include "cash/screens/register_choice.h"
#include "cash/screens/register_definition.h"
#include "checks/screens/data_check_menu.h"
#include "checks/screens/launcher.h"
#include "checks/screens/revenue_check.h"
#include "checks/screens/vat_check.h"
#include "earlier/cash/screens/cash_documents_screen.h"
#include "earlier/received/screens/entry_form.h"
#include "earlier/received/screens/eu_correction_form.h"
#include "earlier/received/screens/eu_entry_form.h"
#include "earlier/received/screens/foreign_entry_form.h"
#include "runtime/conversions.h"
#include "codelists/screens/codelist_screen.h"
#include "earlier/bank/screens/statement_screen.h"
#include "earlier/journal/screens/group_entry_forms.h"
#include "earlier/outputs/screens/profit_loss_screens.h"
#include "earlier/vat/screens/period_run.h"
#include "earlier/vat/screens/records_form.h"
#include "earlier/vat/screens/reverse_charge_screens.h"
#include "transfer/screens/update_screens.h"
#include "exchange/screens/customer_imports.h"
#include "exchange/screens/transfer_screen.h"
#include "invoices/issued/screens/foreign_form.h"
#include "invoices/issued/screens/internal_form.h"
#include "invoices/issued/screens/previous_year_form.h"
#include "runtime/text.h"
#include "invoices/issued/screens/recording_form.h"
#include "invoices/issued/screens/issued_page.h"
#include "invoices/issued/screens/old_invoices_screen.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "invoices/issuing/screens/reminder_screens.h"
#include "invoices/issuing/screens/snippet_screens.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "invoices/received/screens/correction_form.h"
#include "invoices/received/screens/entry_form.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/screens/account_summary.h"
#include "journal/screens/analysis_screens.h"
#include "journal/screens/job_dialogs.h"
#include "journal/screens/job_screens.h"
#include "journal/screens/journal_screen.h"
#include "journal/screens/small_dialogs.h"
#include "ledger/screens/book_loop.h"
#include "logbook/screens/hub.h"
#include "ledger/screens/book_conditions_form.h"
#include "outputs/screens/balance_screens.h"
#include "outputs/screens/book_screens.h"
#include "outputs/screens/turnover_screens.h"
#include "outputs/screens/chart_screens.h"
#include "outputs/screens/output_menu.h"
#include "outputs/screens/profit_loss_screens.h"
#include "partners/screens/address_load.h"
#include "partners/screens/contacts_browser.h"
#include "partners/screens/earlier_partner_list.h"
#include "partners/screens/partner_list.h"
#include "payments/screens/bank_account_screens.h"
#include "payments/screens/order_print_screens.h"
#include "payments/screens/payables_screen.h"
#include "payments/screens/payment_order_screen.h"
#include "payments/screens/send_screen.h"
#include "shell/installation_settings.h"
#include "statements/screens/older_conditions.h"
#include "statements/screens/statement_files.h"
#include "statements/screens/statements_screen.h"
#include "shell/users.h"
#include "data/open.h"
#include "exchange/screens/pohoda_screens.h"
#include "transfer/consolidation.h"
#include "transfer/screens/backup_screens.h"
#include "transfer/screens/dos_screens.h"
#include "transfer/screens/folder_screens.h"
#include "transfer/screens/table_service_screens.h"
#include "transfer/screens/year_screens.h"
#include "shell/administration.h"
#include "shell/firms.h"
#include "journal/screens/balance_dialogs.h"
#include "vat/screens/period_dialog.h"
#include "vat/screens/records_screen.h"
#include "vat/screens/return_chooser.h"
#include "vat/screens/return_form.h"
#include "vat/screens/reverse_charge_popup.h"
#include "vat/screens/sales_list_form.h"
#include "vat/screens/statement_form.h"
#include "vat/screens/summary_popup.h"

namespace obr::shell::ui {

namespace {

// What the VAT screens open of the other subsystems.
vat::ui::VatLinks vatLinks() {
  vat::ui::VatLinks links;
  links.add(vat::ui::screen::kBalance, journal::ui::open_u2ucdat);
  links.add(vat::ui::screen::kControlStatement, vat::ui::open_dph16kh);
  links.add(vat::ui::screen::kSalesList, vat::ui::open_eish2dph);
  // The 2016 generation, which the VAT loop runs below release 17.
  links.add(vat::ui::screen::kComputation2016, earlier::vat::ui::open_dph16p);
  links.add(vat::ui::screen::kRecords2016, [](Session& s, obr::ui::ScreenHost& host) {
    return earlier::vat::ui::open_dph16f(s, host, vatLinks());
  });
  return links;
}

// The invoice book's loop as the register and the statements run it: the
// partner picker, the book screens and what they open (the VAT summary).
obr::ui::ScreenLinks invoiceBookLinks() {
  MenuLinks others = programMenuLinks();
  others.add(ledger::ui::kPartnerPicker, [](Session& s, obr::ui::ScreenHost& host) {
    return partners::ui::open_crm1(s, host, db::Value(true));
  });
  return ledger::ui::ledgerLinks(others);
}

// The code lists with what the program opens by name: the banking settings
// of a bank account, the definition of a cash register.
int openCodeLists(Session& s, obr::ui::ScreenHost& host) {
  codelists::ui::u17cisel form(s, host, programMenuLinks());
  return host.open(form);
}

// The register's links, its forms and the journal they open reaching the
// code lists with the program's links.
invoices::received::ui::RegisterLinks receivedLinks() {
  return invoices::received::ui::programRegisterLinks(openCodeLists);
}

}  // namespace

bool earlierRelease(const Session& s) { return numericValue(s.values().text("verze")) < Decimal(17); }

MenuLinks programMenuLinks() {
  MenuLinks links;
  // The journal and every screen it opens reach the code lists with these links.
  links.add(link::kJournal, [](Session& s, obr::ui::ScreenHost& host) {
    journal::ui::u2denik form(s, host, journal::ui::programJournalLinks(openCodeLists));
    return host.open(form);
  });
  // The menu has opened the firm's tables afresh before.
  links.add(link::kAssets, assets::ui::open_u2him);
  links.add(link::kSmallAssets, assets::ui::open_u2dhim);
  // The financial statements: the entry loads a pair and opens the screen by
  // name; the two names differ only in letter case, which links ignore, so
  // the screen is in links of the entry's own.
  links.add(outputs::ui::link::kStatements, [](Session& s, obr::ui::ScreenHost& host) {
    obr::ui::ScreenLinks screen;
    screen.add(statements::ui::kStatementsScreen, statements::ui::open_E17VYKAZ);
    return statements::ui::e17vykaz(s, host, screen);
  });
  // The earlier layout's statements, which the earlier outputs menu opens.
  links.add(statements::ui::kOlderStatementsEntry, statements::ui::eixzt2);
  // The older statements' conditions dialogs, which no menu opens yet.
  links.add(QStringLiteral("eipdmvyk"), statements::ui::open_eipdmvyk);
  links.add(QStringLiteral("eipdmvykq"), statements::ui::open_eipdmvykq);
  links.add(QStringLiteral("eipdmvykq1"), statements::ui::open_eipdmvykq1);
  // ipra's outside invoicing tables and the branch takeover, which no menu opens.
  links.add(QStringLiteral("vybcest8"), exchange::ui::open_vybcest8);
  links.add(QStringLiteral("u2odfasrkl"), exchange::ui::open_u2odfasrkl);
  links.add(link::kCodeLists, openCodeLists);
  // The VAT period dialog and the period computation, for the outputs menu's VAT loop.
  links.add(link::kVatPeriod, vat::ui::open_eipddph17);
  links.add(link::kVatComputation, vat::ui::open_dph17p);
  // The 2016 generation's period processing, which the VAT loop runs below release 17.
  links.add(link::kVatComputation2016, earlier::vat::ui::open_dph16p);
  // The reverse-charge records statement, which no menu opens.
  links.add(QStringLiteral("dphevd"), earlier::vat::ui::open_dphevd);
  links.add(QStringLiteral("dphevdti"), earlier::vat::ui::open_dphevdti);
  // The VAT records screen, its summary, the chooser and the return form.
  links.add(vat::ui::screen::kRecords, [](Session& s, obr::ui::ScreenHost& host) {
    return vat::ui::open_dph17f(s, host, vatLinks());
  });
  links.add(vat::ui::screen::kSummary, [](Session& s, obr::ui::ScreenHost& host) {
    vat::ui::eisumdph popup(s, host, vatLinks());
    return host.open(popup);
  });
  links.add(vat::ui::screen::kChooser, vat::ui::open_eivyddph);
  // The reverse-charge details, for the issued documents' recording and correction.
  links.add(vat::ui::screen::kReverseCharge, vat::ui::open_pdp);
  links.add(vat::ui::screen::kReturnForm, [](Session& s, obr::ui::ScreenHost& host) {
    vat::ui::dph16pri form(s, host);
    return host.open(form);
  });
  // The outputs menu, with the invoice books' conditions and computation, the
  // partner picker of the conditions and the VAT loop besides what the
  // program opens.
  // The earlier outputs menu has no menu command: it is known by name.
  for (const bool earlier : {false, true}) {
    links.add(earlier ? link::kEarlierOutputs : link::kOutputs, [earlier](Session& s, obr::ui::ScreenHost& host) {
      MenuLinks others = programMenuLinks();
      others.add(ledger::ui::kPartnerPicker, [](Session& s, obr::ui::ScreenHost& host) {
        return partners::ui::open_crm1(s, host, db::Value(true));
      });
      others.add(outputs::ui::link::kVatLoop, [](Session& s, obr::ui::ScreenHost& host) {
        vat::ui::runVatLoop(s, host, vatLinks());
        return int(QDialog::Accepted);
      });
      // ipra's "Import faktur pro saldo": the takeover from the sales task.
      others.add(outputs::ui::link::kImport, exchange::ui::open_u2odfasr);
      const MenuLinks all = ledger::ui::ledgerLinks(others);
      return earlier ? outputs::ui::open_eimenuu(s, host, all) : outputs::ui::open_e17menu(s, host, all);
    });
  }
  // Profit and loss, for the outputs menu's "Výsledovka".
  // Its row detail opens the earlier issuing form by name.
  links.add(link::kProfitLoss, [](Session& s, obr::ui::ScreenHost& host) {
    return outputs::ui::open_eixv(s, host, programMenuLinks());
  });
  links.add(link::kBalanceSheet, outputs::ui::open_eixr);
  // The outputs menu's "Analýza": the result rows emptied, then the analysis.
  links.add(outputs::ui::link::kAnalysis, journal::ui::open_eiuea);
  links.add(outputs::ui::link::kChart, outputs::ui::open_eiuer);
  links.add(link::kAccountBook, outputs::ui::open_eiuen);
  links.add(link::kTurnovers, outputs::ui::open_eiueb);
  links.add(link::kMachineBook, outputs::ui::open_eiknihas);
  // The vehicle log book: its tables, the service check and the hub, whose
  // trips, fuel documents and import are opened by name; the menu has
  // reopened the firm before. Its reindex follows the firm's.
  links.add(link::kLogBook, [](Session& s, obr::ui::ScreenHost& host) {
    return logbook::ui::open_kniha(s, host, programMenuLinks());
  });
  links.add(link::kLogBookReindex, logbook::ui::open_kjrein);
  links.add(link::kGroupEntryTyped, earlier::journal::ui::open_u2dezap3);
  links.add(link::kGroupEntryChart, earlier::journal::ui::open_u2dezap5);
  links.add(link::kEarlierProfitLoss, [](Session& s, obr::ui::ScreenHost& host) {
    return earlier::outputs::ui::open_earlierProfitLoss(s, host, programMenuLinks());
  });
  links.add(link::kEarlierJournalLines, earlier::outputs::ui::open_u2vysle3);
  // The downloads store what they fetch; installing it is nobody's here.
  for (const bool list : {true, false}) {
    links.add(list ? link::kUpdateDownload : link::kSingleDownload, [list](Session& s, obr::ui::ScreenHost& host) {
      const SettingsResult settings = loadSettings(s.root());
      if (!settings.ok) {
        s.dialogs().ask(Question{settings.error, "Aktualizace", Icon::Information, {kOk}, 0, 0});
        return int(QDialog::Rejected);
      }
      const InstallationSettings& i = settings.settings;
      const transfer::DownloadSettings download{.cipherKey = proxyCipherKey(i),
                                                .serverAddress = i.updateServer,
                                                .proxyUser = i.updateProxyUser,
                                                .proxyPassword = i.updateProxyPassword};
      const bool ok = list ? transfer::ui::runUpdateDownload(s, host, i.updateList, download)
                           : transfer::ui::runSingleDownload(s, "cti.txt", download);
      return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
  }
  // The menu has restricted the received invoices and computed their ageing.
  links.add(link::kPaymentOrders, [](Session& s, obr::ui::ScreenHost& host) {
    const MenuLinks further = programMenuLinks();
    payments::ui::eivyfpu4 form(s, host, further);
    return host.open(form);
  });
  // The payables screen's "Příkazy": the order, whose prints and send are linked by name.
  links.add(payments::ui::kOrderScreen, [](Session& s, obr::ui::ScreenHost& host) {
    const MenuLinks further = programMenuLinks();
    payments::ui::prikuhr form(s, host, further);
    return host.open(form);
  });
  // The order screen's prints of one payer account; the older one by name only.
  links.add(payments::ui::kPrintOneAccount, [](Session& s, obr::ui::ScreenHost& host) {
    payments::ui::eizappu2 form(s, host);
    return host.open(form);
  });
  links.add(payments::ui::kPrintInEuro, [](Session& s, obr::ui::ScreenHost& host) {
    payments::ui::eizappueu form(s, host);
    return host.open(form);
  });
  links.add(payments::ui::kPrintByDue, [](Session& s, obr::ui::ScreenHost& host) {
    payments::ui::eizappu7 form(s, host);
    return host.open(form);
  });
  links.add(payments::ui::kPrintOlder, [](Session& s, obr::ui::ScreenHost& host) {
    payments::ui::eizappup form(s, host);
    return host.open(form);
  });
  // The order screen's "Převod do banky".
  links.add(payments::ui::kSendToBank, [](Session& s, obr::ui::ScreenHost& host) {
    payments::ui::eizappu1 form(s, host);
    return host.open(form);
  });
  // The bank-accounts page opens the settings, the statement import the
  // account choice; both over the current row of the firm's accounts.
  links.add(link::kBankingSettings, [](Session& s, obr::ui::ScreenHost& host) {
    const SettingsResult settings = loadSettings(s.root());
    if (!settings.ok) {
      s.dialogs().ask(Question{settings.error, "Bankovní účty", Icon::Information, {kOk}, 0, 0});
      return int(QDialog::Rejected);
    }
    payments::ui::kbparie form(s, host, bankKeyCipherKey(settings.settings));
    return host.open(form);
  });
  // The statement review's "Učty  stav", over the account it pairs.
  links.add(bank::ui::screen::kAccountState, journal::ui::open_u2sumuc);
  links.add(link::kStatementAccount, [](Session& s, obr::ui::ScreenHost& host) {
    payments::ui::eizappu4 form(s, host);
    return host.open(form);
  });
  // Bank statements; the menu has preset the statement and search values.
  // The earlier statement screen has no menu command: it is known by name.
  for (const bool older : {false, true}) {
  links.add(older ? link::kEarlierStatements : link::kStatements, [older](Session& s, obr::ui::ScreenHost& host) {
    MenuLinks further = programMenuLinks();
    // "Hledat podrobně": the invoice book of the page's book, with the partner picker.
    further.add(bank::ui::screen::kBook, [](Session& s, obr::ui::ScreenHost& host) {
      const obr::ui::ScreenLinks bookLinks = invoiceBookLinks();
      const db::Table* selected = s.data().selected();
      const bool issued = selected && selected->alias() == "odfa";
      return ledger::ui::runInvoiceBook(s, host, bookLinks, issued ? ledger::Book::Issued : ledger::Book::Received);
    });
    // The line forms of a currency and of an advance invoice, and the invoice pages' searches.
    further.add(bank::ui::screen::kCurrencyLine,
                [](Session& s, obr::ui::ScreenHost& host) { return bank::ui::open_u18vuzapk(s, host); });
    further.add(bank::ui::screen::kOtherCurrency, bank::ui::open_u2vuzap3);
    further.add(bank::ui::screen::kAdvanceLine, bank::ui::open_u2vuzap4);
    further.add(bank::ui::screen::kFindPayment, bank::ui::open_u2nacvu1);
    further.add(bank::ui::screen::kConditions, invoices::received::ui::open_u2pdmfap);
    return older ? earlier::bank::ui::open_u2vypuc(s, host, further) : bank::ui::open_u17vypuc(s, host, further);
  });
  }
  // Statement files paired automatically; the account choice and the account state by name.
  links.add(link::kStatementFiles, [](Session& s, obr::ui::ScreenHost& host) {
    const MenuLinks further = programMenuLinks();
    return bank::ui::open_eixfbb(s, host, further);
  });
  // The cash-flow forecast, over the day cursor and the standing payments the
  // menu has prepared; the installation's list says who sees "Datumy" and "Banka".
  links.add(link::kCashFlow, [](Session& s, obr::ui::ScreenHost& host) {
    const SettingsResult settings = loadSettings(s.root());
    cash::ui::CashFlowOptions options;
    options.privileged = settings.ok && cashFlowPrivileged(settings.settings, s.values().text("qloginjm"));
    obr::ui::ScreenLinks further;
    further.add(cash::ui::screen::kAccountBalance, journal::ui::open_u2ucdat);
    return cash::ui::open_u2cash2(s, host, further, std::move(options));
  });
  links.add(link::kCashRegisters, [](Session& s, obr::ui::ScreenHost& host) {
    cash::ui::u2poklv form(s, host);
    return host.open(form);
  });
  // The cash documents; the menu has set the block and removes the books'
  // filters afterwards. A release below 17 has the earlier screen.
  links.add(link::kCashDocuments, [](Session& s, obr::ui::ScreenHost& host) {
    MenuLinks further = programMenuLinks();
    further.add(cash::ui::documents::kConditions, invoices::received::ui::open_u2pdmfap);
    further.add(cash::ui::documents::kNumberRange, journal::ui::open_u2pdmoddo);
    // "Hledat podrobně": the loop of the page's book, listing cash documents.
    further.add(cash::ui::documents::kBook, [](Session& s, obr::ui::ScreenHost& host) {
      const db::Table* selected = s.data().selected();
      const bool issued = selected && selected->alias() == "odfa";
      return ledger::ui::runInvoiceBook(s, host, invoiceBookLinks(),
                                        issued ? ledger::Book::Issued : ledger::Book::Received);
    });
    if (earlierRelease(s)) return earlier::cash::ui::open_au2hoto(s, host, further);
    return cash::ui::open_a17hoto(s, host, further);
  });
  // A register's definition, opened by the cash-register page of the code
  // lists on the register it has made current (or a new empty row).
  links.add(cash::ui::screen::kDefinition, [](Session& s, obr::ui::ScreenHost& host) {
    cash::ui::u2cipokl form(s, host);
    return host.open(form);
  });
  // The invoice register; the menu has set the block and the paid state and clears the filters afterwards.
  links.add(link::kInvoices, [](Session& s, obr::ui::ScreenHost& host) {
    namespace issued = invoices::issued::ui;
    invoices::received::ui::RegisterLinks register_ = receivedLinks();
    // "hLedat podrobně": the received book's loop, with the partner picker.
    register_.add(invoices::received::ui::screen::kBook, [](Session& s, obr::ui::ScreenHost& host) {
      const obr::ui::ScreenLinks bookLinks = invoiceBookLinks();
      return ledger::ui::runInvoiceBook(s, host, bookLinks, ledger::Book::Received);
    });
    // "hledat podrobně" of the issued pages: the issued book's loop; the
    // foreign page (tab 4) runs the same conditions for every customer.
    register_.add(issued::screen::kIssuedBook, [](Session& s, obr::ui::ScreenHost& host) {
      const obr::ui::ScreenLinks bookLinks = invoiceBookLinks();
      const bool foreignPage = text::trim(s.values().text("Qpage")) == "4";
      return ledger::ui::runInvoiceBook(s, host, bookLinks, ledger::Book::Issued,
                                        foreignPage ? ledger::ui::BookCaller::Other
                                                    : ledger::ui::BookCaller::IssuedRegisterPage);
    });
    // The issued page starts and corrects printable invoices in the issuing form.
    register_.add(issued::screen::kIssuing, [](Session& s, obr::ui::ScreenHost& host) {
      return invoices::ui::open_u18vystfa(s, host, programMenuLinks());
    });
    register_.add(issued::screen::kIssuingEdi, [](Session& s, obr::ui::ScreenHost& host) {
      return invoices::ui::open_u21vystfa(s, host, programMenuLinks());
    });
    // The foreign tab's hidden pair opens the earlier foreign entry and edit.
    register_.add(invoices::received::ui::screen::kEarlierForeignEntry, [](Session& s, obr::ui::ScreenHost& host) {
      return earlier::received::ui::open_au2fapvyz(s, host, receivedLinks());
    });
    // "Kopie z vybrané" -> "Vyhledat": the previous year's invoices to copy.
    register_.add(issued::screen::kPreviousYear, issued::open_akopfak);
    register_.add(issued::screen::kRecording, [](Session& s, obr::ui::ScreenHost& host) {
      return issued::open_a17fav(s, host, programMenuLinks());
    });
    register_.add(issued::screen::kCorrection, [](Session& s, obr::ui::ScreenHost& host) {
      return issued::open_au2favo(s, host, programMenuLinks());
    });
    register_.add(issued::screen::kForeign, [](Session& s, obr::ui::ScreenHost& host) {
      return issued::open_a17favz(s, host, programMenuLinks());
    });
    // The export and import buttons of every page: the transfer screen over
    // the book the page has made current.
    register_.add(invoices::received::ui::screen::kTransfer, exchange::ui::open_vybcest1);
    // zitar's invoice text and kestap's dealer file, for the issued page's imports.
    register_.add(issued::screen::kTextImport, exchange::ui::open_vybcestf);
    register_.add(issued::screen::kDmsImport, exchange::ui::open_vybcest7);
    // lomdar's internal invoices of blocks "V", "S" and "VS".
    register_.add(issued::screen::kInternal, [](Session& s, obr::ui::ScreenHost& host) {
      return issued::open_u2favni(s, host, programMenuLinks());
    });
    invoices::received::ui::a17fakt form(s, host, register_,
                                         issued::issuedRegisterPages(invoices::received::ui::programRegisterPages()));
    return host.open(form);
  });
  links.add(link::kAddressBook, [](Session& s, obr::ui::ScreenHost& host) {
    if (s.data().isOpen("adresys")) s.data().select("adresys");
    return partners::ui::open_crm1(s, host);
  });
  // The menu reopens the firm's tables after both.
  links.add(link::kBackup, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::mn18zabe form(s, host);
    return host.open(form);
  });
  links.add(link::kRestore, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::mn18obno form(s, host);
    return host.open(form);
  });
  // The MS-DOS edition: the path form and the export after it (the main
  // menu opens both in turn), the import of a firm (which asks for its
  // folder itself when opened by name), and the runs that no menu reaches:
  // the direct copy (the data checks' hidden button), the payments of
  // carried invoices and the import of a single-entry firm from the folder
  // in `qqcestam`.
  links.add(link::kDosPath, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::u2vzcest form(s, host);
    return host.open(form);
  });
  links.add(link::kDosExport, transfer::ui::u2exp);
  links.add(transfer::ui::screen::kDosImport, [](Session& s, obr::ui::ScreenHost& host) {
    s.values().set("qqcestam", std::string());
    transfer::ui::u2vzcest form(s, host);
    host.open(form);
    if (s.values().logical("pstorno")) return int(QDialog::Rejected);
    const bool done = transfer::ui::u2ximp(s, host, s.values().text("qqcestam"), s.firmFolder());
    data::u2open(s);
    return int(done ? QDialog::Accepted : QDialog::Rejected);
  });
  links.add(transfer::ui::screen::kDosCopy, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::vybcest4 form(s, host);
    return host.open(form);
  });
  links.add(transfer::ui::screen::kDosPayments, transfer::ui::u2doszap);
  links.add(transfer::ui::screen::kSingleEntryImport, [](Session& s, obr::ui::ScreenHost& host) {
    return int(transfer::ui::ucimp(s, host, s.values().text("qqcestam")) ? QDialog::Accepted : QDialog::Rejected);
  });
  // Folder choices and the unfinished export screen, which nothing opens.
  links.add(transfer::ui::screen::kTransferCopy, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::u2cestod form(s, host);
    return host.open(form);
  });
  links.add(transfer::ui::screen::kPdfFolder, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::u2pdfcest form(s, host);
    return host.open(form);
  });
  links.add(transfer::ui::screen::kConsolidationFolder, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::vybcest9 form(s, host);
    return host.open(form);
  });
  links.add(transfer::ui::screen::kTextFile, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::vybcestd form(s, host);
    return host.open(form);
  });
  links.add(transfer::ui::screen::kExchangeFolder, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::vybcest5 form(s, host);
    return host.open(form);
  });
  links.add(transfer::ui::screen::kUnfinishedExport, [](Session& s, obr::ui::ScreenHost& host) {
    transfer::ui::mnexport form(s, host);
    return host.open(form);
  });
  // The issuing form of a printable issued document, in both editions.
  links.add(link::kIssuingForm, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::ui::open_u18vystfa(s, host, programMenuLinks());
  });
  links.add(link::kIssuingFormEdi, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::ui::open_u21vystfa(s, host, programMenuLinks());
  });
  // The earlier edition, for the outputs' corrections of an issued invoice.
  links.add(invoices::ui::screen::kEarlierIssuing, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::ui::open_u2vystfa(s, host, programMenuLinks());
  });
  // The entry and correction of received documents, also for the cash
  // documents (which add the pending "HP" document first) and the data checks.
  for (const QString& form : {invoices::received::ui::screen::kEntry, invoices::received::ui::screen::kCorrection})
    links.add(form, [form](Session& s, obr::ui::ScreenHost& host) { return receivedLinks().open(form, s, host); });
  // The earlier entry of received documents, for the earlier cash documents'
  // "add" (which appends the pending "HP" document first), with the screens
  // the current entry opens.
  links.add(earlier::received::ui::kEntry, [](Session& s, obr::ui::ScreenHost& host) {
    return earlier::received::ui::open_au2fapvy(s, host, receivedLinks());
  });
  // The earlier EU correction, which no menu opens; its opener positions the book on the document.
  links.add(earlier::received::ui::kEarlierEuCorrection, [](Session& s, obr::ui::ScreenHost& host) {
    return earlier::received::ui::open_au2fapoe(s, host, receivedLinks());
  });
  // The earlier EU entry, which no menu opens; its opener prepares the document.
  links.add(earlier::received::ui::kEuEntry, [](Session& s, obr::ui::ScreenHost& host) {
    return earlier::received::ui::open_au2fapvye(s, host, receivedLinks());
  });
  // The earlier foreign entry and edit, which the register's hidden buttons of its foreign tab open.
  links.add(invoices::received::ui::screen::kEarlierForeignEntry, [](Session& s, obr::ui::ScreenHost& host) {
    return earlier::received::ui::open_au2fapvyz(s, host, receivedLinks());
  });
  // Recording and correcting an issued document, for the register, the
  // issuing form's closing, the cash documents and the data checks; the
  // caller has positioned the book on the document.
  links.add(invoices::issued::ui::screen::kRecording, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::issued::ui::open_a17fav(s, host, programMenuLinks());
  });
  links.add(invoices::issued::ui::screen::kCorrection, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::issued::ui::open_au2favo(s, host, programMenuLinks());
  });
  // Cancelling and restoring old invoices of both books.
  links.add(link::kOldInvoices, invoices::issued::ui::open_u18rufakt);
  // The earlier entry form, for the earlier cash documents' "add" (which prepares the document).
  links.add(invoices::issued::ui::screen::kEarlierEntry, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::issued::ui::open_au2favvy(s, host, programMenuLinks());
  });
  links.add(invoices::issued::ui::screen::kForeign, [](Session& s, obr::ui::ScreenHost& host) {
    return invoices::issued::ui::open_a17favz(s, host, programMenuLinks());
  });
  // The print-language dialogs, for an opener that defines `QTISKCENY`, and the invoice texts.
  links.add(link::kPrintLanguage, invoices::ui::open_jaktisk);
  links.add(link::kPrintLanguageEn, invoices::ui::open_u2jaktisk);
  links.add(link::kInvoiceTexts, invoices::ui::open_u2fmem);
  // The reminder texts and the reminder-date choice, for an opener that sets their values.
  links.add(invoices::ui::screen::kReminderTexts, invoices::ui::open_u2umepa);
  links.add(invoices::ui::screen::kReminderDates, invoices::ui::open_u2pdmup);
  // The data-check launcher, after the main menu has reopened the firm's
  // tables; the VAT accounts check also for the first data-check menu.
  links.add(link::kDataChecks2, [](Session& s, obr::ui::ScreenHost& host) {
    return checks::ui::open_u2vyodm1(s, host, programMenuLinks());
  });
  links.add(checks::ui::screen::kVatCheck, checks::ui::open_u2pordph);
  // The data-check menu, after the main menu has reopened the firm's
  // tables; the revenue postings checks, which no menu button reaches.
  links.add(link::kDataChecks, [](Session& s, obr::ui::ScreenHost& host) {
    return checks::ui::open_u2vyodm2(s, host, programMenuLinks());
  });
  links.add(checks::ui::screen::kRevenuePostings, [](Session& s, obr::ui::ScreenHost& host) {
    return checks::ui::open_u2porvyn(s, host, programMenuLinks());
  });
  links.add(checks::ui::screen::kCashCheck, checks::ui::open_u2cash);
  // The POHODA tools of the maker's staff, by name.
  links.add(link::kPohodaInvoices, exchange::ui::open_u2expohodfapr);
  links.add(link::kPohodaAddresses, exchange::ui::open_u2expohodaz);
  links.add(link::kPohodaChart, exchange::ui::open_u2expohodos);
  links.add(exchange::ui::screen::kInvoicePackTest, exchange::ui::open_u2expohodfaps);
  links.add(exchange::ui::screen::kPairs, exchange::ui::open_u2expohodapr);
  links.add(exchange::ui::screen::kReceivedPack, exchange::ui::open_u2expohodafp);
  links.add(exchange::ui::screen::kIssuedPack, exchange::ui::open_u2expohodafv);
  // The consolidation of the member firms into the central firm open in the menu.
  links.add(link::kConsolidation, [](Session& s, obr::ui::ScreenHost&) {
    transfer::u2ximc(s, firmList(s));
    return int(QDialog::Accepted);
  });
  // The table service edits any table file in place, the users, the rights
  // and the address book of the whole installation among them: an
  // administrator's tool. No screen opens it yet; its openers are by name.
  for (const auto& [name, opener] :
       {std::pair{transfer::ui::screen::kTableAccess, &transfer::ui::open_vybcest2},
        std::pair{transfer::ui::screen::kListMerge, &transfer::ui::open_vybcest3}}) {
    links.add(name, [open = opener](Session& s, obr::ui::ScreenHost& host) {
      if (!isAdministrator(s)) {
        s.dialogs().ask(Question{kNotAdministrator, "", Icon::Information, {kOk}, 0, 0});
        return int(QDialog::Rejected);
      }
      return open(s, host);
    });
  }
  // The year transfer replaces the users, rights, address book and rates of
  // the whole installation: an administrator's task.
  links.add(link::kYearTransfer, [](Session& s, obr::ui::ScreenHost& host) {
    if (!isAdministrator(s)) {
      s.dialogs().ask(Question{kNotAdministrator, "", Icon::Information, {kOk}, 0, 0});
      return int(QDialog::Rejected);
    }
    transfer::ui::VYBCESTA form(s, host, [](Session& session, db::Table& list) {
      const FirmResult r = mnuser(session, list);
      // "Adresář ... již existuje" has been shown by mnuser itself.
      if (!r.ok && r.message.find("již existuje") == std::string::npos)
        session.dialogs().ask(Question{r.message, "", Icon::Critical, {kOk}, 0, 0});
      return r.ok;
    });
    return host.open(form);
  });
  // The jobs register of the outputs menu; the installation's lists say
  // who maintains the jobs. The job account entry and the actuals, for the
  // issued-invoice recording's "Zak.přidat účet".
  links.add(outputs::ui::link::kJobs, [](Session& s, obr::ui::ScreenHost& host) {
    const SettingsResult settings = loadSettings(s.root());
    const std::string login = s.values().text("qloginjm");
    journal::ui::JobRights rights;
    rights.maintainer = settings.ok && listed(settings.settings.jobMaintainers, login);
    rights.administrator = settings.ok && listed(settings.settings.administrators, login);
    return journal::ui::open_u2sezak(s, host, programMenuLinks(), rights);
  });
  links.add(journal::ui::jobscreen::kOverview, journal::ui::open_u2sezakt);
  links.add(journal::ui::jobscreen::kNote, journal::ui::open_u2sezpozn);
  links.add(journal::ui::jobscreen::kSearch, journal::ui::open_u2zakpdm);
  links.add(journal::ui::jobscreen::kUnmatched, journal::ui::open_u2sezakdk);
  links.add(journal::ui::jobscreen::kTemplate, journal::ui::open_u2sezakta);
  links.add(journal::ui::jobscreen::kDuplicates, journal::ui::open_jobDuplicates);
  links.add(journal::ui::jobscreen::kFillFromJournal, journal::ui::open_jobFill);
  links.add(journal::ui::jobscreen::kRebuildOrders, journal::ui::open_jobRebuild);
  links.add(journal::ui::jobscreen::kYearTransfer, journal::ui::open_jobTransfer);
  links.add(journal::ui::jobscreen::kConditions, journal::ui::open_u2datkoz);
  links.add(journal::ui::jobscreen::kDateRange, journal::ui::open_u2datkou);
  // The earlier partner picker of the job editor's "Odběratel", and the
  // earlier contacts browser and address load, which no menu opens.
  links.add(journal::ui::jobscreen::kPartnerPicker, partners::ui::open_pradre);
  links.add(partners::ui::kContacts, partners::ui::open_gpradrb);
  links.add(partners::ui::kAddressLoad, partners::ui::open_tsaktu);
  links.add(invoices::issued::ui::screen::kJobAccount, journal::ui::open_u2zakucp);
  links.add(invoices::issued::ui::screen::kJobActuals, journal::ui::open_u2zakvyp);
  return links;
}

}  // namespace obr::shell::ui
