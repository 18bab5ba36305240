// A partner's number from the installation's counter, the registration
// number check, the e-mail form and the store of the edited row.

#include "partners/partner_record.h"

#include <gtest/gtest.h>

#include <set>

#include "partners/partner_book.h"
#include "runtime/counters.h"
#include "support/child_process.h"
#include "support/counting_dialogs.h"

using namespace obr;
using namespace obr::partners;

namespace {

// Tests edit the book through adresys() in the session s, and counter() and stored() look at the
// same files through a workspace of their own. They therefore show what has reached the disk, not
// what is still pending in the edited row.
class PartnerRecord : public ::testing::Test, public test::PartnerBook {
 protected:
  // Walks maxid to the row of the partner numbers. The name is trimmed because the field is padded
  // to its width. Zero means there is no such row.
  long long counter() {
    db::Workspace other;
    db::Table& m = openElsewhere(other, "maxid");
    for (bool ok = m.goTop(); ok; ok = m.skip(1))
      if (text::trim(m.text("promenna")) == "ADRESYS-DODAVATEL") return *m.number("hodnota").toInt64();
    return 0;
  }
  // The stored partners' numbers by name, read by another opening.
  std::map<std::string, long long> stored() {
    db::Workspace other;
    db::Table& t = openElsewhere(other, "adresys");
    // The name is the key, so tests that count entries must give each partner a different name.
    std::map<std::string, long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out[std::string(text::trim(t.text("firma")))] = *t.number("dodavatel").toInt64();
    return out;
  }
  // Leaves the new row pending: the number is given and the row written only by storePartner.
  void newPartner(const std::string& name) {
    appendNewPartner(adresys());
    adresys().set("firma", name);
  }
};

TEST_F(PartnerRecord, ANewPartnerTakesTheNextNumber) {
  // An empty book starts at 1.
  newPartner("První");
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::Stored);
  // A name not found would give 0 here, since the map's operator adds a missing key, and the check
  // would fail.
  EXPECT_EQ(stored()["První"], 1);
  EXPECT_EQ(counter(), 1);
  // The counter goes on from its own value.
  newPartner("Druhá");
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::Stored);
  EXPECT_EQ(stored()["Druhá"], 2);
  // An edited partner keeps its number and leaves the counter alone.
  adresys().set("firma", "Druhá a syn");
  // The cursor is still on the row stored a moment ago, which already has its number, so the store
  // takes no new one.
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::Stored);
  EXPECT_EQ(stored()["Druhá a syn"], 2);
  EXPECT_EQ(counter(), 2);
}

// With no counter row, numbering starts above the highest number in the table. The deleted partner
// 120 counts, so the new one gets 121 instead of 8, and the number of a deleted partner isn't
// given again.
TEST_F(PartnerRecord, WithoutACounterRowTheHighestPartnerCountsDeletedOnesToo) {
  add({{7, "Malá", "", "K1", "SEVER"}, {120, "Smazaná", "", "K2", "JIH"}});
  goTo(120);
  adresys().deleteRow();
  ASSERT_TRUE(adresys().commit().ok);
  EXPECT_EQ(highestPartnerNumber(adresys()), 120);
  newPartner("Nová");
  // The defaults come from the highest partner that is not deleted.
  EXPECT_EQ(text::trim(adresys().text("kategorie")), "K1");
  EXPECT_EQ(text::trim(adresys().text("region")), "SEVER");
  EXPECT_EQ(text::trim(adresys().text("oblast")), "NEURČENA");
  EXPECT_EQ(text::trim(adresys().text("uzivatel")), "VŠEOBECNÉ");
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::Stored);
  EXPECT_EQ(stored()["Nová"], 121);
  // The store has also made the missing counter row, holding the number just given.
  EXPECT_EQ(counter(), 121);
}

TEST_F(PartnerRecord, RefusedStoresKeepWhatWasTyped) {
  add({{1, "Firma A"}});
  db::Workspace other;
  db::Table& maxid = openElsewhere(other, "maxid");
  // This second opening plays the other program: its locks stand against the session that stores.
  db::Table& partners = openElsewhere(other, "adresys");

  // A blank name.
  dialogs.expect(kBlankName, Icon::Information, {kOk}, kOk)
      .expect(kTryLater, Icon::Information, {kOk}, kOk)
      .expect("Není možné uložit větu 1, ADRESYS, 109, Věta 1 je zamčena jiným uživatelem", Icon::Information, {kOk},
              kOk);
  newPartner("   ");
  // The appended row survives the refusal, so the next step only has to fill in the name and store
  // again.
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::BlankName);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked.back().text, kBlankName);

  // The counter locked by another program: no number, nothing stored.
  adresys().set("firma", "Nová");
  // Taking a number needs the counter file, which is now locked as a whole.
  ASSERT_TRUE(maxid.lockFile());
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::NoNumber);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked.back().text, kTryLater);
  EXPECT_EQ(adresys().number("dodavatel"), Decimal(0));
  EXPECT_EQ(stored().count("Nová"), 0u);
  maxid.unlockFile();
  // Still zero: neither of the two refused stores has used up a number.
  EXPECT_EQ(counter(), 0);
  // Drops the appended row, so that it isn't pending when the cursor moves to partner 1.
  adresys().revert();

  // The row locked by another program: the commit fails, is reported, and
  // the typed name stays pending for another try.
  goTo(1);
  adresys().set("firma", "Firma A a spol.");
  // The other opening has its own cursor, which must stand on the same row before that row is
  // locked.
  partners.goTop();
  ASSERT_TRUE(partners.lockRecord());
  // Partner 1 already has a number, so the counter isn't needed and the refusal comes from the row
  // itself.
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::NotStored);
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(text::trim(adresys().text("firma")), "Firma A a spol.");
  EXPECT_EQ(stored()["Firma A"], 1);
  partners.unlockRecord();
  // The typed name is stored without being set again, since the failed commit kept it.
  EXPECT_EQ(storePartner(s, adresys()), StoreOutcome::Stored);
  EXPECT_EQ(stored()["Firma A a spol."], 1);
}

