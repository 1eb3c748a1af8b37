// The backup window: the password typed twice, the destination and what the window reports.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "CapturaMensaje.h"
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

// A link among the year's files is left out of a copy that is otherwise good: the closing message
// says so as a warning, never as a plain success.
TEST_F(Ventanas, AFileLeftOutOfTheCopyIsAWarning) {
  auto c = contexto();
  QTemporaryDir destino, fuera;
  QFile secreto(fuera.filePath("SECRETO.TXT"));
  ASSERT_TRUE(secreto.open(QIODevice::WriteOnly));
  secreto.write("de fuera");
  secreto.close();
  ASSERT_TRUE(QFile::link(fuera.filePath("SECRETO.TXT"), QDir(carpetaDatos()).filePath("NOTAS.TXT")));
  tav::exchange::TECopiaSeg f(*c);
  f.RadioOtra->setChecked(true);
  f.CarpetaOtra->setText(destino.path());
  f.BCopiar->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  ASSERT_FALSE(sink.messages.isEmpty());
  EXPECT_EQ(sink.messages.last().icon, tav::ui::Icon::Warning);
  EXPECT_TRUE(sink.messages.last().text.contains("NOTAS.TXT")) << sink.messages.last().text.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(destino.path()).filePath("Tav32Dat.zip")));
}

// What is copied is a choice of two, the year's data by default; "Solo las fotos" writes the
// photographs' archive alone. The progress bars show only once a copy runs.
TEST_F(Ventanas, BackupOfTheDataOrOfThePhotographsAlone) {
  auto c = contexto();
  for (const bool soloFotos : {false, true}) {
    SCOPED_TRACE(soloFotos);
    QTemporaryDir destino;
    tav::exchange::TECopiaSeg f(*c);
    f.show();
    EXPECT_TRUE(f.RadioDatosCurso->isChecked());
    EXPECT_FALSE(f.RadioSoloFotos->isChecked());
    EXPECT_FALSE(f.MajorStat->isVisible());
    EXPECT_FALSE(f.MinorStat->isVisible());
    if (!soloFotos) uitest::saveScreenshot(&f, "TECopiaSeg");
    f.RadioSoloFotos->setChecked(soloFotos);
    f.RadioOtra->setChecked(true);
    f.CarpetaOtra->setText(destino.path());
    f.BCopiar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.MajorStat->isHidden());
    const QDir d(destino.path());
    EXPECT_EQ(QFileInfo::exists(d.filePath("Tav32Fot.zip")), soloFotos);
    EXPECT_EQ(QFileInfo::exists(d.filePath("Tav32Dat.zip")), !soloFotos);
    EXPECT_EQ(QFileInfo::exists(d.filePath("Tav32Reg.zip")), !soloFotos);
  }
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

// The restore window asks first, with the copy's date and time, what it holds and what is lost,
// then before the archive's users, passwords and rights replace this year's; No is the answer
// Enter gives to both. No restores nothing, and the window says so.
TEST_F(Ventanas, RestoreAsksBeforeReplacingTheYearAndTheUsers) {
  auto c = contexto();
  QTemporaryDir origen;
  tav::exchange::CopiarDatos(*c, origen.path(), "C:", {}, QDate(2026, 3, 2));
  for (const bool sustituir : {true, false}) {
    SCOPED_TRACE(sustituir);
    tavtest::InstalacionTemporal vacia;
    vacia.sink.reset();  // the boxes go to this test's own recorder
    sink.messages.clear();
    // The year: yes or no; another folder: yes; users: no.
    sink.answers = {sustituir ? tav::ui::Button::Yes : tav::ui::Button::No, tav::ui::Button::Yes,
                    tav::ui::Button::No};
    tav::exchange::TRCopiaSeg f(vacia.p);
    f.RadioOtra->setChecked(true);
    f.CarpetaOtra->setText(origen.path());
    f.BCopiar->click();
    ASSERT_EQ(sink.messages.size(), sustituir ? 4 : 2);
    EXPECT_TRUE(sink.messages[0].text.startsWith(
        QString::fromUtf8("La copia de seguridad de los datos (Tav32Dat.zip) se hizo el ")))
        << sink.messages[0].text.toStdString();
    EXPECT_TRUE(sink.messages[0].text.contains(
        QString::fromUtf8("se perderá todo lo que se haya guardado")));
    EXPECT_EQ(sink.messages[0].defaultButton, tav::ui::Button::No);
    if (!sustituir) uitest::saveMessageScreenshot(sink.messages[0], "TRCopiaSeg_pregunta");
    if (sustituir) {
      EXPECT_TRUE(sink.messages[1].text.startsWith(
          QString::fromUtf8("Se está intentando recuperar la copia de seguridad de ")))
          << sink.messages[1].text.toStdString();
      EXPECT_EQ(sink.messages[1].defaultButton, tav::ui::Button::No);
      EXPECT_EQ(sink.messages[2].text, tav::exchange::kPreguntaAccesos);
      EXPECT_EQ(sink.messages[2].defaultButton, tav::ui::Button::No);
    }
    EXPECT_TRUE(sink.messages.last().text.contains("No se ha recuperado ninguna copia."))
        << sink.messages.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(vacia.p.PathDatos).filePath("ACCESOS.DBF")));
  }
}

}  // namespace
