// The update downloader against an HTTP server on loopback
// (tests/transfer/update_server.py): the client's statuses, lengths, names
// and proxy checks, the update download's list, confirmation, digests and
// record in UPDINFO, the single-file download, and the proxy password kept
// unreadable.

#include "transfer/update_download.h"

#include <gtest/gtest.h>

#include "runtime/files.h"
#include "transfer/update_fixture.h"

using namespace obr;
using namespace obr::transfer;
using namespace obr::test;
namespace fs = std::filesystem;

namespace {

using UpdateDownload = UpdateFixture;

// ---- the client ---------------------------------------------------------------------

TEST_F(UpdateDownload, TheClientTellsEachAnswerOfTheServer) {
  // The test server answers the path "/" with this file.
  writeFile(www / "index.txt", "index");
  writeFile(www / "data.bin", std::string(5000, 'x'));
  // One request and what the client must report about it. An empty saved name means that the
  // download fails and leaves the folder empty.
  struct Case {
    std::string path;
    long status;
    std::string error;
    std::string saved;  // the output name; empty: none
  };
  // The cases cover an address without a path, a plain file, an answer without a length, and three
  // error statuses. Status 500 fails although mcerror stays empty, so a caller has to ask mlerror
  // and not look for a text.
  const Case cases[] = {
      {"", 200, "", "badname.unk"},  // no "/": the path "/"
      {"/files/data.bin", 200, "", "data.bin"},
      {"/nolength/data.bin", 200, "", "data.bin"},  // no length: no check
      {"/status/404", 404, "Požadovaný soubor neexistuje", ""},
      {"/status/407", 407, "Je vyžadováno ověření proxy - zadejte údaje v nastavení", ""},
      {"/status/500", 500, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new folder for each case, so that the check for an empty one is not disturbed by an
    // earlier download.
    test::TempDir out;
    // A new client too, because an error stays in a client until it is cleared.
    HTTPClass client;
    client.setURL("http://" + address(c.path));
    client.mcfilepath = out.path().string();
    const bool ok = client.DownloadFile();
    EXPECT_EQ(ok, c.saved.size() > 0);
    EXPECT_EQ(client.mlerror(), !ok);
    EXPECT_EQ(client.mnhttpstatus(), c.status);
    EXPECT_EQ(client.mcerror(), c.error);
    // Only status 407 asks for a login to the proxy; the other failures must not.
    EXPECT_EQ(client.mlproxyauthneeded(), c.status == 407);
    if (ok) {
      EXPECT_EQ(client.mcoutputfile(), (out / c.saved).string());
      // An address without a file name gives no name to store under, so the index is stored as
      // badname.unk.
      EXPECT_EQ(readFile(out / c.saved), c.saved == "badname.unk" ? "index" : std::string(5000, 'x'));
      // Stored as data: nobody may run it.
      EXPECT_EQ(fs::status(out / c.saved).permissions() &
                    (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                fs::perms::none);
    } else {
      EXPECT_TRUE(fs::is_empty(out.path()));
    }
  }
  // The long form of the status joins the number, its name and a description, while mcerror holds
  // the short text for the user.
  HTTPClass client;
  client.setURL("http://" + address("/status/404"));
  client.mcfilepath = firm.dir.path().string();
  client.DownloadFile();
  EXPECT_EQ(client.mcHttpStatus(),
            "404 - NOT_FOUND - The server has not found anything that matches the requested URI (Uniform Resource "
            "Identifier).");
}

TEST_F(UpdateDownload, ABrokenOrInterruptedDownloadLeavesTheOlderFileWhole) {
  writeFile(www / "data.bin", std::string(3000, 'n'));
  test::TempDir out;
  // An earlier file under the same name, which must survive both failed downloads below.
  writeFile(out / "data.bin", "the older file");
  {
    HTTPClass client;
    // This path sends fewer bytes than the length it announces, and the client finds the
    // difference at the end.
    client.setURL("http://" + address("/short/data.bin"));
    client.mcfilepath = out.path().string();
    EXPECT_FALSE(client.DownloadFile());
    EXPECT_EQ(client.mcerror(), "Nesouhlasí délka staženého souboru s velikostí udávanou serverem");
  }
  {
    HTTPClass client;
    // The callback asks to stop as soon as it is called, as a user pressing Esc would.
    client.interrupted = [] { return true; };
    client.setURL("http://" + address("/files/data.bin"));
    client.mcfilepath = out.path().string();
    EXPECT_FALSE(client.DownloadFile());
    EXPECT_EQ(client.mcerror(), "Přerušeno uživatelem");
  }
  // The older file may be replaced only once the new one is complete; writing straight into it
  // would have lost it in both cases above.
  EXPECT_EQ(readFile(out / "data.bin"), "the older file");
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);  // nothing left aside
  // A whole download replaces it.
  HTTPClass client;
  // Collects each progress text so that the last two can be examined.
  std::vector<std::string> shown;
  client.progress = [&](const std::string& t) { shown.push_back(t); };
  client.setURL("http://" + address("/files/data.bin"));
  client.mcfilepath = out.path().string();
  ASSERT_TRUE(client.DownloadFile()) << client.mcerror();
  EXPECT_EQ(readFile(out / "data.bin"), std::string(3000, 'n'));
  // The next check looks two places back from the end, which needs at least two texts.
  ASSERT_GE(shown.size(), 2u);
  // The last count comes before the empty text, with the thousands set apart by a space: 3000 is
  // shown as 3 000.
  EXPECT_EQ(shown[shown.size() - 2], "Soubor: data.bin  - staženo: 3 000 / 3 000 Bytů.  Esc - přerušit");
  EXPECT_EQ(shown.back(), "");  // the progress window cleared
}

TEST_F(UpdateDownload, NamesThatCannotBeWrittenOrUsedGetTheirOwn) {
  writeFile(www / "data.bin", "new");
  test::TempDir out;
  // A name that is not a file that can be written: the stem with -01, then -02.
  fs::create_directory(out / "data.bin");
  // The folder named data.bin blocks the first name, so the first pass stores data-01.bin. The
  // second pass finds that name taken as well and moves on to data-02.bin.
  for (const char* expected : {"data-01.bin", "data-02.bin"}) {
    HTTPClass client;
    client.setURL("http://" + address("/files/data.bin"));
    client.mcfilepath = out.path().string();
    ASSERT_TRUE(client.DownloadFile()) << client.mcerror();
    EXPECT_EQ(client.mcsavefilename(), expected);
  }
  HTTPClass named;
  // A name set by the caller is refused because of the colon, not altered into one that would be
  // accepted.
  named.mcFilename = "a:b";
  named.setURL("http://" + address("/files/data.bin"));
  named.mcfilepath = out.path().string();
  EXPECT_FALSE(named.DownloadFile());
  EXPECT_EQ(named.mcerror(), "Jméno souboru nesmí obsahovat znaky \\/:*?\"<>|");
  HTTPClass nowhere;
  nowhere.setURL("http://" + address("/files/data.bin"));
  // The folder does not exist, and the client reports this instead of creating it.
  nowhere.mcfilepath = (out / "chybí").string();
  EXPECT_FALSE(nowhere.DownloadFile());
  EXPECT_EQ(nowhere.mcerror(), "Cesta k souboru není platná");
  // An error stays until it is cleared.
  nowhere.mcfilepath = out.path().string();
  // The path is correct now, yet the download still fails because of the earlier error. A client
  // used again after a failure needs clearError first.
  EXPECT_FALSE(nowhere.DownloadFile());
  nowhere.clearError();
  EXPECT_TRUE(nowhere.DownloadFile());
}

TEST_F(UpdateDownload, AProxyPortThatIsNoNumberIsRefusedBeforeAnyConnection) {
  HTTPClass client;
  // The port has a letter after its digits, so a check that read only the leading number would let
  // it through.
  client.setProxy({.mlUseProxy = true, .mcProxy = "http://127.0.0.1", .mcProxyPort = "80a"});
  client.setURL("http://" + address("/files/data.bin"));
  client.mcfilepath = firm.dir.path().string();
  EXPECT_FALSE(client.DownloadFile());
  EXPECT_EQ(client.mcerror(), "Proxy port smí obsahovat pouze čísla");
  // The server saw no request, so the port was refused before the client turned to the network.
  EXPECT_TRUE(requests().empty());
}

TEST_F(UpdateDownload, TheProxyPasswordIsKeptUnreadableAndReadBack) {
  const HTTPClass::Proxy p{.mlUseProxy = true, .mcProxy = "proxy.firma.cz", .mcProxyPort = "3128",
                           .mlUseProxyAuth = true, .mcProxyUser = "novak", .mcProxyPass = "TajneHeslo77"};
  // The password is stored with the same key that has to be given again when it is read.
  ASSERT_TRUE(saveProxySettings(firm.s, p, kKey));
  for (const auto& e : fs::directory_iterator(firm.dir.path())) {
    const std::string name = text::lower(e.path().filename().string());
    // Names are compared in lower case and without their extension, so each file belonging to the
    // objsave table is searched.
    if (name.starts_with("objsave")) {
      EXPECT_EQ(readFile(e.path()).find("TajneHeslo77"), std::string::npos) << name;
    }
  }
  // A new client, so the values compared below can only come from what was stored.
  HTTPClass client;
  ASSERT_TRUE(loadProxySettings(firm.s, client, kKey));
  EXPECT_EQ(client.proxy().mcProxyPass, "TajneHeslo77");
  EXPECT_EQ(client.proxy().mcProxyUser, "novak");
  EXPECT_EQ(client.proxy().mcProxyPort, "3128");
  EXPECT_TRUE(client.proxy().mlUseProxyAuth);
}

// ---- the update download ---------------------------------------------------------------

TEST_F(UpdateDownload, AListWithoutUpdatesSaysSoAndLeavesNoListBehind) {
  publishList("list.dbf", {});
  firm.dialogs.expect(kNoUpdateInfo, Icon::Information, {kOk}, kOk);
  // No confirmation function is passed, because an empty list has to end before anyone is asked to
  // confirm it.
  EXPECT_FALSE(DownUpd(firm.s, "http://" + address("/files/list.dbf"), settings(), nullptr));
  // The downloaded list itself was stored here for a time and has to be removed again.
  EXPECT_TRUE(fs::is_empty(updates()));
  EXPECT_FALSE(firm.s.data().isOpen("curupdate"));
}

TEST_F(UpdateDownload, NothingNewerThanInstalledAsksAboutOlderOnes) {
  // The installed update is dated 1 May and the listed one 1 April, so nothing is newer. The names
  // differ only in case, U1 and u1, and have to be taken as the same update.
  installed("U1", Date::ymd(2026, 5, 1));
  publishList("list.dbf", {{"u1", Date::ymd(2026, 4, 1), "http://" + address("/files/u1.cab"), ""}});
  firm.dialogs.expect(kNoNewUpdates, Icon::Information, {kYes, kNo}, kNo);
  bool confirmed = false;
  // The function records that it was called; after the answer No it must not be.
  EXPECT_FALSE(DownUpd(firm.s, "http://" + address("/files/list.dbf"), settings(), [&](db::Table&) {
    return confirmed = true;
  }));
  EXPECT_FALSE(confirmed);
  // Only the list was requested, not the older update.
  EXPECT_EQ(requests(), std::vector<std::string>{"/files/list.dbf"});
}

TEST_F(UpdateDownload, FetchedUpdatesAreCheckedRecordedAndOnlyStored) {
  writeFile(www / "a.cab", "update A");
  writeFile(www / "b.cab", "update B");
  writeFile(www / "c.cab", "update C");
  const std::string goodA = *FileMD5Sum(www / "a.cab");
  // A digest is needed that does not match what the server sends. The file is removed again before
  // the folder is listed, so it does not appear in the comparison.
  writeFile(firm.dir / "b-expected.cab", "update b");  // one byte other than what is served
  const std::string digestOfOther = *FileMD5Sum(firm.dir / "b-expected.cab");
  fs::remove(firm.dir / "b-expected.cab");
  // An installed date in January makes the listed B of June newer, so it is offered, and the row
  // in UPDINFO is there before the download.
  installed("B", Date::ymd(2026, 1, 1));
  // Three kinds of digest: a right one in upper case, a wrong one and none. The first is accepted,
  // the second refuses the body, and the third is stored without a check.
  publishList("list.dbf", {{"a", Date::ymd(2026, 6, 1), "http://" + address("/files/a.cab"), text::upper(goodA)},
                           {"B", Date::ymd(2026, 6, 2), "http://" + address("/files/b.cab"), digestOfOther},
                           {"c", Date::ymd(2026, 6, 3), "http://" + address("/files/c.cab"), ""}});
  // Taken before the download and compared after it, to show that the fetched updates are only
  // stored and nothing in the firm's folder is replaced.
  const auto before = listing(firm.dir.path(), kEngineOwn);
  firm.dialogs.expect("Nepodařilo se stáhnout následující aktualizace\n\n- B" + kDigestMismatch + "\n",
                      Icon::Information, {kOk}, kOk);
  std::vector<std::string> offered;
  // The result is true although B fails; the failure is told in the message and in the record.
  EXPECT_TRUE(DownUpd(firm.s, "http://" + address("/files/list.dbf"), settings(), [&](db::Table& list) {
    list.scan([&](db::Table& t) {
      // All three updates have to be marked before the confirmation changes anything.
      if (t.logical("download")) offered.emplace_back(text::trim(t.text("ident")));
    });
    return true;
  }));
  EXPECT_EQ(offered, (std::vector<std::string>{"a", "B", "c"}));
  // The fetched updates get their list date, digest and path. B keeps its row from the
  // installation, but with the three download fields empty.
  const std::map<std::string, Recorded> expected{
      {"A", {Date::ymd(2026, 6, 1), text::upper(goodA), (updates() / "a.cab").string()}},
      {"B", {Date(), "", ""}},
      {"C", {Date::ymd(2026, 6, 3), "", (updates() / "c.cab").string()}},
  };
  EXPECT_EQ(updinfo(), expected);
  EXPECT_EQ(readFile(updates() / "a.cab"), "update A");
  std::set<std::string> stored;
  for (const auto& e : fs::directory_iterator(updates())) stored.insert(e.path().filename().string());
  EXPECT_EQ(stored, (std::set<std::string>{"a.cab", "c.cab"}));  // no list, nothing that failed its check
  const auto after = listing(firm.dir.path(), kEngineOwn);
  // Each file found now has to exist before with the same stamp. Together with the equal count
  // below, this means that none was added, removed or changed.
  for (const auto& [name, stamp] : after)
    EXPECT_TRUE(before.contains(name) && before.at(name) == stamp) << name << " changed";
  EXPECT_EQ(after.size(), before.size());
}

TEST_F(UpdateDownload, AFailedDigestNeverTouchesAFileFetchedBefore) {
  // Two different addresses end in u.cab, so both bodies would be stored under the same name in
  // the update folder.
  fs::create_directories(www / "new");
  writeFile(www / "new" / "u.cab", "update U, July");
  writeFile(www / "x.cab", "update X");
  const std::string goodX = *FileMD5Sum(www / "x.cab");
  // Written only to get the digest of a body that is never served, then removed. The list gives
  // this digest for U, so U's real body has to fail its check.
  writeFile(www / "u.cab", "update U, July, other");
  const std::string wrong = *FileMD5Sum(www / "u.cab");
  fs::remove(www / "u.cab");
  writeFile(www / "u.cab", "update X");  // X's body under the name that U's list row fails on
  const Date june = Date::ymd(2026, 6, 1), july = Date::ymd(2026, 7, 1);
  // Each case gives the list, the UPDINFO rows and the held file before the download, and the rows
  // expected after it.
  struct Case {
    std::string name;
    std::vector<Update> list;
    std::map<std::string, Recorded> earlier;  // UPDINFO before, the file Update/u.cab with `held`
    std::string held;
    std::map<std::string, Recorded> after;
  };
  const std::string u = (updates() / "u.cab").string();
  // In the first case U's July body fails, the June file stays, and U's row loses its date, digest
  // and path. In the second X has just stored u.cab when U fails; X keeps both file and row, and
  // U, which had no row, gets none.
  const Case cases[] = {
      {"a newer U over its own earlier good file",
       {{"U", july, "http://" + address("/files/new/u.cab"), wrong}},
       {{"U", {june, "AB12", u}}},
       "update U, June",
       {{"U", {Date(), "", ""}}}},
      {"one list: X stores u.cab, then U fails under the same name",
       {{"X", july, "http://" + address("/files/u.cab"), goodX},
        {"U", july, "http://" + address("/files/new/u.cab"), wrong}},
       {},
       "",
       {{"X", {july, goodX, u}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder and the rows of UPDINFO are cleared, so the second case does not start with what
    // the first one left.
    fs::remove_all(updates());
    fs::create_directories(updates());
    db::Table& info = firm.s.data().get("updinfo");
    info.scan([](db::Table& t) { t.deleteRow(); });
    for (const auto& [ident, r] : c.earlier) {
      info.appendBlank();
      info.set("ident", ident);
      info.set("datdown", r.datdown);
      info.set("md5sum", r.md5);
      info.set("locpath", r.path);
    }
    ASSERT_TRUE(info.commit());
    if (!c.held.empty()) writeFile(updates() / "u.cab", c.held);
    publishList("list.dbf", c.list);
    // In both cases only U is reported, also when X from the same list has succeeded.
    firm.dialogs.expect("Nepodařilo se stáhnout následující aktualizace\n\n- U" + kDigestMismatch + "\n",
                        Icon::Information, {kOk}, kOk);
    EXPECT_TRUE(DownUpd(firm.s, "http://" + address("/files/list.dbf"), settings(), [](db::Table&) { return true; }));
    EXPECT_EQ(updinfo(), c.after);
    // With no earlier file the content must be X's; otherwise it is the June body that was there
    // before.
    EXPECT_EQ(readFile(updates() / "u.cab"), c.held.empty() ? "update X" : c.held) << "byte for byte";
    std::set<std::string> ofU;  // what the engine keeps beside the list aside
    for (const auto& e : fs::directory_iterator(updates())) {
      const std::string name = e.path().filename().string();
      // Finds u.cab itself, names built around it and numbered ones such as u-01.cab, so a refused
      // body kept under another name would be seen.
      if (name.find("u.cab") != std::string::npos || name.starts_with("u-")) ofU.insert(name);
    }
    EXPECT_EQ(ofU, std::set<std::string>{"u.cab"}) << "nothing of the refused body left aside or stored";
    for (const auto& [ident, r] : c.after)
      if (!r.path.empty()) EXPECT_EQ(FileMD5Sum(r.path), r.md5) << ident << "'s row finds its own file";
    // The list is removed so that the next case publishes its own.
    fs::remove(www / "list.dbf");
  }
}

TEST_F(UpdateDownload, UpdatesOfOneNameAreEachStoredUnderTheirOwn) {
  // Three updates with the same file name but different bodies, so a mix-up shows in the digest.
  for (const char* dir : {"p", "q", "r"}) {
    fs::create_directories(www / dir);
    writeFile(www / dir / "u.cab", std::string("update ") + dir);
  }
  const std::string p = *FileMD5Sum(www / "p/u.cab"), q = *FileMD5Sum(www / "q/u.cab"), r = *FileMD5Sum(www / "r/u.cab");
  const Date day = Date::ymd(2026, 6, 1);
  // R was fetched before into u-01.cab, which it keeps; its list row is not newer.
  fs::create_directories(updates());
  // The file is put there together with its row below, as if R had been downloaded earlier.
  writeFile(updates() / "u-01.cab", "update r");
  {
    db::Table& info = firm.s.data().get("updinfo");
    info.appendBlank();
    info.set("ident", std::string("R"));
    // The installed date equals the date in the list, so R is not newer and its file has to stay
    // as it is.
    info.set("datinst", day);
    info.set("datdown", day);
    info.set("md5sum", r);
    info.set("locpath", (updates() / "u-01.cab").string());
    ASSERT_TRUE(info.commit());
  }
  // P is stored as u.cab. Q finds that name used by P and u-01.cab used by R, so it becomes
  // u-02.cab. Reusing either name would leave another update's row pointing to the wrong body.
  publishList("list.dbf", {{"P", day, "http://" + address("/files/p/u.cab"), p},
                           {"Q", day, "http://" + address("/files/q/u.cab"), q},
                           {"R", day, "http://" + address("/files/r/u.cab"), r}});
  EXPECT_TRUE(DownUpd(firm.s, "http://" + address("/files/list.dbf"), settings(), [](db::Table&) { return true; }));
  const std::map<std::string, Recorded> expected{
      {"P", {day, p, (updates() / "u.cab").string()}},
      {"Q", {day, q, (updates() / "u-02.cab").string()}},
      {"R", {day, r, (updates() / "u-01.cab").string()}},
  };
  EXPECT_EQ(updinfo(), expected);
  // Each recorded path has to lead to the body whose digest stands in the same row.
  for (const auto& [ident, rec] : expected) EXPECT_EQ(FileMD5Sum(rec.path), rec.md5) << ident;
}

TEST_F(UpdateDownload, ElevenFailuresShowTenLinesAndTheCount) {
  std::vector<Update> rows;
  // Eleven updates that all fail with status 404, one more than the message lists.
  for (int i = 1; i <= 11; ++i)
    rows.push_back({"X" + std::to_string(i), Date::ymd(2026, 6, i), "http://" + address("/status/404"), ""});
  publishList("list.dbf", rows);
  std::string message = "Nepodařilo se stáhnout následující aktualizace\n\n";
  // X1 to X10 get a line each with the status and the client's text, in the order of the list. X11
  // appears only in the total of 11.
  for (int i = 1; i <= 10; ++i) message += "- X" + std::to_string(i) + "  404 - Požadovaný soubor neexistuje\n";
  message += "\nCelkem selhalo stažení 11 akutalizací.\nZobrazeno je pouze prvních 10.\n";
  firm.dialogs.expect(message, Icon::Information, {kOk}, kOk);
  // The call returns true even when no update could be fetched; false is for a run that ends
  // before the downloads.
  EXPECT_TRUE(DownUpd(firm.s, "http://" + address("/files/list.dbf"), settings(), [](db::Table&) { return true; }));
  // An update that failed and had no row before does not get one.
  EXPECT_TRUE(updinfo().empty());
}

TEST_F(UpdateDownload, TheSingleFileGoesIntoTheRootThroughTheProxyWithTheInstallationsLogin) {
  writeFile(www / "cti.txt", "čti mě");
  // Only the proxy's address and port are saved, without a login and without mlUseProxy. The test
  // server itself plays the proxy.
  ASSERT_TRUE(saveProxySettings(
      firm.s, {.mcProxy = "127.0.0.1", .mcProxyPort = std::to_string(server.port())}, kKey));
  DownloadSettings set = settings();
  // This host is never contacted directly, so the request can reach the test server only through
  // the proxy.
  set.serverAddress = "http://aktualizace.example/files/";
  // The saved settings have no login, so the one given here has to be sent.
  set.proxyUser = "novak";
  set.proxyPassword = "heslo";
  // The blanks around the name have to be removed, or they would end up in both the address and
  // the stored name.
  ASSERT_TRUE(stahni(firm.s, " cti.txt ", set));
  EXPECT_EQ(readFile(firm.dir / "cti.txt"), "čti mě");
  // The last notice tells the user where the file was stored.
  EXPECT_EQ(firm.dialogs.notices.back(), (firm.dir / "cti.txt").string());
  // The server logs each request as its path followed by the proxy login it received.
  const std::string log = readFile(www / "requests.log");
  EXPECT_NE(log.find("/files/cti.txt Basic bm92YWs6aGVzbG8="), std::string::npos) << log;  // novak:heslo
}

TEST_F(UpdateDownload, TheSingleFileWithoutAProxyIsAskedOfTheServerDirectly) {
  writeFile(www / "cti.txt", "čti mě");
  // The proxy is switched on but has no address, so there is nothing to connect through and the
  // request has to go straight to the server.
  ASSERT_TRUE(saveProxySettings(firm.s, {.mlUseProxy = true, .mlUseProxyAuth = true, .mcProxyUser = "x"}, kKey));
  DownloadSettings set = settings();
  set.serverAddress = "http://" + address("/files/");
  // A login is given here as well, to show that it is not sent when no proxy is used.
  set.proxyUser = "novak";
  set.proxyPassword = "heslo";
  ASSERT_TRUE(stahni(firm.s, "cti.txt", set));
  EXPECT_EQ(readFile(firm.dir / "cti.txt"), "čti mě");
  // The dash stands for a request without a proxy login. The whole log is compared, so this was
  // also the only request.
  EXPECT_EQ(readFile(www / "requests.log"), "/files/cti.txt -\n") << "no proxy login sent";
}

}  // namespace