// The third argument is the number of the partner being edited, whose own registration number is
// no clash; 0 leaves nobody out. Blanks around the number and the case of letters don't matter, a
// shorter number such as 1234567 doesn't match 12345678, and a blank one finds nobody.
TEST_F(PartnerRecord, TheRegistrationNumberOfAnotherPartner) {
  add({{1, "Firma A", "", "", "", false, false, "12345678"}, {2, "Firma B", "", "", "", false, false, "ab 1"}});
  struct Case {
    const char* ico;
    long long own;
    std::optional<std::string> holder;
  };
  const Case cases[] = {
      {" 12345678 ", 0, "Firma A"}, {"12345678", 2, "Firma A"}, {"12345678", 1, std::nullopt},
      {"AB 1", 0, "Firma B"},       {"1234567", 0, std::nullopt}, {"  ", 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(partnerWithIco(adresys(), c.ico, c.own), c.holder) << c.ico;
}

TEST_F(PartnerRecord, TheFormOfAnEmailAddress) {
  struct Case {
    const char* typed;
    bool ok;
    const char* kept;
  };
  // A refused address is handed back exactly as typed, trailing blanks included, so the user can
  // correct it. Blanks after the last dot don't count as an ending. A lone @ is taken as an empty
  // field: accepted and kept as nothing.
  const Case cases[] = {
      {"jan@firma.cz", true, "jan@firma.cz"}, {"jan@firma", false, "jan@firma"}, {"jan@.cz", false, "jan@.cz"},
      {"jan@firma.", false, "jan@firma."},     {"jan@firma.   ", false, "jan@firma.   "},
      {"a@b.cz,c@d.cz", false, "a@b.cz,c@d.cz"}, {"jan.firma.cz", false, "jan.firma.cz"},
      {" @ ", true, ""},                        {"", true, ""},
  };
  for (const Case& c : cases) {
    const MailCheck m = checkMail(c.typed);
    EXPECT_EQ(m.ok, c.ok) << c.typed;
    EXPECT_EQ(m.value, c.kept) << c.typed;
  }
  EXPECT_EQ(wrongMailMessage(), "Adresa má špatný tvar musí být: xxxxx@yyyyy.zzz, nebo je zde více adres");
}

TEST_F(PartnerRecord, TwoProgramsAddingAtOnceGetDifferentNumbers) {
  constexpr int kEach = 40;
  constexpr std::chrono::milliseconds kTimeout{120000};
  // The children report on ready and wait on go, so neither begins to store before both have their
  // tables open.
  test::Pipe ready, go;
  auto adder = [&](const char* prefix) {
    return [&, prefix] {
      ready.closeRead();
      go.closeWrite();
      // The exit codes 2, 3, 10 and 11 tell which step failed, as checks made in a child would not
      // reach the parent's test result.
      test::CountingDialogs d;
      SessionOptions o{.dialogs = &d};
      // Each store may have to wait for the other program's lock, and a wait that ran out would
      // end in a refused store.
      o.data.lockTimeout = std::chrono::milliseconds(20000);
      Session child(o);
      child.values().set("qroot", dir.path().string() + "/");
      for (const char* alias : {"maxid", "adresys"}) {
        const data::TableSpec* layout = data::Catalogue::instance().find(alias);
        db::Table& t = child.data().open(data::tableFile(*layout, dir.path()), layout->alias);
        data::addCatalogueTags(t, *layout, 0);
      }
      db::Table& t = child.data().get("adresys");
      if (!ready.send(1)) return 2;
      if (go.receive(kTimeout).status != test::Pipe::Status::Value) return 3;
      for (int i = 0; i < kEach; ++i) {
        appendNewPartner(t);
        t.set("firma", std::string(prefix) + std::to_string(i));
        if (storePartner(child, t) != StoreOutcome::Stored) return 10;
      }
      return d.shown == 0 ? 0 : 11;
    };
  };
  test::ChildProcess first(adder("A")), second(adder("B"));
  // The parent closes its unused ends only after both children have started, because they inherit
  // the pipes from it.
  ready.closeWrite();
  go.closeRead();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kTimeout).status, test::Pipe::Status::Value);
  // One value for each child, as both read from the same pipe and a value is taken by one reader.
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  auto s1 = first.wait(kTimeout), s2 = second.wait(kTimeout);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s1, 0)) << test::ChildProcess::describe(s1);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s2, 0)) << test::ChildProcess::describe(s2);
  const std::map<std::string, long long> all = stored();
  std::set<long long> numbers;
  for (const auto& [name, n] : all) numbers.insert(n);
  EXPECT_EQ(all.size(), 2u * kEach);
  // Eighty different numbers between 1 and 80 leave neither a duplicate nor a gap.
  EXPECT_EQ(numbers.size(), 2u * kEach);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * kEach);
  EXPECT_EQ(counter(), 2 * kEach);
}

}  // namespace
