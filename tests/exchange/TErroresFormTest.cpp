// The error search window: what it asks and refuses before it changes the year, what it shows
// after, and the printed lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "exchange/TErroresForm.h"

namespace {

using tav::common::FolderKind;
using tav::exchange::TErroresForm;
using tav::ui::Button;

class ErroresForm : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP"})
      create(QString::fromLatin1(t));
    row("ALUMNOS", {{"EXPED", "1"}, {"NOMBRE", "ANA"}});
    row("ALUMNOS", {{"EXPED", "1"}, {"NOMBRE", "EVA"}});
    row("ALUMASG", {{"EXPED", "9"}, {"ASIG", "MAT"}});  // pupil 9 does not exist
    form = std::make_unique<TErroresForm>(p);
  }
  void copiaDeHoy() {
    tav::common::DocIni(p.PathDatos).registrarBackup(QDate::currentDate(), QStringLiteral("BAK"));
  }
  void marcar(std::initializer_list<int> checks) {
    for (int n : checks) form->Chequeo[size_t(n)]->setChecked(true);
  }
  std::unique_ptr<TErroresForm> form;
};

TEST_F(ErroresForm, NothingTickedDoesNothing) {
  copiaDeHoy();
  form->BotonRevisarClick();
  EXPECT_TRUE(sink->messages.isEmpty());
  EXPECT_EQ(rows("ALUMASG").size(), 1);
  EXPECT_FALSE(QFile::exists(path("Error3", FolderKind::Workstation)));
}

// A repairing check without a backup of today is refused, whatever the date of the last one.
TEST_F(ErroresForm, RepairsNeedABackupOfToday) {
  for (const QDate& copia : {QDate(), QDate::currentDate().addDays(-1)}) {
    if (copia.isValid()) tav::common::DocIni(p.PathDatos).registrarBackup(copia, QStringLiteral("BAK"));
    sink->messages.clear();
    marcar({3});
    form->BotonRevisarClick();
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].text.contains("Copia de Seguridad hecha hoy"));
    EXPECT_EQ(rows("ALUMASG").size(), 1);
    EXPECT_FALSE(form->LabelErrorA[3]->isVisibleTo(form.get()));
  }
}

// With the backup form in the program the user may make the copy at once: the search goes on
// only when the copy was made.
TEST_F(ErroresForm, TheBackupCanBeMadeFirst) {
  for (const bool hecha : {false, true}) {
    SCOPED_TRACE(hecha);
    p.Formularios.formulario(QStringLiteral("TECopiaSeg"), [hecha](tav::common::ContextoPrincipal& c,
                                                                   QWidget*) -> QDialog* {
      if (hecha) tav::common::DocIni(c.PathDatos).registrarBackup(QDate::currentDate(), "BAK");
      return nullptr;
    });
    sink->messages.clear();
    sink->answers = {Button::Yes, Button::No};  // make it now; then do not go on
    marcar({3});
    form->BotonRevisarClick();
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_TRUE(sink->messages[0].text.contains("¿Desea hacerla ahora?"));
    EXPECT_EQ(sink->messages[1].text.contains("3. Asignaturas sin Alumno"), hecha);
    EXPECT_EQ(rows("ALUMASG").size(), 1);
  }
}

// The question names every chosen check by its row on the screen; "No" changes nothing.
TEST_F(ErroresForm, ConfirmationListsTheChecksAndNoChangesNothing) {
  copiaDeHoy();
  marcar({3, 9, 15});
  sink->answers << Button::No;
  form->BotonRevisarClick();
  ASSERT_EQ(sink->messages.size(), 1);
  const QString texto = sink->messages[0].text;
  EXPECT_TRUE(texto.contains("3. Asignaturas sin Alumno"));
  EXPECT_TRUE(texto.contains("10. Integridad ficheros de Faltas"));
  EXPECT_TRUE(texto.contains("9. Notas vacías y/o duplicadas"));
  EXPECT_FALSE(texto.contains("Expedientes duplicados"));
  EXPECT_EQ(rows("ALUMASG").size(), 1);
  EXPECT_TRUE(form->Chequeo[3]->isChecked());
}

TEST_F(ErroresForm, RefusedWhileAnotherWorkstationHoldsTheYear) {
  copiaDeHoy();
  auto otro = std::make_unique<tav::common::ContextoPrincipal>(p.Raiz);
  apuntar(*otro);
  marcar({3});
  sink->answers << Button::Yes;
  form->BotonRevisarClick();
  ASSERT_EQ(sink->messages.size(), 2);
  EXPECT_TRUE(sink->messages[1].text.contains("Otro puesto está trabajando con este curso"));
  EXPECT_EQ(rows("ALUMASG").size(), 1);
}

