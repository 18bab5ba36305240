// The program's application object: Qt's own Czech texts from the system's
// translations folder, so that the file choosers and the standard buttons
// speak Czech.
#include "runtime/screens/application.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>

using namespace obr::ui;

namespace {

TEST(Application, QtsOwnDialogsSpeakCzechFromTheSystemsTranslations) {
  QTranslator* czech = installQtCzech(*qApp);
  ASSERT_NE(czech, nullptr) << "Qt's Czech catalogue is missing: install the Debian package qt6-translations-l10n "
                               "(scripts/setup)";
  EXPECT_TRUE(czech->filePath().startsWith(QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      << czech->filePath().toStdString();

  QFileDialog chooser(nullptr, QStringLiteral("Vyberte soubor"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  auto* buttons = chooser.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&').toStdString(), "Zrušit");
  EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text().remove(u'&').toStdString(), "Otevřít");
  QStringList captions;
  for (const QLabel* l : chooser.findChildren<QLabel*>()) captions << l->text().remove(u'&');
  EXPECT_TRUE(captions.contains(QStringLiteral("Hledat v:"))) << captions.join(u'|').toStdString();

  // The other tests of this program keep Qt's own texts.
  QCoreApplication::removeTranslator(czech);
  delete czech;
}

}  // namespace
