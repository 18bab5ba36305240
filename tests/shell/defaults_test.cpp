// The start values of the shared values and the system parameters over them.
#include "shell/defaults.h"

#include <set>

#include "installation_fixture.h"
#include "runtime/text.h"
#include "shell/installation_tables.h"

using namespace obr;
using namespace obr::shell;

namespace {

using DefaultsTest = test::InstallationTest;

// Checks how the shared values of a session get their start values and how rows of USERPAR are
// laid over them. u2set does both: given a null table it sets the start values alone, given the
// table it also applies the parameters. Where rates matter, vornset runs first, because u2set
// builds on what the environment has set. The tests read the results back by name, in varying
// case, from the session's values.
TEST_F(DefaultsTest, EveryNameHasOneStartValue) {
  // Names are compared in capitals because the shared values do not tell case apart: QJENFAK set
  // by a parameter is read below as qjenfak.
  std::set<std::string> seen;
  // A name given twice would take the later value without anybody noticing.
  for (const SharedDefault& d : sharedDefaults()) EXPECT_TRUE(seen.insert(text::upper(d.name)).second) << d.name;
}

TEST_F(DefaultsTest, WellKnownValuesStartWithTheirKindAndValue) {
  u2set(s(), nullptr);
  // The expected dates are fixed, so the session has to run on this day. It comes back as a date
  // in datdo and Qdatum and as the text "20240315" in qdatumc.
  const Date today = Date::ymd(2024, 3, 15);
  // The kind counts as much as the content: "221" is a text, 999 a number. Texts of blanks are
  // given with their full width, such as 20 for qfirma. The sums pack three numbers below 256 into
  // one, the first lowest: 244 + 100 * 256 + 115 * 65536 = 7562484.
  const std::vector<std::pair<std::string, db::Value>> cases = {
      {"qwindtyt", " OBRATIN - účetnictví pro: "},
      {"quloha", " OBRATIN "},
      {"qfirma", std::string(20, ' ')},
      {"qqrok", "24"},
      {"qmutace", "C"},
      {"QJAZYK", "C"},
      {"QEXPORT", true},
      {"Qpracden", false},
      {"datod", Date()},
      {"datdo", today},
      {"Qdatum", today},
      {"zdatum", today},
      {"Qmd", "000.00"},
      {"Qdal", "000.00"},
      {"Qblok", " "},
      {"Qretez", std::string(30, ' ')},
      {"Qtext", std::string(30, ' ')},
      {"Qzakazka", std::string(15, ' ')},
      {"Qvazkli", std::string(20, ' ')},
      {"Qserad", 1},
      {"Qndokl", 1},
      {"Qvybvse", 1},
      {"qporcido", 999999},
      {"Qdruhdokl", "FO"},
      {"Qcisdokl", std::string(6, ' ')},
      {"Qstredi", std::string(4, ' ')},
      {"Qciucd", std::string(22, ' ')},
      {"qnakimp", "504.00"},
      {"qdpnimp", "343.10"},
      {"qbanimp", "221.00"},
      {"qsr", "S1"},
      {"qzaokc", 2},
      {"Qtityfa", 1},
      {"QPDFNAME", "Tisk.pdf"},
      {"qpocetkop", 1},
      {"qstrend", 999},
      {"qnaves", 1},
      {"qmaxprik", 30},
      {"qucet1", "221"},
      {"qcestapu", "\\banka\\"},
      {"qdatumc", "20240315"},
      {"qmistonul", "---------------"},
      {"Qvyhdrdok", std::string(14, ' ')},
      {"Qvyhko", true},
      {"celfir", true},
      {"Qanaluc", "XX"},
      {"deluc", 6},
      {"qsvetcer", 244 + 100 * 256 + 115 * 65536},
      {"qpozadi1", 192 + 192 * 256 + 192 * 65536},
      {"qsirkaoknah", 780},
      {"qvyskaoknah", 540},
      {"qdatumod", Date::ymd(2019, 1, 1)},
      {"QdphKONDO", Date::ymd(2099, 12, 31)},
      {"QdphKONOD", Date()},
      {"Qfakt2", true},
      {"QFAZDODE", true},
      {"QJENFAK", false},
      {"Qsplpocd", 20},
      {"Qdeluc", 6},
      {"qkonsym", "0308"},
      {"qcestap1", root.string() + "/"},
      {"qqcestam", root.string() + "/"},
  };
  for (const auto& [name, want] : cases) {
    SCOPED_TRACE(name);
    // Existence is asserted first, so that a missing name is reported as missing and not as a
    // wrong value.
    ASSERT_TRUE(s().values().exists(name));
    EXPECT_EQ(s().values().get(name), want);
  }
  // Values only declared exist without a value.
  for (const char* name : {"QPOCRAD", "QSAVE", "odp", "haradek1", "soubor"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(s().values().exists(name));
    // Declared without a value differs from not declared: these names exist and are null, the mail
    // names below do not exist.
    EXPECT_TRUE(s().values().get(name).isNull());
  }
  // Mail senders exist only when the parameter tables have them.
  for (const char* name : {"qmailserv", "qmailadr", "qmailadr1"}) EXPECT_FALSE(s().values().exists(name)) << name;

  const ValueArray* pole = s().values().findArray("qpole");
  ASSERT_NE(pole, nullptr);
  EXPECT_EQ(pole->rows(), 6u);
  EXPECT_EQ(pole->cols(), 3u);
  const ValueArray* ec = s().values().findArray("Qshpole");
  ASSERT_NE(ec, nullptr);
  EXPECT_EQ(ec->rows(), 80u);
  EXPECT_EQ(ec->cols(), 7u);
  // Rows and columns count from 1, so row 80 is the last one. Column 1 holds the row's own number,
  // and row 17 stands for the others in the check of a blank text and a zero.
  EXPECT_EQ(ec->at(80, 1), db::Value(80));
  EXPECT_EQ(ec->at(17, 3), db::Value(std::string(15, ' ')));
  EXPECT_EQ(ec->at(17, 6), db::Value(0));
}

TEST_F(DefaultsTest, SystemParametersBecomeValuesOverTheStartValues) {
  // The letter in typ picks the column the value is taken from: L vallog, T valchar, N valnum, D
  // valdate. The last two rows are ones to pass over: a type X, which creates no value, and a row
  // without a name, which must not stop the others from loading.
  const std::vector<std::map<std::string, db::Value>> rows = {
      {{"qnaz", "QJENFAK"}, {"typ", "L"}, {"vallog", true}},
      {{"qnaz", "qmutace"}, {"typ", "T"}, {"valchar", "E"}},
      {{"qnaz", "QSAZBA1"}, {"typ", "N"}, {"valnum", 10}},
      {{"qnaz", "QUCOBDDO"}, {"typ", "D"}, {"valdate", Date::ymd(2024, 12, 31)}},
      {{"qnaz", "qkonsym"}, {"typ", "T"}, {"valchar", "0008"}},
      {{"qnaz", "QNEZNAMY"}, {"typ", "X"}, {"valchar", "nic"}},
      {{"qnaz", ""}, {"typ", "T"}, {"valchar", "bez klíče"}},
  };
  for (const auto& r : rows) addRow("USERPAR", r);
  // vornset sets QSAZBA1 to 12 itself, so it has to come before the parameters: the row with 10
  // then replaces it.
  vornset(s());
  u2set(s(), &rootTable(s(), "USERPAR"));
  EXPECT_EQ(s().values().get("qjenfak"), db::Value(true));
  EXPECT_EQ(s().values().get("QMUTACE"), db::Value("E"));
  EXPECT_EQ(s().values().get("qsazba1"), db::Value(10));
  // The numbers cross over: qprocdph2 is the label of qsazba1, and qprocdph1 that of qsazba2. The
  // 10 from the row therefore shows up here as "10%".
  EXPECT_EQ(s().values().text("qprocdph2"), "10%");  // the label follows the parameter
  EXPECT_EQ(s().values().get("qucobddo"), db::Value(Date::ymd(2024, 12, 31)));
  EXPECT_EQ(s().values().get("qkonsym"), db::Value("0008"));
  EXPECT_FALSE(s().values().exists("QNEZNAMY"));
  EXPECT_EQ(s().values().get("qsazba2"), db::Value(21));  // no row: the environment's rate
}

// A row with an empty text is not the same as no row: taken literally, it would replace the start
// value "C" with a blank. u2set keeps the language at C in this case.
TEST_F(DefaultsTest, ABlankLanguageParameterMeansCzech) {
  addRow("USERPAR", {{"qnaz", "QMUTACE"}, {"typ", "T"}, {"valchar", ""}});
  u2set(s(), &rootTable(s(), "USERPAR"));
  EXPECT_EQ(s().values().text("qmutace"), "C");
}

}  // namespace
