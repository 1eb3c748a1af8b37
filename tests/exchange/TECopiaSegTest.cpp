// The backup window: the password typed twice, the destination and what the window reports.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/DocIni.h"
#include "exchange/TECopiaSeg.h"
#include "exchange/TRCopiaSeg.h"
#include "zip/ZipArchive.h"

namespace {

using Ventanas = tavtest::EscuelaDemoTest;

// Two different passwords, or none, stop the backup with the reason and leave the window open.
TEST_F(Ventanas, PasswordTypedTwiceMustMatch) {
  auto c = contexto();
  QTemporaryDir destino;
  tav::common::DocIni(carpetaDatos()).registrarBackup(QDate(2026, 1, 5), "C:");
  const struct {
    const char* clave;
    const char* repetida;
    const char* motivo;
  } casos[] = {{"", "", "Escriba la contraseña"}, {"una", "otra", "no coinciden"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.motivo);
    sink.messages.clear();
    tav::exchange::TECopiaSeg f(*c);
    f.RadioOtra->setChecked(true);
    f.CarpetaOtra->setText(destino.path());
    f.CBCifrar->setChecked(true);
    f.Clave->setText(caso.clave);
    f.Clave2->setText(caso.repetida);
    f.BCopiar->click();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].text.contains(caso.motivo)) << sink.messages[0].text.toStdString();
    EXPECT_EQ(f.result(), QDialog::Rejected);  // still open
    EXPECT_TRUE(QDir(destino.path()).isEmpty());
  }
  EXPECT_EQ(tav::common::DocIni(carpetaDatos()).fechaUltimoBackup(), QDate(2026, 1, 5));
}

// The BAK folder, made private when missing, holds the archives and DOC.INI reads "C:"; another
// folder is recorded as itself. The window closes with OK after saying where the copy went.
TEST_F(Ventanas, BackupToBakOrAnotherFolder) {
  auto c = contexto();
  const QString bak = QDir(carpetaDatos()).filePath("BAK");
  QDir(bak).removeRecursively();
  {
    tav::exchange::TECopiaSeg f(*c);
    EXPECT_TRUE(f.RadioBak->isChecked());
    f.BCopiar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  // What was written and where, as the program names the folder, never the machine's.
  const QString dicho = sink.messages.last().text;
  EXPECT_TRUE(dicho.contains("comprobado en C:\\TAV\\C2026\\BAK:")) << dicho.toStdString();
  EXPECT_TRUE(dicho.contains("- Tav32Dat.zip: ")) << dicho.toStdString();
  EXPECT_TRUE(dicho.contains("- Tav32Reg.zip: ")) << dicho.toStdString();
  EXPECT_FALSE(dicho.contains(raiz().root())) << dicho.toStdString();
  const auto permisos = QFileInfo(bak).permissions();
  EXPECT_TRUE(permisos.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  EXPECT_FALSE(permisos & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
  EXPECT_TRUE(QFileInfo::exists(QDir(bak).filePath("Tav32Dat.zip")));
  EXPECT_TRUE(QFileInfo::exists(QDir(bak).filePath("Tav32Reg.zip")));
  EXPECT_EQ(QFileInfo(QDir(bak).filePath("Tav32Dat.zip")).permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  EXPECT_EQ(tav::common::DocIni(carpetaDatos()).unidadBackup(), "C:");
  EXPECT_EQ(tav::common::DocIni(carpetaDatos()).fechaUltimoBackup(), QDate::currentDate());

  QTemporaryDir otra;
  tav::exchange::TECopiaSeg f(*c);
  f.RadioOtra->setChecked(true);
  f.CarpetaOtra->setText(otra.path());
  f.BCopiar->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(tav::common::DocIni(carpetaDatos()).unidadBackup(), QDir::toNativeSeparators(otra.path()));
  EXPECT_TRUE(sink.messages.last().text.contains("comprobado"));
}

// A restore the year's hold refuses is shown as an error and the window stays open.
TEST_F(Ventanas, RefusedRestoreIsAnErrorNotASuccess) {
  auto c = contexto();  // the suite's context holds the year too
  QTemporaryDir origen;
  tav::exchange::CopiarDatos(*c, origen.path(), "C:", {}, QDate(2026, 3, 2));
  sink.messages.clear();
  tav::exchange::TRCopiaSeg f(*c);
  f.RadioOtra->setChecked(true);
  f.CarpetaOtra->setText(origen.path());
  f.BCopiar->click();
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].icon, tav::ui::Icon::Error);
  EXPECT_TRUE(sink.messages[0].text.startsWith("Otro puesto")) << sink.messages[0].text.toStdString();
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

// The restore window asks before the archive's users, passwords and rights replace this
// year's, with No as the answer Enter gives; No restores nothing, and the window says so.
TEST_F(Ventanas, RestoreAsksBeforeReplacingTheUsers) {
  auto c = contexto();
  QTemporaryDir origen;
  tav::exchange::CopiarDatos(*c, origen.path(), "C:", {}, QDate(2026, 3, 2));
  tavtest::InstalacionTemporal vacia;
  vacia.sink.reset();  // the boxes go to this test's own recorder
  sink.messages.clear();
  sink.answers = {tav::ui::Button::Yes, tav::ui::Button::No};  // another folder: yes; users: no
  tav::exchange::TRCopiaSeg f(vacia.p);
  f.RadioOtra->setChecked(true);
  f.CarpetaOtra->setText(origen.path());
  f.BCopiar->click();
  ASSERT_EQ(sink.messages.size(), 3);
  EXPECT_EQ(sink.messages[1].text, tav::exchange::kPreguntaAccesos);
  EXPECT_EQ(sink.messages[1].defaultButton, tav::ui::Button::No);
  EXPECT_TRUE(sink.messages[2].text.contains("No se ha recuperado ninguna copia.")) << sink.messages[2].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir(vacia.p.PathDatos).filePath("ACCESOS.DBF")));
}

}  // namespace