// Confirmed with today's backup: the check runs, its box is cleared, its lines show what it found
// and its list prints; a check that found nothing says so and offers no list.
TEST_F(ErroresForm, ConfirmedRunShowsResultsAndPrints) {
  copiaDeHoy();
  marcar({3, 6});
  sink->answers << Button::Yes;
  form->BotonRevisarClick();
  EXPECT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(rows("ALUMASG").isEmpty());
  EXPECT_FALSE(form->Chequeo[3]->isChecked());
  EXPECT_EQ(form->LabelErrorA[3]->text(), "1 Asignaturas sin Alumno asociado");
  EXPECT_EQ(form->LabelErrorB[3]->text(), "1 casos corregidos");
  EXPECT_TRUE(form->ImprimirError[3]->isVisibleTo(form.get()));
  EXPECT_EQ(form->LabelErrorA[6]->text(), "sin errores");
  EXPECT_FALSE(form->ImprimirError[6]->isVisibleTo(form.get()));

  form->ImprimirError[3]->click();
  EXPECT_EQ(servicios.informes, QStringList{"Error3.qr2"});
  form->ImprimirErrorClick(4);  // never ran
  EXPECT_EQ(sink->messages.last().text, "No existe fichero de Errores");
  EXPECT_EQ(servicios.informes.size(), 1);
}

// Listing duplicates changes nothing: no backup, question or hold is needed.
TEST_F(ErroresForm, DuplicatesAreListedWithoutAsking) {
  auto otro = std::make_unique<tav::common::ContextoPrincipal>(p.Raiz);
  apuntar(*otro);
  marcar({1});
  form->BotonRevisarClick();
  EXPECT_TRUE(sink->messages.isEmpty());
  EXPECT_EQ(form->LabelErrorA[1]->text(), "1 Expedientes duplicados");
  EXPECT_EQ(column("Error1", "NOMBRE", FolderKind::Workstation), (QStringList{"ANA", "EVA"}));
}

// Every list reads its error table: the rows of a run under the run's heading.
TEST_F(ErroresForm, EveryListPrintsItsErrorTable) {
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "IES Miguel de Cervantes"}});
  tav::exchange::Revision r;
  r.Bases = &p.Bases;
  r.Fecha = QDate(2026, 3, 2);
  r.Hora = QTime(10, 30, 0);
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE(n);
    tav::exchange::CrearTablaError(p.Bases, n);
    row(tav::exchange::NombreTablaError(n),
        {{"EXPED", "4321"}, {"APELLIDO1", "PÉREZ"}, {"NOMBRE", "ANA"}, {"FECHAREV", r.Fecha},
         {"HORAREV", "10:30:00"}, {"ACCION", "BORRADA"}},
        FolderKind::Workstation);
    const auto doc = tav::common::GeneraInforme(
        p, tavtest::kProgramaConstruido + QStringLiteral("/Error%1.qr2").arg(n));
    const QString texto = informetest::textoPdf(doc);
    EXPECT_TRUE(informetest::enOrden(
        texto, {TErroresForm::Titulo(n), "Revisión del 02/03/2026 a las 10:30:00", "4321",
                "PÉREZ", "BORRADA"}));
  }
}

}  // namespace

namespace {

class ErroresDemo : public tavtest::EscuelaDemoTest {};

// The whole search over the demonstration school, through the window, leaves nothing for a
// second search to find but what it only lists.
TEST_F(ErroresDemo, ASecondSearchFindsNothingToRepair) {
  // The suite's own context: any other would find the year held by it.
  auto* p = &EscuelaDemoTest::p();
  p->IdCentro = QStringLiteral("A");  // the demonstration's centre, whose year CONFIGUR holds
  tav::common::DocIni(p->PathDatos).registrarBackup(QDate::currentDate(), QStringLiteral("BAK"));
  TErroresForm form(*p);
  form.BitBtn2Click();
  sink.answers << tav::ui::Button::Yes;
  form.BotonRevisarClick();
  ASSERT_EQ(sink.messages.size(), 1) << sink.messages.last().text.toStdString();
  for (int n : TErroresForm::OrdenEjecucion()) {
    EXPECT_FALSE(form.Chequeo[size_t(n)]->isChecked()) << n;
    EXPECT_FALSE(form.LabelErrorA[size_t(n)]->text().isEmpty()) << n;
  }

  tav::exchange::Revision r;
  r.Bases = &p->Bases;
  r.IdCentro = p->IdCentro;
  r.Ano = p->Ano;
  for (int n = 3; n <= 15; ++n) {
    const auto otra = tav::exchange::EjecutarChequeo(r, n);
    EXPECT_TRUE(otra.Aviso.isEmpty()) << n;
    EXPECT_EQ(otra.Corregidas, 0) << n;
    EXPECT_EQ(otra.Faltas, otra.Conservadas) << n;
  }
}

}  // namespace
